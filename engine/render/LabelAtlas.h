// LabelAtlas: a label drawn from a character map (a strip of equal glyph cells in one image).
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// Anchored at its centre by default, like the other labels and the sprites.
class LabelAtlas : public Node {
public:
    // From a character-map descriptor (texture, itemWidth, itemHeight, firstChar); null with a log line on
    // error.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile);
    // From an image of cells itemWidth x itemHeight, left to right then top to bottom, starting at firstChar.
    static LabelAtlas* create(const std::string& text, const std::string& textureFile, int itemWidth,
                              int itemHeight, int firstChar);
    using Node::init;
    bool init(const std::string& text, const std::string& charMapFile);
    bool init(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int firstChar);

    // The content size becomes (characters x itemWidth, itemHeight).
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Texture2D* getTexture() const { return m_texture.get(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    std::string m_text;          ///< shown characters, one cell each
    RefPtr<Texture2D> m_texture; ///< the character map
    int m_itemWidth = 0;         ///< cell width, pixels
    int m_itemHeight = 0;        ///< cell height, pixels
    int m_firstChar = 0;         ///< character of the first cell
};

} // namespace engine
