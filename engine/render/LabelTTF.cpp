// Text labels: UTF-8 text laid out in lines and rasterised with stb_truetype into white pixels whose alpha is
// the glyph coverage, so the label's colour tints it.
#include "engine/render/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The rasteriser is compiled here, with this project's floating-point flags, instead of taken from the
// system's stb library: that one is built with fused multiply-add on ARM, and glyphs would differ by
// processor.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Turns UTF-8 text into a texture and shows it through the sprite base class. A font name is
// resolved to a path by fontPathFor(), and fontAt() checks, parses and caches the file.
// rasterise() decodes the text, breaks it into lines, measures them and merges the glyphs into one
// coverage buffer that becomes the alpha channel. The setters store their value and run
// rasterise() again, so the whole picture is rebuilt on each change. init() must have made the
// texture first, as rasterise() does nothing without one.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

// The info structure points into data instead of copying it, so data must stay unchanged for as
// long as info is in use.
struct LoadedFont {
    std::vector<unsigned char> data; ///< the font file
    stbtt_fontinfo info{};           ///< stb's view of it
};

// Reads directly from the file system, outside FileUtils. A file that cannot be opened gives an
// empty vector, which tablesFitInFile() then refuses.
std::vector<unsigned char> readSystemFile(const std::string& path) {
    std::vector<unsigned char> out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return out;
    }
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    std::fclose(file);
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The caller must make sure that at + bytes lies within d, as no bounds are checked here. At most
// 4 bytes fit the result.
uint32_t readBigEndian(const std::vector<unsigned char>& d, size_t at, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) {
        v = (v << 8) | d[at + i];
    }
    return v;
}

// Whether the font's table directory and every table it lists lie inside the file. The rasteriser trusts
// those offsets, so a damaged file must be refused before it is handed over.
bool tablesFitInFile(const std::vector<unsigned char>& d) {
    // The fixed header of a TrueType file takes 12 bytes, with the table count at offset 4.
    if (d.size() < 12) {
        return false;
    }
    size_t start = 0;
    if (readBigEndian(d, 0, 4) == 0x74746366u) { // "ttcf": a collection; the first font is used
        if (d.size() < 16) {
            return false;
        }
        // In a collection, the offset of the first font follows a 12-byte header.
        start = readBigEndian(d, 12, 4);
    }
    // Testing start first keeps the unsigned subtraction from wrapping around.
    if (start > d.size() || d.size() - start < 12) {
        return false;
    }
    const size_t tables = readBigEndian(d, start + 4, 2);
    // Each directory entry takes 16 bytes. A plain file of 1000 bytes has room for (1000 - 12) /
    // 16 = 61 entries, so a count of 62 is refused before any entry is read.
    if ((d.size() - start - 12) / 16 < tables) {
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = start + 12 + 16 * i;
        // Widened to 64 bits so that adding two 32-bit values cannot wrap to a small sum and pass
        // the test below. Offsets count from the start of the file, even in a collection.
        const uint64_t offset = readBigEndian(d, entry + 8, 4);
        const uint64_t length = readBigEndian(d, entry + 12, 4);
        if (offset + length > d.size()) {
            return false;
        }
    }
    return tables > 0;
}

// Loaded fonts by path, kept for the process (a label re-rasterises often).
LoadedFont* fontAt(const std::string& path) {
    static std::map<std::string, std::unique_ptr<LoadedFont>> fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) {
        return it->second.get();
    }
    auto font = std::make_unique<LoadedFont>();
    font->data = path == kSystemFont ? readSystemFile(path) : FileUtils::getInstance().getDataFromFile(path);
    LoadedFont* result = nullptr;
    // The table check has to run first: && keeps stb from touching the data when it fails.
    if (tablesFitInFile(font->data) &&
        stbtt_InitFont(&font->info, font->data.data(), stbtt_GetFontOffsetForIndex(font->data.data(), 0)) !=
            0) {
        result = font.get();
    } else {
        font.reset(); // remembered as unreadable; usableFont() says so once
    }
    // A failed font is stored as a null entry, so its path is not read again. Moving the pointer
    // leaves the LoadedFont where it is, which keeps result and stb's pointers into the data
    // valid.
    fonts[path] = std::move(font);
    return result;
}

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<int> decodeUtf8(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        int code = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte supplies the high bits and each following byte adds six more. For the
            // bytes C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD); // truncated sequence at the end
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so the byte that broke the sequence is decoded on its own:
            // C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Measures text for both line breaking and drawing, so that wrapped widths agree with the pen
// positions in rasterise().
struct Layout {
    const stbtt_fontinfo* font = nullptr; ///< the font
    float scale = 1;                      ///< font units to pixels

    // The distance from this character to the next in pixels, including kerning for the pair. A
    // next of 0 means the end of the line, where no kerning applies.
    float advance(int code, int next) const {
        int adv = 0;
        int lsb = 0;
        stbtt_GetCodepointHMetrics(font, code, &adv, &lsb);
        float width = static_cast<float>(adv) * scale;
        if (next != 0) {
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(font, code, next)) * scale;
        }
        return width;
    }
    float width(const std::vector<int>& line) const {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            w += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
        }
        return w;
    }
};

