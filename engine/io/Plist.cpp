// Property-list values, the TinyXML-based reader and the writer, and the brace-string helpers.
#include "engine/io/Plist.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/XmlText.h"

namespace engine {
namespace {

// Reads the leading number of text (after spaces): true and the value when there is one.
bool leadingNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // Reading stops at the first character that cannot belong to the number, so "12px" gives 12.
    // An unmoved end pointer means there was no number at all, and the text "nan" counts as none.
    if (end == begin || std::isnan(value)) {
        return false;
    }
    out = value;
    return true;
}

// Saturates instead of casting blindly, because converting a double outside the range of long long
// is undefined behaviour. The bounds sit a little inside the real limits of about 9.223e18, so
// values from 9.2e18 up already give LLONG_MAX.
long long clampToInt64(double value) {
    // Only NaN differs from itself; it would pass both range checks below and reach the cast.
    if (!(value == value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return LLONG_MAX;
    }
    if (value <= -9.2e18) {
        return LLONG_MIN;
    }
    return static_cast<long long>(value); // truncates toward zero
}

// Folds ASCII letters only and ignores the locale; the bytes of multi-byte UTF-8 characters pass
// through untouched.
std::string lowercase(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string shortestReal(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double
    // (0.1 gives "0.1"), which fits easily in 64 bytes. It adds no terminator, so the string is
    // built from the end pointer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// keyAt() returns a reference, so its fallback must be an object that outlives the call.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

} // namespace

// ---- PlistValue -------------------------------------------------------------------------------------------

PlistValue PlistValue::makeDict() {
    // A default-constructed value already has the type Dict.
    return PlistValue();
}

PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.m_type = Type::Array;
    return v;
}

PlistValue PlistValue::makeString(std::string text) {
    PlistValue v;
    v.m_type = Type::String;
    v.m_text = std::move(text);
    return v;
}

PlistValue PlistValue::makeInteger(long long value) {
    PlistValue v;
    v.m_type = Type::Integer;
    v.m_int = value;
    return v;
}

PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.m_type = Type::Real;
    v.m_real = value;
    return v;
}

PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.m_type = Type::Bool;
    v.m_int = value ? 1 : 0;
    return v;
}

std::string PlistValue::asString() const {
    switch (m_type) {
    case Type::String:
        return m_text;
    case Type::Integer:
        return std::to_string(m_int);
    case Type::Real:
        return shortestReal(m_real);
    case Type::Bool:
        return m_int ? "true" : "false";
    default:
        return std::string();
    }
}

long long PlistValue::asInt64() const {
    switch (m_type) {
    case Type::Integer:
    case Type::Bool:
        return m_int;
    case Type::Real:
        return clampToInt64(m_real);
    // "12abc" gives 12 from the integer reading alone. "3.7" and "1e3" stop at '.' and 'e', so
    // they are read again as reals and give 3 and 1000. Digits too large for long long make
    // from_chars fail, and the real reading then clamps them: "99999999999999999999" gives
    // LLONG_MAX.
    case Type::String: {
        // Whole integers keep their full precision; anything else goes through the real reading.
        long long whole = 0;
        const char* begin = m_text.c_str();
        // from_chars skips neither white space nor a leading '+', while strtod accepts both, so
        // they are stepped over here to keep the two readings alike.
        while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') {
            ++begin;
        }
        const char* end = m_text.c_str() + m_text.size();
        auto result = std::from_chars(*begin == '+' ? begin + 1 : begin, end, whole);
        if (result.ec == std::errc() &&
            (result.ptr == end || (*result.ptr != '.' && *result.ptr != 'e' && *result.ptr != 'E'))) {
            return whole;
        }
        double value = 0;
        return leadingNumber(m_text, value) ? clampToInt64(value) : 0;
    }
    default:
        return 0;
    }
}

