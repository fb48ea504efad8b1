// XML property lists: a tagged value tree, the reader (TinyXML) and writer, and the "{x,y}" style string
// helpers.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// One property-list value: a dictionary (keeps insertion order, lookup by key), an array, a string, an
// integer, a real or a bool. Conversions never fail: a value of another kind gives the nearest sensible
// reading (see each).
class PlistValue {
public:
    enum class Type { Dict, Array, String, Integer, Real, Bool };

    PlistValue() = default; // an empty dictionary
    static PlistValue makeDict();
    static PlistValue makeArray();
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(long long value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isReal() const { return m_type == Type::Real; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real; }

    // String: the text; integer and real: decimal text; bool: "true"/"false"; dict and array: "".
    std::string asString() const;
    // Integer: the value (clamped to int); real: truncated toward zero; string: its leading number ("12",
    // "3.7" gives 3), 0 when not numeric; bool: 0/1; containers: 0.
    int asInt() const;
    long long asInt64() const; // as asInt, without the clamp to int
    // Numbers: the value; string: its leading number or 0; bool: 0/1; containers: 0.
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // Bool: the value; numbers: non-zero; string: "true"/"yes" (any case) or a non-zero number; containers:
    // false.
    bool asBool() const;

    // Dictionary lookup; null when absent or when this is not a dictionary.
    const PlistValue* get(const std::string& key) const;
    PlistValue* get(const std::string& key);
    // Lookups with a default for an absent key.
    std::string getString(const std::string& key, const std::string& def = "") const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    bool getBool(const std::string& key, bool def = false) const;

    // Entries of a dictionary or an array (0 for scalars).
    size_t size() const { return m_items.size(); }
    // The i-th entry (dictionary entries in insertion order); null when out of range.
    const PlistValue* at(size_t i) const { return i < m_items.size() ? &m_items[i] : nullptr; }
    // The key of the i-th dictionary entry; "" for arrays or out of range.
    const std::string& keyAt(size_t i) const;
    // The keys of a dictionary in insertion order (empty for other kinds).
    const std::vector<std::string>& keys() const { return m_keys; }

    // Building. set() on a dictionary replaces an existing key in place (keeping its position) or appends;
    // append() adds to an array. Both return the stored value; on the wrong kind they do nothing and return
    // *this.
    PlistValue& set(const std::string& key, PlistValue value);
    PlistValue& append(PlistValue value);

private:
    Type m_type = Type::Dict;                        ///< which kind of value this is
    std::string m_text;                              ///< string value
    long long m_int = 0;                             ///< integer value, bool as 0/1
    double m_real = 0;                               ///< real value
    std::vector<std::string> m_keys;                 ///< dictionary keys, parallel to m_items
    std::vector<PlistValue> m_items;                 ///< dictionary values or array elements
    std::unordered_map<std::string, size_t> m_index; ///< dictionary key -> position in m_items
};

// Parses an XML property list whose top value is a dictionary (root <plist> holding a <dict>, or a bare
// <dict>). Any error (bad XML, wrong root, a malformed value) gives null and exactly one log line naming
// nameForLog.
// Text that is not UTF-8 (a character cut off by the end of the file included) is such an error.
std::unique_ptr<PlistValue> parsePlist(const std::string& xml, const std::string& nameForLog);
// The same for size bytes at data (which need no terminator).
std::unique_ptr<PlistValue> parsePlist(const char* data, size_t size, const std::string& nameForLog);
// Reads the asset through FileUtils and parses it. A missing or refused file gives null and one log line
// naming it the first time (FileUtils logs each such name once); a broken one gives null and one line at
// every call.
std::unique_ptr<PlistValue> loadPlist(const std::string& name);
// The value as an XML property list document (a non-dictionary top value is written as it is).
std::string writePlist(const PlistValue& value);

// "{x,y}", "{w,h}", "{{x,y},{w,h}}", "{r,g,b,a}" (spaces allowed). Return false and leave out unchanged on
// bad text.
bool parsePointString(const std::string& text, Vec2& out);
bool parseSizeString(const std::string& text, Size& out);
bool parseRectString(const std::string& text, Rect& out);
bool parseColorString(const std::string& text, Color4F& out);

} // namespace engine
