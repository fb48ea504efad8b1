// The padded hand-off of text to TinyXML and the UTF-8 check.
#include "engine/io/XmlText.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

int lineWhereXmlNestsPast(const char* text, size_t size, int limit) {
    const std::string_view all(text != nullptr ? text : "", text != nullptr ? size : 0);
    int depth = 0;
    int line = 1;
    size_t i = 0;
    // Moves to `to`, counting the lines passed.
    auto advance = [&](size_t to) {
        to = std::min(to, all.size());
        line += static_cast<int>(
            std::count(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(to), '\n'));
        i = to;
    };
    // Moves past the next `end` (to the end of the text when there is none).
    auto skipPast = [&](std::string_view end) {
        const size_t found = all.find(end, i);
        advance(found == std::string_view::npos ? all.size() : found + end.size());
    };
    while (i < all.size()) {
        const size_t open = all.find('<', i);
        if (open == std::string_view::npos) {
            break; // only text is left; its lines no longer matter
        }
        advance(open);
        const std::string_view rest = all.substr(i);
        if (rest.compare(0, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (rest.compare(0, 2, "<?") == 0) {
            skipPast("?>");
        } else if (rest.compare(0, 2, "<!") == 0) {
            skipPast(">");
        } else if (rest.compare(0, 2, "</") == 0) {
            skipPast(">");
            depth -= depth > 0 ? 1 : 0;
        } else {
            // A start tag, up to its '>' outside quoted attribute values; "/>" closes it at once.
            ++i;
            char quote = 0;
            char previous = 0;
            bool empty = false;
            while (i < all.size()) {
                const char d = all[i++];
                line += d == '\n' ? 1 : 0;
                if (quote != 0) {
                    quote = d == quote ? 0 : quote;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '>') {
                    empty = previous == '/';
                    break;
                }
                previous = d;
            }
            if (!empty && ++depth > limit) {
                return line;
            }
        }
    }
    return 0;
}

void parseXmlText(TiXmlDocument& doc, const char* text, size_t size, TiXmlEncoding encoding,
                  std::string* refusal) {
    if (refusal != nullptr) {
        refusal->clear();
    }
    if (text == nullptr) {
        size = 0;
    }
    const void* nul = size > 0 ? std::memchr(text, '\0', size) : nullptr;
    if (nul != nullptr) {
        size = static_cast<size_t>(static_cast<const char*>(nul) - text);
    }
    if (const int line = lineWhereXmlNestsPast(text, size, kXmlDepthLimit); line > 0) {
        doc.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        if (refusal != nullptr) {
            *refusal = "its elements nest deeper than " + std::to_string(kXmlDepthLimit) + " levels (line " +
                       std::to_string(line) + "); not parsed";
        }
        return;
    }
    std::vector<char> padded(size + kXmlTextPad, '\0');
    if (size > 0) {
        std::memcpy(padded.data(), text, size);
    }
    doc.Parse(padded.data(), nullptr, encoding);
}

size_t findInvalidUtf8(const char* text, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80; // allowed range of the second byte (narrower after some leads)
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
            high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
        } else {
            return i; // a continuation byte, an overlong two-byte lead or a byte UTF-8 never uses
        }
        if (size - i < length) {
            return i; // cut off by the end of the text
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) {
            return i;
        }
        for (size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return i;
            }
        }
        i += length;
    }
    return std::string::npos;
}

void escapeXmlInto(const std::string& text, std::string& out) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace engine
