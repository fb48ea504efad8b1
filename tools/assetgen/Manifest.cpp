// Reading the manifest: "KIND [CONTAINER] [+ image] | NAME | SIZE | LOOK" lines, '#' comments.
#include "Manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

// Looks only at the bare words after the painter; the painter itself, the key=value pairs and the
// caption are stored elsewhere.
bool Look::has(const std::string& w) const {
    for (const auto& x : words)
        if (x == w)
            return true;
    return false;
}

// Counts from the word after the painter: in "button red big", word 0 is "red".
std::string Look::word(size_t i, const std::string& fallback) const {
    return i < words.size() ? words[i] : fallback;
}

// The fallback is for an absent key only; a key written as "k=" returns its empty value.
std::string Look::get(const std::string& key, const std::string& fallback) const {
    const auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
}

// The number must use up the whole value: "3.5" is taken, while "12px" gives the fallback without
// an error.
float Look::num(const std::string& key, float fallback) const {
    const auto it = keys.find(key);
    if (it == keys.end())
        return fallback;
    char* end = nullptr;
    const float v = std::strtof(it->second.c_str(), &end);
    return (end && *end == '\0') ? v : fallback;
}

namespace {

// Also strips a carriage return, since the manifest is read in binary mode and may have Windows
// line ends.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A bar inside quotes is text, not a separator, so a caption may contain one. The quotes stay in
// the piece because parseLook needs them. Empty fields are kept, so the result has one piece more
// than there are separating bars.
std::vector<std::string> splitBar(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        if (c == '|' && !quoted) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(trim(cur));
    return parts;
}

// Sorts the tokens of a look: the first bare one is the painter, later ones are keys or words, and
// quoted text is the caption. For example, button red r=8 "Go" gives painter button, word red, key
// r with value 8, and caption Go.
bool parseLook(const std::string& s, Look& look, std::string& why) {
    size_t i = 0;
    bool first = true;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size())
            break;
        if (s[i] == '"') {
            // There is no escape for a quote inside a caption. If a look has several captions, the
            // last one wins.
            const size_t end = s.find('"', i + 1);
            if (end == std::string::npos) {
                why = "unterminated caption";
                return false;
            }
            look.caption = s.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t end = i;
        // A token runs to the next blank even if it contains a quote, so the value of a key cannot
        // hold spaces.
        while (end < s.size() && s[end] != ' ' && s[end] != '\t')
            ++end;
        const std::string tok = s.substr(i, end - i);
        i = end;
        if (first) {
            look.painter = tok;
            first = false;
            continue;
        }
        const auto eq = tok.find('=');
        // Splits at the first equals sign: "a=b=c" is key "a" with value "b=c". A token that
        // starts with the sign has no key and counts as a word.
        if (eq != std::string::npos && eq > 0)
            look.keys[tok.substr(0, eq)] = tok.substr(eq + 1);
        else
            look.words.push_back(tok);
    }
    if (look.painter.empty()) {
        why = "empty look";
        return false;
    }
    return true;
}

// Both sides must be whole numbers from 1 to 2048; in "72x72x1" the second part stops at its 'x'
// and is refused. The outputs are set even on failure, so use them only after true.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos)
        return false;
    char* e1 = nullptr;
    char* e2 = nullptr;
    const std::string a = s.substr(0, x), b = s.substr(x + 1);
    w = static_cast<int>(std::strtol(a.c_str(), &e1, 10));
    h = static_cast<int>(std::strtol(b.c_str(), &e2, 10));
    return !a.empty() && !b.empty() && *e1 == '\0' && *e2 == '\0' && w > 0 && h > 0 && w <= 2048 && h <= 2048;
}

// Only the first word counts: "16s loop" gives 16 and the rest is ignored.
bool parseSeconds(const std::string& s, float& seconds) {
    // "0.2s" or "16s loop"
    std::istringstream in(s);
    std::string first;
    in >> first;
    // At least one character must stand before the 's', so the number below is never empty.
    if (first.size() < 2 || first.back() != 's')
        return false;
    char* end = nullptr;
    const std::string num = first.substr(0, first.size() - 1);
    seconds = std::strtof(num.c_str(), &end);
    return *end == '\0' && seconds > 0 && seconds <= 120;
}

} // namespace

