// Asset file access: asset roots, search paths inside them, confinement of every name to the roots,
// whole-file reads.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Resolves asset names inside the asset roots and reads whole files.
//
// A name is relative ("jmtheme.plist", "sounds/hit.mp3", "exit/bg (1).jpg"). For each root in order, each
// search path is tried first ("<root>/iphone/<name>"), then the root itself ("<root>/<name>"). The name is
// normalised lexically ("a/./b", "a/../b") before the lookup; a name whose normalised form leaves the root,
// or an absolute name that does not lie inside one of the roots, is refused with one log line naming it and
// is never read. An absolute name inside a root (such as a path this class returned) is accepted as it is.
// Main thread only.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Sets the asset roots (absolute folders, tried in order); clears the lookup cache.
    void setAssetRoots(std::vector<std::string> roots);
    const std::vector<std::string>& getAssetRoots() const { return m_assetRoots; }
    // Sets the sub-folders tried first inside each root ("iphone"); clears the lookup cache. A search path
    // that is absolute or leaves the root is dropped with a log line.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The absolute path of the first match, or "" when the file is missing or the name is refused.
    // A missing name is logged once per name.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const; // same lookup as fullPathForFilename, without logging
    // Whether the name stays inside the roots (lexical check only; says nothing about existence).
    bool isNameConfined(const std::string& name) const;

    // The whole file in a new[] buffer the caller delete[]s (one extra zero byte after the data, not counted
    // in *size); null and *size = 0 when missing, refused or unreadable. mode ("r", "rb") is accepted and
    // ignored: files are always read as bytes. size may be null.
    unsigned char* getFileData(const std::string& name, const char* mode, unsigned long* size) const;
    std::string getStringFromFile(const std::string& name) const;        // "" when missing
    std::vector<uint8_t> getDataFromFile(const std::string& name) const; // empty when missing

    // A folder the game may write to (ends with '/'); the host sets it, the default is the system temp
    // folder.
    std::string writableDir() const;
    void setWritableDir(const std::string& dir);

    // Forgets resolved paths (call after files are added or removed under the roots).
    void purgeCachedEntries();
    // Forgets roots, search paths, the cache and which names were already logged (tests).
    void resetForTests();

    // Lexical normalisation of a relative name: "." and empty segments removed, ".." folded. Returns false
    // when a
    // ".." would climb above the start. Exposed for tests and tools.
    static bool normaliseRelative(const std::string& name, std::string& out);

private:
    FileUtils() = default;
    // Normalises a name and checks it stays inside the roots: out is then relative (absolute == false) or an
    // absolute path inside a root. False when refused.
    bool confine(const std::string& name, std::string& out, bool& absolute) const;
    bool resolve(const std::string& name, std::string& full, bool logMissing) const;
    bool readWhole(const std::string& name, std::vector<uint8_t>& out) const;

    std::vector<std::string> m_assetRoots;                           ///< absolute, no trailing '/'
    std::vector<std::string> m_searchPaths;                          ///< normalised relative sub-folders
    std::string m_writableDir;                                       ///< "" until set: temp folder
    mutable std::unordered_map<std::string, std::string> m_resolved; ///< name -> full path of hits
    mutable std::set<std::string> m_loggedNames; ///< names already logged (missing or refused)
};

} // namespace engine
