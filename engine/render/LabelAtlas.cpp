// Character-map labels.
#include "engine/render/LabelAtlas.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Draws text by cutting equal cells out of one image, one cell per byte of the string. Both
// create() forms end in the same texture-based init(), one after reading a descriptor file and the
// other after loading the image directly. That init() checks the cell size and stores it before
// setString() derives the content size from it. draw() then turns each byte into a cell index and
// adds one quad per cell.
LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile) {
    return createAutoreleased<LabelAtlas>(text, charMapFile);
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& textureFile, int itemWidth,
                               int itemHeight, int firstChar) {
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (texture == nullptr) {
        return nullptr;
    }
    return createAutoreleased<LabelAtlas>(text, texture, itemWidth, itemHeight, firstChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile) {
    std::unique_ptr<PlistValue> root = loadPlist(charMapFile); // logs a missing or broken file
    if (!root) {
        return false;
    }
    const std::string textureName = root->getString("texture");
    if (textureName.empty()) {
        log("LabelAtlas: %s names no texture", charMapFile.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::getInstance().addImageBeside(charMapFile, textureName);
    if (texture == nullptr) {
        return false;
    }
    // The numbers read from the descriptor are checked in the other init(), which refuses a cell
    // that is not positive or is larger than the image.
    return init(text, texture, root->getInt("itemWidth"), root->getInt("itemHeight"),
                root->getInt("firstChar"));
}

bool LabelAtlas::init(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                      int firstChar) {
    if (texture == nullptr || !Node::init()) {
        return false;
    }
    // A cell that fits guarantees at least one column and one row in draw().
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture->getPixelsWide() ||
        itemHeight > texture->getPixelsHigh()) {
        log("LabelAtlas: cell %d x %d does not fit the %d x %d character map", itemWidth, itemHeight,
            texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_texture.reset(texture);
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_firstChar = firstChar;
    // Comes after the cell size is stored, because the content size is computed from it.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    // Counts bytes, so a character of several UTF-8 bytes takes up several cells.
    setContentSize(Size(static_cast<float>(m_itemWidth) * static_cast<float>(text.size()),
                        static_cast<float>(m_itemHeight)));
}

void LabelAtlas::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_itemWidth <= 0) {
        return;
    }
    // Whole cells only: an image 100 pixels wide with 16-pixel cells has 6 columns, and the last 4
    // pixels are ignored.
    const int columns = m_texture->getPixelsWide() / m_itemWidth;
    const int rows = m_texture->getPixelsHigh() / m_itemHeight;
    const float tw = static_cast<float>(m_texture->getPixelsWide());
    const float th = static_cast<float>(m_texture->getPixelsHigh());
    const float iw = static_cast<float>(m_itemWidth);
    const float ih = static_cast<float>(m_itemHeight);
    const Color4B color(getColor().r, getColor().g, getColor().b, getOpacity());
    for (size_t i = 0; i < m_text.size(); ++i) {
        // In 64 bits: the descriptor's firstChar may be any int.
        const long long index = static_cast<long long>(static_cast<unsigned char>(m_text[i])) - m_firstChar;
        if (index < 0 || index >= static_cast<long long>(columns) * rows) {
            continue; // no cell for this character: leave its place empty
        }
        // With 16 x 32 cells in an 80 x 64 image and firstChar 48, '7' (55) has index 7. That is
        // column 2, row 1, so u runs from 0.4 to 0.6 and v from 0.5 to 1.
        const float u0 = static_cast<float>(index % columns) * iw / tw;
        const float v0 = static_cast<float>(index / columns) * ih / th;
        const float u1 = u0 + iw / tw;
        const float v1 = v0 + ih / th;
        const Vec2 uvs[4] = {Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)};
        list.addQuad(m_texture.get(), BlendMode::Alpha, nodeToWorld,
                     Rect(static_cast<float>(i) * iw, 0, iw, ih), uvs, color);
    }
}

} // namespace engine
