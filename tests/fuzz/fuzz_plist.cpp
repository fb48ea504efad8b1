// Fuzzes the property-list reader: any text either parses or gives null, every accessor and brace-string
// reader copes with the values it yields, and whatever parses is written back as a document that parses
// again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/io/Plist.h"

namespace {

// Whether text is well-formed UTF-8 (the XML reader skips a whole sequence after a lead byte, so a truncated
// one swallows the markup that follows it when the text is written back).
bool validUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xe  ? 3
                              : (c >> 3) == 0x1e ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

void touchValue(const engine::PlistValue& value, int depth) {
    (void)value.asString();
    (void)value.asInt();
    (void)value.asInt64();
    (void)value.asDouble();
    (void)value.asFloat();
    (void)value.asBool();
    if (value.isString()) {
        const std::string text = value.asString();
        engine::Vec2 point;
        engine::Size size;
        engine::Rect rect;
        engine::Color4F color;
        engine::parsePointString(text, point);
        engine::parseSizeString(text, size);
        engine::parseRectString(text, rect);
        engine::parseColorString(text, color);
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string& key = value.keyAt(i);
        if (value.isDict() && value.get(key) == nullptr) {
            std::abort(); // every listed key must be found
        }
        (void)value.getInt(key, 7);
        (void)value.getString(key, "x");
        touchValue(*value.at(i), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<engine::PlistValue> value = engine::parsePlist(text, "fuzz.plist");
    if (!value) {
        return 0;
    }
    touchValue(*value, 0);
    // What the writer makes of a parsed dictionary must be readable again.
    const std::string written = engine::writePlist(*value);
    if (validUtf8(written) && !engine::parsePlist(written, "rewritten.plist")) {
        std::abort();
    }
    return 0;
}
