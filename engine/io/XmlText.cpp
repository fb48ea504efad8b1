// The padded hand-off of text to TinyXML and the UTF-8 check.
#include "engine/io/XmlText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

int lineWhereXmlNestsPast(const char* text, size_t size, int limit) {
    int depth = 0;
    int line = 1;
    size_t i = 0;
    auto at = [&](size_t pos, const char* word) {
        const size_t n = std::strlen(word);
        return pos + n <= size && std::memcmp(text + pos, word, n) == 0;
    };
    // Moves past the next `end`, counting lines (to the end of the text when there is none).
    auto skipPast = [&](const char* end) {
        while (i < size && !at(i, end)) {
            line += text[i] == '\n' ? 1 : 0;
            ++i;
        }
        i = std::min(size, i + std::strlen(end));
    };
    while (i < size) {
        const char c = text[i];
        if (c != '<') {
            line += c == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        if (at(i, "<!--")) {
            i += 4;
            skipPast("-->");
        } else if (at(i, "<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (at(i, "<?")) {
            i += 2;
            skipPast("?>");
        } else if (at(i, "<!")) {
            i += 2;
            skipPast(">");
        } else if (at(i, "</")) {
            i += 2;
            skipPast(">");
            depth -= depth > 0 ? 1 : 0;
        } else {
            // A start tag, up to its '>' outside quoted attribute values; "/>" closes it at once.
            ++i;
            char quote = 0;
            char previous = 0;
            bool empty = false;
            while (i < size) {
                const char d = text[i++];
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

} // namespace engine
