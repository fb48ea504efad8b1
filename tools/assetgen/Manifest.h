// The asset manifest: one generated picture, frame, particle file, character map or sound a line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// How an asset looks or sounds: the painter's (or synthesizer's) name and its arguments.
struct Look {
    std::string painter;                     ///< first word: which drawing or sound recipe
    std::vector<std::string> words;          ///< the other bare words, in order
    std::map<std::string, std::string> keys; ///< key=value arguments
    std::string caption;                     ///< text in double quotes, if any

    bool has(const std::string& word) const;                            // a bare word is present
    std::string word(size_t i, const std::string& fallback = "") const; // i-th bare word
    std::string get(const std::string& key, const std::string& fallback = "") const;
    float num(const std::string& key, float fallback) const; // key=value read as a number
};

enum class Kind {
    Sheet,    ///< a frame of a sprite sheet (container: the sheet's plist)
    Image,    ///< a standalone picture file
    Sound,    ///< a sound effect (WAV, or MP3 through lame)
    Music,    ///< a looping music track
    Particle, ///< a particle-system plist and its texture
    Charmap,  ///< a character-map plist and its glyph strip
};

struct Entry {
    Kind kind = Kind::Image; ///< what is generated
    std::string container;   ///< sheet plist name for Kind::Sheet
    bool alsoImage = false;  ///< a sheet frame also written as a standalone picture file
    std::string name;        ///< frame or file name (relative to the asset root)
    int width = 0;           ///< picture size in points (= pixels)
    int height = 0;          ///< picture size in points (= pixels)
    float seconds = 0;       ///< sound length
    Look look;               ///< how it looks or sounds
    int line = 0;            ///< line in the manifest, for messages
};

struct Manifest {
    std::vector<Entry> entries; ///< in file order
};

// Parses manifest text; false with a message "manifest:LINE: what is wrong" on the first bad line.
bool parseManifest(const std::string& text, Manifest& out, std::string& error);
bool loadManifest(const std::string& path, Manifest& out, std::string& error);

// True when a relative name stays inside the folder it is resolved in (no absolute path, no "..", no "\").
bool isSafeRelativeName(const std::string& name);

} // namespace assetgen
