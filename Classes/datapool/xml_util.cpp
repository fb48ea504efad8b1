// Attribute and element readers: strto* scans that stop at the first character that does not fit.
#include "datapool/xml_util.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

namespace xml_util {
namespace {

// Reads numbers and text from TinyXML attributes, elements and child elements. Each reader first
// fetches a text pointer that is null when the element, name or text is missing, then passes it to
// a common scan or copy step. Number readers all end in scanNumber, which writes through an
// untyped pointer, so the kind passed must match the variable behind it. The caller's default is
// used only when there is no text; text that is not a number reads as 0.
size_t sizeOfKind(int kind) {
    switch (kind) {
    case kNumberInt:
        return sizeof(int);
    case kNumberUnsigned:
        return sizeof(unsigned);
    case kNumberInt64:
        return sizeof(long long);
    case kNumberUint64:
        return sizeof(unsigned long long);
    default:
        return sizeof(float);
    }
}

const char* ownText(const TiXmlElement* el) {
    return el ? el->GetText() : nullptr;
}

const char* attributeText(const TiXmlElement* el, const char* name) {
    return el && name ? el->Attribute(name) : nullptr;
}

const char* childText(const TiXmlElement* el, const char* child) {
    if (!el || !child) {
        return nullptr;
    }
    // A missing child gives a null element, which ownText turns into null text.
    return ownText(el->FirstChildElement(child));
}

// True means that text was present, not that it was a number. On false, out is left untouched, so
// a value the caller set beforehand survives.
bool scanIfPresent(const char* text, int kind, void* out) {
    if (!text || !out) {
        return false;
    }
    scanNumber(text, kind, out);
    return true;
}

// The scan kind of each reader's C type.
template <typename T> struct KindOf;
// The template has no general definition, so using scanOr with a type not listed here fails to
// compile instead of scanning with the wrong kind.
template <> struct KindOf<int> { static constexpr int value = kNumberInt; };
template <> struct KindOf<long long> { static constexpr int value = kNumberInt64; };
template <> struct KindOf<float> { static constexpr int value = kNumberFloat; };

// The scanned text, or def when there is no text.
template <typename T> T scanOr(const char* text, T def) {
    T value = 0;
    // With a default of 7, a missing attribute gives 7, "12px" gives 12 and "abc" gives 0.
    return scanIfPresent(text, KindOf<T>::value, &value) ? value : def;
}

// Missing and empty text both come out as an empty string; constructing a std::string from null
// would be undefined.
std::string textOrEmpty(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

void scanNumber(const char* text, int kind, void* out) {
    if (!out) {
        return;
    }
    // Clears exactly as many bytes as the kind's type has, so null text leaves a 0. A kind wider
    // than the caller's variable would write past it.
    std::memset(out, 0, sizeOfKind(kind));
    if (!text) {
        return;
    }
    char* end = nullptr;
    switch (kind) {
    case kNumberInt: {
        // Out-of-range text saturates instead of wrapping, so a huge number never turns negative.
        long long v = std::strtoll(text, &end, 10);
        // Scanning in 64 bits first makes the overflow visible: "3000000000" becomes INT_MAX.
        if (v > INT_MAX) {
            v = INT_MAX;
        } else if (v < INT_MIN) {
            v = INT_MIN;
        }
        *static_cast<int*>(out) = static_cast<int>(v);
        break;
    }
    case kNumberUnsigned:
        // "-1" reads as the largest unsigned value, the way the C library's unsigned scan reads it.
        *static_cast<unsigned*>(out) = static_cast<unsigned>(std::strtoull(text, &end, 10));
        break;
    case kNumberInt64:
        *static_cast<long long*>(out) = std::strtoll(text, &end, 10);
        break;
    case kNumberUint64:
        *static_cast<unsigned long long*>(out) = std::strtoull(text, &end, 10);
        break;
    // Any other kind is read as float, matching the default in sizeOfKind; the two switches must
    // stay in step when a kind is added.
    default:
        *static_cast<float*>(out) = std::strtof(text, &end);
        break;
    }
}

bool getAttributeNumber(const TiXmlElement* el, const char* name, int kind, void* out) {
    return scanIfPresent(attributeText(el, name), kind, out);
}

bool getElementNumber(const TiXmlElement* el, int kind, void* out) {
    return scanIfPresent(ownText(el), kind, out);
}

bool getElementNumber(const TiXmlElement* el, const char* child, int kind, void* out) {
    return scanIfPresent(childText(el, child), kind, out);
}

// The type of def selects the scan kind through KindOf, so the int, 64-bit and float readers share
// one body.
int getCurAttributeInt(const TiXmlElement* el, const char* name, int def) {
    return scanOr(attributeText(el, name), def);
}

long long getCurAttributeInt64(const TiXmlElement* el, const char* name, long long def) {
    return scanOr(attributeText(el, name), def);
}

float getCurAttributeFloat(const TiXmlElement* el, const char* name, float def) {
    return scanOr(attributeText(el, name), def);
}

std::string getCurAttributeText(const TiXmlElement* el, const char* name) {
    return textOrEmpty(attributeText(el, name));
}

int getCurElementInt(const TiXmlElement* el, int def) {
    return scanOr(ownText(el), def);
}

long long getCurElementInt64(const TiXmlElement* el, long long def) {
    return scanOr(ownText(el), def);
}

float getCurElementFloat(const TiXmlElement* el, float def) {
    return scanOr(ownText(el), def);
}

std::string getCurElementText(const TiXmlElement* el) {
    return textOrEmpty(ownText(el));
}

int getElementInt(const TiXmlElement* el, const char* child, int def) {
    return scanOr(childText(el, child), def);
}

long long getElementInt64(const TiXmlElement* el, const char* child, long long def) {
    return scanOr(childText(el, child), def);
}

float getElementFloat(const TiXmlElement* el, const char* child, float def) {
    return scanOr(childText(el, child), def);
}

std::string getElementText(const TiXmlElement* el, const char* child) {
    return textOrEmpty(childText(el, child));
}

} // namespace xml_util
