// LabelTTF: a text label drawn from a TrueType font. Glyphs are rasterised once per font, size and sub-pixel
// position into a glyph atlas shared by every label of that font and size; a label keeps only its glyph
// quads, so changing its text lays it out again and rasterises nothing it has shown before.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

class LabelTTF : public Sprite {
public:
    // fontName "Arial" (and any name without a font file of its own) is drawn with DejaVu Sans.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // With a fixed box: lines wrap at spaces to its width (0: no wrap) and align inside it.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment,
                            VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    using Sprite::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
              TextAlignment alignment, VerticalTextAlignment verticalAlignment);

    // Changing any of these lays the text out again.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    // The width of the text's widest line as laid out (wider than a fixed box when a word does not fit).
    float getTextWidth() const { return m_textWidth; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_alignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_verticalAlignment; }

    // The font file a name resolves to ("" when no font at all can be found).
    static std::string fontPathFor(const std::string& fontName);

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    struct GlyphQuad {
        Texture2D* texture = nullptr; ///< the glyph atlas page (kept for the process)
        Rect rect;                    ///< node space
        Vec2 uv[4];                   ///< in the glyph atlas texture
    };

    void rasterise(); // lays the text out into glyph quads

    std::vector<GlyphQuad> m_glyphQuads; ///< the text's glyphs, in drawing order
    void* m_atlas = nullptr;             ///< the glyph atlas the quads come from

    std::string m_text;                                ///< UTF-8 text, '\n' breaks lines
    std::string m_fontName;                            ///< as given
    float m_fontSize = 12;                             ///< pixel height of a line's glyphs
    Size m_dimensions;                                 ///< fixed box, zero: fit the text
    float m_textWidth = 0;                             ///< widest laid-out line
    TextAlignment m_alignment = TextAlignment::Center; ///< horizontal placement of each line
    VerticalTextAlignment m_verticalAlignment = VerticalTextAlignment::Top; ///< placement in a taller box
};

} // namespace engine