// Refuses names that could lead out of the root once joined to it. Any ".." part is refused, even
// in "a/../b", which would stay inside.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(name);
    std::string seg;
    while (std::getline(ss, seg, '/'))
        if (seg.empty() || seg == "." || seg == "..")
            return false;
    // getline yields no empty last part for "a/", so a trailing slash needs its own test.
    return name.back() != '/';
}

// Stops at the first bad line, which error names. Entries are appended to out, so those read
// before the failure remain in it.
bool parseManifest(const std::string& text, Manifest& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::set<std::string> seen;
    auto fail = [&](const std::string& why) {
        error = "manifest:" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number matches the one in an editor. generate
        // also uses it to tell the owners of a file apart.
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        const auto parts = splitBar(line);
        if (parts.size() != 4)
            return fail("expected 4 fields separated by '|', found " + std::to_string(parts.size()));
        Entry e;
        e.line = lineNo;
        std::istringstream head(parts[0]);
        std::string kind;
        head >> kind;
        if (kind == "sheet") {
            e.kind = Kind::Sheet;
            head >> e.container;
            // Seven characters mean at least one before ".plist", so the texture name derived from
            // the plist is never just an ending.
            if (e.container.size() < 7 || e.container.substr(e.container.size() - 6) != ".plist")
                return fail("a sheet entry names its sheet plist: 'sheet NAME.plist | ...'");
            if (!isSafeRelativeName(e.container))
                return fail("sheet name leaves the asset root: " + e.container);
            std::string plus, what;
            if (head >> plus) {
                if (plus != "+" || !(head >> what) || what != "image")
                    return fail("after the sheet name only '+ image' may follow");
                e.alsoImage = true;
            }
        } else if (kind == "image") {
            e.kind = Kind::Image;
        } else if (kind == "sound") {
            e.kind = Kind::Sound;
        } else if (kind == "music") {
            e.kind = Kind::Music;
        } else if (kind == "particle") {
            e.kind = Kind::Particle;
        } else if (kind == "charmap") {
            e.kind = Kind::Charmap;
        } else {
            return fail("unknown kind '" + kind + "' (sheet, image, sound, music, particle, charmap)");
        }
        std::string extra;
        if (e.kind != Kind::Sheet && (head >> extra))
            return fail("unexpected '" + extra + "' after the kind");
        e.name = parts[1];
        if (!isSafeRelativeName(e.name))
            return fail("name must be a relative path inside the asset root: '" + e.name + "'");
        if (e.kind == Kind::Sound || e.kind == Kind::Music) {
            if (!parseSeconds(parts[2], e.seconds))
                return fail("sound length must read like '0.3s' (at most 120 s): '" + parts[2] + "'");
            const bool mp3 = e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".mp3";
            const bool wav = e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".wav";
            if (!mp3 && !wav)
                return fail("sound names end in .wav or .mp3: '" + e.name + "'");
        } else {
            if (!parseSize(parts[2], e.width, e.height))
                return fail("size must read like '72x72' (1 to 2048): '" + parts[2] + "'");
            const bool plist = e.name.size() > 6 && e.name.substr(e.name.size() - 6) == ".plist";
            // Comparing the two truths covers both mistakes at once: a particle named "a.png" and
            // an image named "a.plist" are each refused.
            if ((e.kind == Kind::Particle || e.kind == Kind::Charmap) != plist)
                return fail("particle and character-map entries, and only they, name a .plist: '" + e.name +
                            "'");
        }
        std::string why;
        if (!parseLook(parts[3], e.look, why))
            return fail(why);
        // Frames are unique within their sheet and files within the root: "ui.plist#ok.png" and
        // "#ok.png" may both exist, and two sheets may each have a frame "ok.png".
        const std::string key = (e.kind == Kind::Sheet ? e.container + "#" : std::string("#")) + e.name;
        if (!seen.insert(key).second)
            return fail("duplicate name '" + e.name + "'");
        // A frame with '+ image' makes a file as well, so it also takes the plain file key and
        // clashes with an image entry of that name.
        if (e.kind == Kind::Sheet && e.alsoImage && !seen.insert("#" + e.name).second)
            return fail("duplicate file '" + e.name + "'");
        out.entries.push_back(std::move(e));
    }
    return true;
}

bool loadManifest(const std::string& path, Manifest& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the manifest " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseManifest(ss.str(), out, error);
}

} // namespace assetgen