int PlistValue::asInt() const {
    const long long value = asInt64();
    // Out-of-range values stick to the nearest limit rather than wrapping: 3000000000 becomes
    // 2147483647.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double PlistValue::asDouble() const {
    switch (m_type) {
    case Type::Integer:
    case Type::Bool:
        return static_cast<double>(m_int);
    case Type::Real:
        return m_real;
    case Type::String: {
        double value = 0;
        return leadingNumber(m_text, value) ? value : 0.0;
    }
    default:
        return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (m_type) {
    case Type::Integer:
    case Type::Bool:
        return m_int != 0;
    case Type::Real:
        return m_real != 0.0;
    case Type::String: {
        // The words are compared with the whole text; anything else counts by its leading number,
        // so "2" is true while "0", "no" and "" are false.
        const std::string lower = lowercase(m_text);
        if (lower == "true" || lower == "yes") {
            return true;
        }
        double value = 0;
        return leadingNumber(m_text, value) && value != 0.0;
    }
    default:
        return false;
    }
}

// The pointer leads into m_items, so adding a new key to this dictionary may reallocate the vector
// and leave it dangling. Replacing the value of an existing key keeps the address.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (m_type != Type::Dict) {
        return nullptr;
    }
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_items[it->second];
}

PlistValue* PlistValue::get(const std::string& key) {
    // Reuses the const lookup; casting const away is allowed because this overload is only called
    // on a non-const object.
    return const_cast<PlistValue*>(static_cast<const PlistValue*>(this)->get(key));
}

std::string PlistValue::getString(const std::string& key, const std::string& def) const {
    const PlistValue* v = get(key);
    // The default stands in for an absent key only. A present value of another kind is converted,
    // so a nested dictionary gives "" and not def.
    return v ? v->asString() : def;
}

int PlistValue::getInt(const std::string& key, int def) const {
    const PlistValue* v = get(key);
    return v ? v->asInt() : def;
}

float PlistValue::getFloat(const std::string& key, float def) const {
    const PlistValue* v = get(key);
    return v ? v->asFloat() : def;
}

bool PlistValue::getBool(const std::string& key, bool def) const {
    const PlistValue* v = get(key);
    return v ? v->asBool() : def;
}

const std::string& PlistValue::keyAt(size_t i) const {
    // m_keys is filled only by set() on a dictionary, so for an array every index falls through to
    // the empty string.
    return i < m_keys.size() ? m_keys[i] : emptyString();
}

// Keeps three members in step: m_keys[i] names m_items[i], and m_index maps that key to i. Code
// that adds, removes or reorders entries must update all of them. The returned reference lasts
// only until a later new key makes m_items grow.
PlistValue& PlistValue::set(const std::string& key, PlistValue value) {
    if (m_type != Type::Dict) {
        return *this;
    }
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_items[it->second] = std::move(value);
        return m_items[it->second];
    }
    // The size is taken before the push, so it is the position the new value is about to get: with
    // two entries present, the third is indexed as 2.
    m_index.emplace(key, m_items.size());
    m_keys.push_back(key);
    m_items.push_back(std::move(value));
    return m_items.back();
}

PlistValue& PlistValue::append(PlistValue value) {
    if (m_type != Type::Array) {
        return *this;
    }
    // Elements have no key, so m_keys and m_index stay empty. Growth may move the elements, so a
    // reference from an earlier append() must not be kept across this call.
    m_items.push_back(std::move(value));
    return m_items.back();
}

// ---- reading ----------------------------------------------------------------------------------------------

