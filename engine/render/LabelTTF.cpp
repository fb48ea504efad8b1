// Text labels: UTF-8 text laid out in lines and rasterised with stb_truetype into white pixels whose alpha is
// the glyph coverage, so the label's colour tints it.
#include "engine/render/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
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

namespace engine {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

struct LoadedFont {
    std::vector<unsigned char> data; ///< the font file
    stbtt_fontinfo info{};           ///< stb's view of it
};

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
    if (d.size() < 12) {
        return false;
    }
    size_t start = 0;
    if (readBigEndian(d, 0, 4) == 0x74746366u) { // "ttcf": a collection; the first font is used
        if (d.size() < 16) {
            return false;
        }
        start = readBigEndian(d, 12, 4);
    }
    if (start > d.size() || d.size() - start < 12) {
        return false;
    }
    const size_t tables = readBigEndian(d, start + 4, 2);
    if ((d.size() - start - 12) / 16 < tables) {
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = start + 12 + 16 * i;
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
    if (tablesFitInFile(font->data) &&
        stbtt_InitFont(&font->info, font->data.data(), stbtt_GetFontOffsetForIndex(font->data.data(), 0)) !=
            0) {
        result = font.get();
    } else {
        font.reset(); // remembered as unreadable; usableFont() says so once
    }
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
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

struct Layout {
    const stbtt_fontinfo* font = nullptr; ///< the font
    float scale = 1;                      ///< font units to pixels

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
            std::vector<int> candidate = current;
            candidate.insert(candidate.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                             line.begin() + static_cast<std::ptrdiff_t>(j));
            if (!current.empty() && layout.width(candidate) > maxWidth) {
                wrapped.push_back(current);
                current.clear();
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
        wrapped.push_back(current);
    }
    return wrapped;
}

} // namespace

namespace {

// The font a label of that name draws with, or null; a name without a usable font is logged once, whether the
// file is missing or unreadable.
LoadedFont* usableFont(const std::string& fontName) {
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
        return kSystemFont;
    }
    return "";
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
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
    auto* texture = new Texture2D();
    m_texture.reset(texture);
    texture->release();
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

void LabelTTF::rasterise() {
    Texture2D* texture = m_texture.get();
    if (texture == nullptr) {
        return;
    }
    LoadedFont* font = usableFont(m_fontName);
    if (font == nullptr) {
        texture->updatePixels({}, 0, 0);
        m_rect = Rect();
        setContentSize(m_dimensions);
        return;
    }
    Layout layout;
    layout.font = &font->info;
    layout.scale = stbtt_ScaleForPixelHeight(&font->info, m_fontSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    const float baseline = static_cast<float>(ascent) * layout.scale;
    const float lineHeight = static_cast<float>(ascent - descent + lineGap) * layout.scale;

    const std::vector<std::vector<int>> lines = breakLines(decodeUtf8(m_text), layout, m_dimensions.width);
    std::vector<float> widths;
    float textWidth = 0;
    for (const auto& line : lines) {
        widths.push_back(layout.width(line));
        textWidth = std::max(textWidth, widths.back());
    }
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const int w = static_cast<int>(std::ceil(m_dimensions.width > 0 ? m_dimensions.width : textWidth));
    const int h = static_cast<int>(std::ceil(m_dimensions.height > 0 ? m_dimensions.height : textHeight));
    const bool empty = m_text.empty() || w <= 0 || h <= 0;
    if (empty) {
        texture->updatePixels({}, 0, 0);
        m_rect = Rect();
        setContentSize(Size(static_cast<float>(std::max(w, 0)), static_cast<float>(std::max(h, 0))));
        return;
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    float top = 0;
    if (m_verticalAlignment == VerticalTextAlignment::Center) {
        top = (static_cast<float>(h) - textHeight) / 2;
    } else if (m_verticalAlignment == VerticalTextAlignment::Bottom) {
        top = static_cast<float>(h) - textHeight;
    }
    std::vector<unsigned char> glyph;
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
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            const float shift = x - std::floor(x);
            stbtt_GetCodepointBitmapBoxSubpixel(&font->info, code, layout.scale, layout.scale, shift, 0, &x0,
                                                &y0, &x1, &y1);
            const int gw = x1 - x0;
            const int gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                glyph.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&font->info, glyph.data(), gw, gh, gw, layout.scale,
                                                  layout.scale, shift, 0, code);
                const int ox = static_cast<int>(std::floor(x)) + x0;
                const int oy = static_cast<int>(std::lround(lineBase)) + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    if (py < 0 || py >= h) {
                        continue;
                    }
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = ox + gx;
                        if (px < 0 || px >= w) {
                            continue;
                        }
                        uint8_t& dst = coverage[static_cast<size_t>(py) * static_cast<size_t>(w) +
                                                static_cast<size_t>(px)];
                        dst = std::max(dst, glyph[static_cast<size_t>(gy) * static_cast<size_t>(gw) +
                                                  static_cast<size_t>(gx)]);
                    }
                }
            }
            x += layout.advance(code, i + 1 < line.size() ? line[i + 1] : 0);
        }
    }
    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    texture->updatePixels(std::move(rgba), w, h);
    setTextureRect(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
}

} // namespace engine