// Splits at '\n', then wraps each line at spaces to maxWidth (0: no wrapping).
std::vector<std::vector<int>> breakLines(const std::vector<int>& codes, const Layout& layout,
                                         float maxWidth) {
    // Starts with one line, so even empty text yields a line and keeps its height.
    std::vector<std::vector<int>> lines(1);
    for (int code : codes) {
        if (code == '\n') {
            lines.emplace_back();
        } else if (code != '\r') {
            lines.back().push_back(code);
        }
    }
    if (maxWidth <= 0) {
        return lines;
    }
    std::vector<std::vector<int>> wrapped;
    for (const auto& line : lines) {
        std::vector<int> current;
        size_t i = 0;
        while (i < line.size()) {
            // The next word with the spaces before it.
            size_t j = i;
            while (j < line.size() && line[j] == ' ') {
                ++j;
            }
            while (j < line.size() && line[j] != ' ') {
                ++j;
            }
            // The word is measured together with the line so far, since kerning depends on
            // neighbouring characters.
            std::vector<int> candidate = current;
            candidate.insert(candidate.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                             line.begin() + static_cast<std::ptrdiff_t>(j));
            // An empty line accepts any word, so a word wider than maxWidth gets a line of its own
            // and is not split. With a limit of 100, words 60 wide and a space 10 wide, the second
            // word would reach 130 and moves down.
            if (!current.empty() && layout.width(candidate) > maxWidth) {
                wrapped.push_back(current);
                current.clear();
                // The spaces at the break are dropped, so the new line starts with the word
                // itself.
                size_t k = i;
                while (k < j && line[k] == ' ') {
                    ++k;
                }
                current.insert(current.end(), line.begin() + static_cast<std::ptrdiff_t>(k),
                               line.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                current = std::move(candidate);
            }
            i = j;
        }
        // Also reached for a line without characters, which preserves blank lines in the text.
        wrapped.push_back(current);
    }
    return wrapped;
}

} // namespace

namespace {

// The font a label of that name draws with, or null; a name without a usable font is logged once, whether the
// file is missing or unreadable.
LoadedFont* usableFont(const std::string& fontName) {
    // Keyed by the requested name, not the path, so two names that lead to the same bad file are
    // each logged once.
    static std::map<std::string, bool> loggedMissing;
    const std::string path = LabelTTF::fontPathFor(fontName);
    LoadedFont* font = path.empty() ? nullptr : fontAt(path);
    if (font == nullptr && !loggedMissing[fontName]) {
        loggedMissing[fontName] = true;
        if (path.empty()) {
            log("LabelTTF: no font for \"%s\"", fontName.c_str());
        } else {
            log("LabelTTF: %s (for \"%s\") is not a readable TrueType font", path.c_str(), fontName.c_str());
        }
    }
    return font;
}

} // namespace

// Tries the named font, then the default font in fonts/, then the system copy. "Title" looks for
// fonts/Title.ttf, while "Title.ttf" is tried as given and then under fonts/. "Arial" and an empty
// name go straight to the default. Only existence is tested, so a damaged file that is found does
// not lead on to the next candidate.
std::string LabelTTF::fontPathFor(const std::string& fontName) {
    FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> candidates;
    if (endsWith(fontName, ".ttf")) {
        candidates.push_back(fontName);
        candidates.push_back("fonts/" + fontName);
    } else if (!fontName.empty() && fontName != "Arial") {
        candidates.push_back("fonts/" + fontName + ".ttf");
    }
    candidates.push_back(std::string("fonts/") + kDefaultFontFile);
    for (const std::string& name : candidates) {
        if (files.isFileExist(name)) {
            return files.fullPathForFilename(name);
        }
    }
    FILE* system = std::fopen(kSystemFont, "rb");
    if (system != nullptr) {
        std::fclose(system);
        // Returned exactly as spelled in the constant, because fontAt() compares against it to
        // decide how to read the file.
        return kSystemFont;
    }
    return "";
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // A zero size turns wrapping off and lets the picture take the size of the text.
    return create(text, fontName, fontSize, Size(), TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment,
                           VerticalTextAlignment verticalAlignment) {
    return createAutoreleased<LabelTTF>(text, fontName, fontSize, dimensions, alignment, verticalAlignment);
}

bool LabelTTF::init(const std::string& text, const std::string& fontName, float fontSize,
                    const Size& dimensions, TextAlignment alignment,
                    VerticalTextAlignment verticalAlignment) {
    if (!Sprite::init()) {
        return false;
    }
    if (usableFont(fontName) == nullptr) {
        return false; // no picture can ever be made: the caller gets null, as for a missing image
    }
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize > 0 ? fontSize : 12;
    m_dimensions = dimensions;
    m_alignment = alignment;
    m_verticalAlignment = verticalAlignment;
    rasterise();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    rasterise();
}

// A name without a usable font leaves the label blank instead of keeping the old picture, because
// rasterise() empties the texture.
void LabelTTF::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    rasterise();
}