namespace {

const char* elementText(const TiXmlElement* element) {
    // GetText() returns null for an element without leading text, such as <string/>, and a
    // std::string must not be built from null.
    const char* text = element->GetText();
    return text ? text : "";
}

// The element's text without surrounding white space (numbers may be written with spaces around them).
std::string trimmedText(const TiXmlElement* element) {
    const std::string text = elementText(element);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    // Both positions are inclusive, hence the +1: for " 12 " first is 1, the last is 2, and two
    // characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Converts one value element; on failure sets error (the first problem found) and returns false.
bool readValue(const TiXmlElement* element, PlistValue& out, std::string& error, int depth) {
    // Each nested container costs one level of recursion, so this bounds the stack that a deeply
    // nested file can use. The top value has depth 0.
    if (depth > 256) {
        error = "nesting too deep";
        return false;
    }
    const std::string tag = element->ValueStr();
    if (tag == "dict") {
        out = PlistValue::makeDict();
        const TiXmlElement* child = element->FirstChildElement();
        // A dictionary is a flat run of siblings, key then value, so each round consumes two
        // elements. Stepping by elements passes over comments and stray text between them.
        while (child) {
            if (child->ValueStr() != "key") {
                error = "expected <key> in <dict>, found <" + child->ValueStr() + "> at line " +
                        std::to_string(child->Row());
                return false;
            }
            const std::string key = elementText(child);
            const TiXmlElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue value;
            if (!readValue(valueElement, value, error, depth + 1)) {
                // The inner call has already set error; every level returns at once, so the
                // message describes the first problem in document order.
                return false;
            }
            // A key that appears twice keeps its first position and takes the last value, because
            // set() replaces in place.
            out.set(key, std::move(value));
            child = valueElement->NextSiblingElement();
        }
        return true;
    }
    if (tag == "array") {
        out = PlistValue::makeArray();
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            PlistValue value;
            if (!readValue(child, value, error, depth + 1)) {
                return false;
            }
            out.append(std::move(value));
        }
        return true;
    }
    if (tag == "string" || tag == "date" || tag == "data") {
        // Dates and data are kept as their raw text, with no decoding, and lose their tag:
        // writePlist() writes them back as <string>.
        out = PlistValue::makeString(elementText(element));
        return true;
    }
    if (tag == "integer") {
        const std::string text = trimmedText(element);
        long long value = 0;
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        auto result = std::from_chars(*begin == '+' ? begin + 1 : begin, end, value);
        // Stricter than asInt64(): the whole trimmed text must be one integer that fits long long,
        // so "12.5", "12abc", an empty element and an overflowing number all fail the file.
        if (result.ec != std::errc() || result.ptr != end) {
            error = "bad <integer> \"" + text + "\" at line " + std::to_string(element->Row());
            return false;
        }
        out = PlistValue::makeInteger(value);
        return true;
    }
    if (tag == "real") {
        const std::string text = trimmedText(element);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Empty text needs its own test, since strtod then stops at the start, which is also the
        // end, and would look like a complete reading.
        if (text.empty() || end != text.c_str() + text.size()) {
            error = "bad <real> \"" + text + "\" at line " + std::to_string(element->Row());
            return false;
        }
        out = PlistValue::makeReal(value);
        return true;
    }
    if (tag == "true" || tag == "false") {
        out = PlistValue::makeBool(tag == "true");
        return true;
    }
    // A <key> where a value is expected, for instance inside an array, also ends here.
    error = "unknown element <" + tag + "> at line " + std::to_string(element->Row());
    return false;
}

} // namespace

std::unique_ptr<PlistValue> parsePlist(const std::string& xml, const std::string& nameForLog) {
    return parsePlist(xml.data(), xml.size(), nameForLog);
}

