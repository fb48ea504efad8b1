// The texture cache.
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {

// Loads image files into textures and hands the same object back on later requests. One map goes
// from the requested name to the resolved path and another from the path to the texture, so
// several names for one file share one texture. A newly loaded picture that is small enough also
// gets a slot on a shared atlas page, cut into shelves. Returned pointers are borrowed: the
// texture map holds the reference.
TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto known = m_nameToPath.find(name);
    if (known != m_nameToPath.end()) {
        // removeTexture leaves the name behind, so a known name may lead to a path without a
        // texture; the code then falls through and loads the file again.
        auto it = m_textures.find(known->second);
        if (it != m_textures.end()) {
            return it->second.get();
        }
    }
    // FileUtils logs a missing or refused name once.
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        return nullptr;
    }
    auto cached = m_textures.find(path);
    if (cached != m_textures.end()) {
        m_nameToPath[name] = path;
        return cached->second.get();
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release(); // the RefPtr holds the only reference
    const bool allowJpeg = imageNameAllowsJpeg(name);
    // Stands when there are no bytes, since the condition below then stops before probeImage can
    // fill in a reason.
    std::string reason = "empty file";
    int width = 0;
    int height = 0;
    // The order matters: the probe reads the bytes before they are moved into the texture.
    if (bytes.empty() || !probeImage(bytes.data(), bytes.size(), width, height, allowJpeg, &reason) ||
        !texture->initWithEncodedImage(std::move(bytes), allowJpeg)) {
        // Keyed by path, so a second name for the same bad file stays quiet. The failure itself is
        // not cached: the next request reads the file again.
        if (m_loggedBad.insert(path).second) {
            log("TextureCache: %s is not a readable PNG or JPG image (%s)", name.c_str(), reason.c_str());
        }
        return nullptr;
    }
    texture->setPath(path);
    if (m_packing && texture->getPixelsWide() <= kMaxPackedSide &&
        texture->getPixelsHigh() <= kMaxPackedSide) {
        packIntoAtlas(texture.get());
    }
    m_textures[path] = texture;
    m_nameToPath[name] = path;
    return texture.get();
}

Texture2D* TextureCache::addImageBeside(const std::string& descriptor, const std::string& name) {
    const size_t slash = descriptor.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string beside = descriptor.substr(0, slash + 1) + name;
        // "ui/menu.plist" with "a.png" tries "ui/a.png"; checking first lets a miss fall back to
        // the plain name.
        if (FileUtils::getInstance().isFileExist(beside)) {
            return addImage(beside);
        }
    }
    return addImage(name);
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (texture == nullptr) {
        return;
    }
    // Keys share the map with resolved paths, so a key equal to a file's path replaces that file's
    // texture.
    m_textures[key] = RefPtr<Texture2D>(texture);
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    if (it != m_textures.end()) {
        return it->second.get();
    }
    auto known = m_nameToPath.find(name);
    if (known != m_nameToPath.end()) {
        auto hit = m_textures.find(known->second);
        if (hit != m_textures.end()) {
            return hit->second.get();
        }
    }
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Scans everything because one texture may sit under several keys. Erasing may destroy it,
        // so the pointer is only compared, not read. Its shelf space is not given back.
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool TextureCache::placeOnPage(AtlasPage& page, int w, int h, int& x, int& y) {
    // Slots are laid out on the page grown by one pixel all round: a border that falls off the page is
    // not needed, since the page's own edge clamps like the picture's would.
    const int side = kAtlasPageSide + 2;
    // The best shelf is the lowest that takes the picture without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        // A slot 30 rows high accepts shelves of 30 to 60 rows.
        if (shelf.height >= h && shelf.height <= h * 2 && side - shelf.used >= w &&
            (best == nullptr || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (best == nullptr) {
        if (side - page.bottom < h) {
            return false;
        }
        // Width needs no check here: packIntoAtlas admits slots of at most 513 columns, and a
        // shelf has 1026.
        page.shelves.push_back(Shelf{page.bottom, h, 0});
        page.bottom += h;
        best = &page.shelves.back();
    }
    // Slot column 0 is page column -1, so the used count is already the picture's own left column.
    // After a picture 100 wide (slot 102), the next starts at 102, leaving columns 100 and 101 for
    // the two borders.
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

bool TextureCache::packIntoAtlas(Texture2D* texture) {
    if (texture == nullptr || texture->isPage() || texture->getAtlasPage() != nullptr ||
        texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 ||
        texture->getPixelsWide() > kMaxPackedSide || texture->getPixelsHigh() > kMaxPackedSide) {
        return false;
    }
    // Each picture takes a one-pixel border on every side; the slot's top-left is the picture's, in page
    // pixels (the border starts one pixel before it).
    const int w = texture->getPixelsWide() + 2;
    const int h = texture->getPixelsHigh() + 2;
    int x = 0;
    int y = 0;
    for (AtlasPage& page : m_pages) {
        if (placeOnPage(page, w, h, x, y)) {
            return texture->packInto(page.texture.get(), x, y);
        }
    }
    AtlasPage page;
    // The new page is autoreleased, so the RefPtr must take hold of it to keep it.
    page.texture.reset(Texture2D::createPage(kAtlasPageSide, kAtlasPageSide));
    m_pages.push_back(std::move(page));
    if (!placeOnPage(m_pages.back(), w, h, x, y)) {
        return false;
    }
    return texture->packInto(m_pages.back().texture.get(), x, y);
}

void TextureCache::removeAll() {
    // Packed pictures retain their page, so one still held elsewhere keeps its page alive after
    // this.
    m_pages.clear();
    m_textures.clear();
    m_nameToPath.clear();
    m_loggedBad.clear();
}

void TextureCache::setCompressedKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    m_compressedKey[0] = k0;
    m_compressedKey[1] = k1;
    m_compressedKey[2] = k2;
    m_compressedKey[3] = k3;
}

} // namespace engine