void LabelTTF::setFontSize(float fontSize) {
    m_fontSize = fontSize > 0 ? fontSize : m_fontSize;
    rasterise();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    m_dimensions = dimensions;
    rasterise();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    rasterise();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    m_verticalAlignment = alignment;
    rasterise();
}

namespace {

// One font at one pixel size: its glyphs rasterised on demand into a shared texture (white, the coverage
// in alpha), which is itself packed into an atlas page, so every label of that font and size draws from
// one texture and labels batch with the sprites around them.
class GlyphAtlas {
public:
    static constexpr int kSide = 512;
    static constexpr int kShifts = 4; // sub-pixel start positions a glyph is rasterised at

    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0; ///< place in the atlas (w or h 0: nothing to draw)
        int x0 = 0, y0 = 0;             ///< box offset from the pen position (stb's bitmap box)
        Texture2D* texture = nullptr;   ///< the atlas texture holding it
    };

    // The atlas set of a font at a size, made on first use and kept for the process.
    static GlyphAtlas& of(const LoadedFont* font, float size) {
        static std::map<std::pair<const LoadedFont*, float>, std::unique_ptr<GlyphAtlas>> atlases;
        auto& slot = atlases[{font, size}];
        if (!slot) {
            slot = std::make_unique<GlyphAtlas>(font, size);
        }
        return *slot;
    }

    GlyphAtlas(const LoadedFont* font, float size) : m_font(font) {
        m_scale = stbtt_ScaleForPixelHeight(&font->info, size);
    }

    float scale() const { return m_scale; }

    // The glyph of a code at a pen position's fractional part, rasterised when first asked for.
    const Glyph& glyph(int code, float shift) {
        const int bucket = std::min(kShifts - 1, static_cast<int>(shift * kShifts));
        const long long key = static_cast<long long>(code) * kShifts + bucket;
        auto it = m_glyphs.find(key);
        if (it != m_glyphs.end()) {
            return it->second;
        }
        Glyph g;
        const float at = static_cast<float>(bucket) / kShifts;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&m_font->info, code, m_scale, m_scale, at, 0, &g.x0, &g.y0, &x1,
                                            &y1);
        const int w = x1 - g.x0;
        const int h = y1 - g.y0;
        if (w > 0 && h > 0 && w < kSide - 2 && h < kSide - 2) {
            Page& page = pageWithRoom(w, h);
            std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&m_font->info, bitmap.data(), w, h, w, m_scale, m_scale, at, 0,
                                              code);
            g.x = page.penX;
            g.y = page.rowY;
            g.w = w;
            g.h = h;
            g.texture = page.texture.get();
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    page.rgba[(static_cast<size_t>(g.y + y) * kSide + static_cast<size_t>(g.x + x)) * 4 + 3] =
                        bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                }
            }
            page.penX += w + 1; // a transparent column between glyphs keeps filtering from bleeding
            page.rowHeight = std::max(page.rowHeight, h + 1);
            page.dirty = true;
        }
        return m_glyphs.emplace(key, g).first->second;
    }

    // Hands glyphs added since the last call to their textures (once a frame at most, when drawing).
    void flush() {
        for (Page& page : m_pages) {
            if (page.dirty) {
                page.texture->updatePixels(page.rgba, kSide, kSide);
                page.dirty = false;
            }
        }
    }

private:
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<uint8_t> rgba; ///< the pixels, white with the coverage in alpha
        int penX = 1, rowY = 1, rowHeight = 0;
        bool dirty = false;
    };

    Page& pageWithRoom(int w, int h) {
        if (!m_pages.empty()) {
            Page& last = m_pages.back();
            if (last.penX + w + 1 > kSide) {
                last.rowY += last.rowHeight;
                last.penX = 1;
                last.rowHeight = 0;
            }
            if (last.rowY + h + 1 <= kSide) {
                return last;
            }
        }
        Page page;
        page.rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 255);
        for (size_t i = 3; i < page.rgba.size(); i += 4) {
            page.rgba[i] = 0;
        }
        page.texture.reset(new Texture2D());
        page.texture->release();
        page.texture->initWithPixels(page.rgba, kSide, kSide);
        TextureCache::getInstance().packIntoAtlas(page.texture.get());
        m_pages.push_back(std::move(page));
        return m_pages.back();
    }

    const LoadedFont* m_font;
    float m_scale = 1;
    std::unordered_map<long long, Glyph> m_glyphs;
    std::vector<Page> m_pages;
};

} // namespace