std::unique_ptr<PlistValue> parsePlist(const char* data, size_t size, const std::string& nameForLog) {
    // A property list is UTF-8 by definition; anything else (a cut-off character above all) is refused
    // before the parser sees it.
    const size_t bad = findInvalidUtf8(data, size);
    if (bad != std::string::npos) {
        log("Plist: cannot parse \"%s\": not UTF-8 text (a bad or cut-off character at byte %zu)",
            nameForLog.c_str(), bad);
        return nullptr;
    }
    TiXmlDocument document;
    std::string refusal;
    parseXmlText(document, data, size, TIXML_ENCODING_UTF8, &refusal);
    // A refusal reported by parseXmlText is checked before the document's own error state, and
    // returning here keeps the log to one line.
    if (!refusal.empty()) {
        log("Plist: cannot parse \"%s\": %s", nameForLog.c_str(), refusal.c_str());
        return nullptr;
    }
    if (document.Error()) {
        log("Plist: cannot parse \"%s\": %s (line %d)", nameForLog.c_str(), document.ErrorDesc(),
            document.ErrorRow());
        return nullptr;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        log("Plist: \"%s\" holds no element", nameForLog.c_str());
        return nullptr;
    }
    const TiXmlElement* top = root;
    // The <plist> wrapper is optional. When it is empty, top becomes null, which the next check
    // turns into a logged failure.
    if (root->ValueStr() == "plist") {
        top = root->FirstChildElement();
    }
    if (!top || top->ValueStr() != "dict") {
        log("Plist: \"%s\" is not a property list holding a dictionary", nameForLog.c_str());
        return nullptr;
    }
    auto value = std::make_unique<PlistValue>();
    std::string error;
    // On failure the partly filled tree is destroyed with the unique_ptr, so callers get a
    // complete value or null.
    if (!readValue(top, *value, error, 0)) {
        log("Plist: bad value in \"%s\": %s", nameForLog.c_str(), error.c_str());
        return nullptr;
    }
    return value;
}

namespace {

// The last small file loadPlist parsed: several loaders often read the same descriptor one after another
// (a sheet, then its frames' names), and a copy of the tree is far cheaper than a second parse. A hit needs
// the same path and the same text. A file that did not parse is kept only while nobody hears the log, so a
// repeated failure still writes its line whenever someone listens.
struct LastLoad {
    std::string path;
    std::string text;
    std::unique_ptr<PlistValue> value; ///< null: the text did not parse
    // Tells a remembered failure, whose value is null, from an entry that holds nothing.
    bool kept = false;
};

constexpr size_t kLastLoadLimit = 64 * 1024; ///< larger files (whole sprite sheets) are not kept

// One entry shared by all calls and used without a lock, so loadPlist() belongs on a single
// thread, as FileUtils does.
LastLoad& lastLoad() {
    static LastLoad last;
    return last;
}

} // namespace

std::unique_ptr<PlistValue> loadPlist(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    // A missing or refused name is logged by FileUtils, once per name (loaders may ask for it again and
    // again).
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        return nullptr;
    }
    // The file is read on every call and its text compared, so a hit saves the parse but not the
    // read, and a file changed on disk is noticed.
    std::string text = files.getStringFromFile(path);
    LastLoad& last = lastLoad();
    if (last.kept && last.path == path && last.text == text && (last.value || !isLogHeard())) {
        // The caller gets its own copy and may change it without altering the remembered tree.
        return last.value ? std::make_unique<PlistValue>(*last.value) : nullptr;
    }
    std::unique_ptr<PlistValue> value = parsePlist(text, name);
    // The old entry is dropped even when the new file is too large or otherwise not kept.
    last = LastLoad();
    if (text.size() <= kLastLoadLimit && (value || !isLogHeard())) {
        last.path = path;
        last.text = std::move(text);
        // Copied, not moved, because value itself is returned below.
        last.value = value ? std::make_unique<PlistValue>(*value) : nullptr;
        last.kept = true;
    }
    return value;
}

// ---- writing ----------------------------------------------------------------------------------------------

