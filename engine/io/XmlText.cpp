// The padded hand-off of text to TinyXML and the UTF-8 check.
#include "engine/io/XmlText.h"

#include <cstring>
#include <vector>

namespace engine {

void parseXmlText(TiXmlDocument& doc, const char* text, size_t size, TiXmlEncoding encoding) {
    if (text == nullptr) {
        size = 0;
    }
    const void* nul = size > 0 ? std::memchr(text, '\0', size) : nullptr;
    if (nul != nullptr) {
        size = static_cast<size_t>(static_cast<const char*>(nul) - text);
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