void LabelTTF::rasterise() {
    m_glyphQuads.clear();
    m_textWidth = 0;
    LoadedFont* font = usableFont(m_fontName);
    if (font == nullptr) {
        m_texture.reset();
        m_rect = Rect();
        setContentSize(m_dimensions);
        return;
    }
    GlyphAtlas& atlas = GlyphAtlas::of(font, m_fontSize);
    Layout layout;
    layout.font = &font->info;
    layout.scale = atlas.scale();
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    const float baseline = static_cast<float>(ascent) * layout.scale;
    const float lineHeight = static_cast<float>(ascent - descent + lineGap) * layout.scale;

    const std::vector<std::vector<int>> lines = breakLines(decodeUtf8(m_text), layout, m_dimensions.width);
    // Each glyph's advance (with kerning) once: the widths and the pen positions both use them.
    std::vector<std::vector<float>> advances(lines.size());
    std::vector<float> widths;
    float textWidth = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float width = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            advances[li].push_back(layout.advance(line[i], i + 1 < line.size() ? line[i + 1] : 0));
            width += advances[li].back();
        }
        widths.push_back(width);
        textWidth = std::max(textWidth, width);
    }
    m_textWidth = textWidth;
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const int w = static_cast<int>(std::ceil(m_dimensions.width > 0 ? m_dimensions.width : textWidth));
    const int h = static_cast<int>(std::ceil(m_dimensions.height > 0 ? m_dimensions.height : textHeight));
    if (m_text.empty() || w <= 0 || h <= 0) {
        m_rect = Rect();
        setContentSize(Size(static_cast<float>(std::max(w, 0)), static_cast<float>(std::max(h, 0))));
        return;
    }
    float top = 0;
    if (m_verticalAlignment == VerticalTextAlignment::Center) {
        top = (static_cast<float>(h) - textHeight) / 2;
    } else if (m_verticalAlignment == VerticalTextAlignment::Bottom) {
        top = static_cast<float>(h) - textHeight;
    }
    constexpr float kSide = GlyphAtlas::kSide;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float x = 0;
        if (m_alignment == TextAlignment::Center) {
            x = (static_cast<float>(w) - widths[li]) / 2;
        } else if (m_alignment == TextAlignment::Right) {
            x = static_cast<float>(w) - widths[li];
        }
        const float lineBase = top + static_cast<float>(li) * lineHeight + baseline;
        for (size_t i = 0; i < line.size(); ++i) {
            const int code = line[i];
            const GlyphAtlas::Glyph& g = atlas.glyph(code, x - std::floor(x));
            if (g.w > 0 && g.h > 0) {
                // The glyph's pixel box, rows counted from the label's top, cut to the label's box.
                const int ox = static_cast<int>(std::floor(x)) + g.x0;
                const int oy = static_cast<int>(std::lround(lineBase)) + g.y0;
                const int cx0 = std::max(ox, 0);
                const int cy0 = std::max(oy, 0);
                const int cx1 = std::min(ox + g.w, w);
                const int cy1 = std::min(oy + g.h, h);
                if (cx1 > cx0 && cy1 > cy0) {
                    GlyphQuad q;
                    q.texture = g.texture;
                    q.rect = Rect(static_cast<float>(cx0), static_cast<float>(h - cy1),
                                  static_cast<float>(cx1 - cx0), static_cast<float>(cy1 - cy0));
                    const float u0 = static_cast<float>(g.x + cx0 - ox) / kSide;
                    const float u1 = static_cast<float>(g.x + cx1 - ox) / kSide;
                    const float v0 = static_cast<float>(g.y + cy0 - oy) / kSide;
                    const float v1 = static_cast<float>(g.y + cy1 - oy) / kSide;
                    q.uv[0] = Vec2(u0, v1);
                    q.uv[1] = Vec2(u1, v1);
                    q.uv[2] = Vec2(u0, v0);
                    q.uv[3] = Vec2(u1, v0);
                    m_glyphQuads.push_back(q);
                    if (!m_texture) {
                        m_texture.reset(g.texture);
                    }
                }
            }
            x += advances[li][i];
        }
    }
    m_atlas = &atlas;
    // The label shows its whole box; the glyphs are its picture.
    m_rect = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
}

void LabelTTF::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (m_glyphQuads.empty()) {
        return;
    }
    static_cast<GlyphAtlas*>(m_atlas)->flush();
    const Color4B color = getVertexColor();
    const BlendMode blend = getBlendMode();
    for (const GlyphQuad& q : m_glyphQuads) {
        list.addQuad(q.texture, blend, nodeToWorld, q.rect, q.uv, color);
    }
}

} // namespace engine
