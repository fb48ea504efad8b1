// Attribute and element readers for the configuration documents: numbers scanned from text, with defaults.
#pragma once

#include <string>

class TiXmlElement;

namespace xml_util {

// Scan kinds: which C type the destination of a scanning reader has.
enum NumberKind {
    kNumberInt = 1,      // int, decimal
    kNumberUnsigned = 2, // unsigned, decimal
    kNumberInt64 = 3,    // long long, decimal
    kNumberUint64 = 4,   // unsigned long long, decimal
    kNumberFloat = 0,    // float; any kind other than 1 to 4 scans a float
};

// Scans text into out (a pointer to the C type of the kind). The destination is zeroed first; scanning stops
// at the first character that does not fit, so "12ab" gives 12, "3.7" as an int gives 3 and "abc" gives 0.
void scanNumber(const char* text, int kind, void* out);

// False when el, name or out is null or the attribute is absent; otherwise scans it into out and returns
// true.
bool getAttributeNumber(const TiXmlElement* el, const char* name, int kind, void* out);
// The same on the text of el itself (false when el has no text).
bool getElementNumber(const TiXmlElement* el, int kind, void* out);
// The same on the text of the first child element named child.
bool getElementNumber(const TiXmlElement* el, const char* child, int kind, void* out);

// Attribute readers: def when the attribute is absent, the scanned value (0 for non-numeric text) otherwise.
int getCurAttributeInt(const TiXmlElement* el, const char* name, int def);
long long getCurAttributeInt64(const TiXmlElement* el, const char* name, long long def);
float getCurAttributeFloat(const TiXmlElement* el, const char* name, float def);
// The attribute's text, or the empty text when el or name is null or the attribute is absent.
std::string getCurAttributeText(const TiXmlElement* el, const char* name);

// Readers of the element's own text.
int getCurElementInt(const TiXmlElement* el, int def);
long long getCurElementInt64(const TiXmlElement* el, long long def);
float getCurElementFloat(const TiXmlElement* el, float def);
std::string getCurElementText(const TiXmlElement* el);

// Readers of the text of the first child element named child.
int getElementInt(const TiXmlElement* el, const char* child, int def);
long long getElementInt64(const TiXmlElement* el, const char* child, long long def);
float getElementFloat(const TiXmlElement* el, const char* child, float def);
std::string getElementText(const TiXmlElement* el, const char* child);

} // namespace xml_util