namespace {

// Appends the value and its children to out, one tab per level. The recursion has no depth limit
// of its own, and the parser refuses files nested deeper than 256.
void writeValue(const PlistValue& value, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent), '\t');
    switch (value.type()) {
    case PlistValue::Type::Dict:
        if (value.size() == 0) {
            out += pad + "<dict/>\n";
            return;
        }
        out += pad + "<dict>\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += pad + "\t<key>";
            // Keys and strings are free text, so characters special to XML must be escaped; number
            // text and the bool tags contain none.
            escapeXmlInto(value.keyAt(i), out);
            out += "</key>\n";
            writeValue(*value.at(i), indent + 1, out);
        }
        out += pad + "</dict>\n";
        return;
    case PlistValue::Type::Array:
        if (value.size() == 0) {
            out += pad + "<array/>\n";
            return;
        }
        out += pad + "<array>\n";
        for (size_t i = 0; i < value.size(); ++i) {
            writeValue(*value.at(i), indent + 1, out);
        }
        out += pad + "</array>\n";
        return;
    case PlistValue::Type::String:
        out += pad + "<string>";
        escapeXmlInto(value.asString(), out);
        out += "</string>\n";
        return;
    case PlistValue::Type::Integer:
        out += pad + "<integer>" + value.asString() + "</integer>\n";
        return;
    case PlistValue::Type::Real:
        // The shortest round-trip text means that a finite real read back has exactly the same
        // value.
        out += pad + "<real>" + value.asString() + "</real>\n";
        return;
    case PlistValue::Type::Bool:
        out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
        return;
    }
}

} // namespace

std::string writePlist(const PlistValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<plist version=\"1.0\">\n";
    writeValue(value, 0, out);
    out += "</plist>\n";
    return out;
}

// ---- brace strings ----------------------------------------------------------------------------------------

namespace {

// Reads "{n1,n2,...}" with exactly count numbers; nested braces are flattened ("{{1,2},{3,4}}" has 4 numbers,
// but only when the braces match the expected shape, checked by the callers' patterns).
bool readNumbers(const std::string& text, const char* shape, float* out, size_t count) {
    // shape: '{', '}', ',' and 'n' (a number); spaces are skipped anywhere.
    const char* p = text.c_str();
    size_t n = 0;
    auto skipSpaces = [&]() {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
        }
    };
    // Walks the shape and the text together: with "{n,n}", the text "{ 1, 2.5 }" matches '{',
    // stores 1, matches ',', stores 2.5 and matches '}'.
    for (const char* s = shape; *s; ++s) {
        skipSpaces();
        if (*s == 'n') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            // Infinity and NaN are refused although strtod reads them. The test of n keeps a shape
            // with more numbers than count from writing past out.
            if (end == p || n >= count || !std::isfinite(value)) {
                return false;
            }
            out[n++] = static_cast<float>(value);
            p = end;
        } else {
            // Text that ends early fails here too, since its terminator matches no shape
            // character, so p never moves past the end.
            if (*p != *s) {
                return false;
            }
            ++p;
        }
    }
    skipSpaces();
    // Anything after the closing brace is an error: "{1,2}x" is refused.
    return *p == '\0' && n == count;
}

} // namespace

bool parsePointString(const std::string& text, Vec2& out) {
    // readNumbers() may have stored some numbers before it fails, so it fills a local array and
    // out is assigned only after success.
    float v[2];
    if (!readNumbers(text, "{n,n}", v, 2)) {
        return false;
    }
    out = Vec2(v[0], v[1]);
    return true;
}

bool parseSizeString(const std::string& text, Size& out) {
    float v[2];
    if (!readNumbers(text, "{n,n}", v, 2)) {
        return false;
    }
    out = Size(v[0], v[1]);
    return true;
}

bool parseRectString(const std::string& text, Rect& out) {
    float v[4];
    // The nested braces are required: "{{1,2},{30,40}}" gives Rect(1, 2, 30, 40), while the flat
    // "{1,2,30,40}" is refused.
    if (!readNumbers(text, "{{n,n},{n,n}}", v, 4)) {
        return false;
    }
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseColorString(const std::string& text, Color4F& out) {
    float v[4];
    if (!readNumbers(text, "{n,n,n,n}", v, 4)) {
        return false;
    }
    // The components are passed on as written, without scaling or clamping, and all four must be
    // present: "{1,0.5,0}" fails at the missing comma.
    out = Color4F(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace engine
