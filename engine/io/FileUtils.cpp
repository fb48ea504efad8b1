// Asset lookup inside the roots, lexical confinement, and whole-file reads.
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Turns asset names into full paths and reads the files behind them. Lookups meet in resolve:
// confine rejects names whose normalised text leaves the roots, then candidates are tried on disk
// and the first regular file wins. Successful answers stay in m_resolved, which is emptied when
// the roots or search paths are set, since an old answer may no longer hold; failures are not
// kept. The readers share readWhole and differ in how they hand over the bytes. Roots must be set
// first, as without them every lookup fails.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Removes trailing slashes (but keeps a lone "/").
std::string trimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// Splits at slashes and keeps a stack of parts: "a//b/./../c" pushes a and b, pops b at "..", and
// gives "a/c". A ".." with nothing left to pop fails and leaves out untouched. An empty name
// succeeds with an empty result, so callers test for that themselves.
bool FileUtils::normaliseRelative(const std::string& name, std::string& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += '/';
        }
        out += parts[i];
    }
    return true;
}

void FileUtils::setAssetRoots(std::vector<std::string> roots) {
    m_assetRoots.clear();
    for (auto& root : roots) {
        if (root.empty() || root[0] != '/') {
            log("FileUtils: asset root \"%s\" is not an absolute folder; ignored", root.c_str());
            continue;
        }
        std::string normalised;
        normaliseRelative(root.substr(1), normalised); // ".." above "/" stays at "/"
        m_assetRoots.push_back(trimTrailingSlashes("/" + normalised));
    }
    m_resolved.clear();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_searchPaths.clear();
    for (auto& path : paths) {
        std::string normalised;
        // The leading slash must be tested first, because normaliseRelative drops empty parts and
        // would turn "/x" into an acceptable "x".
        if ((!path.empty() && path[0] == '/') || !normaliseRelative(path, normalised)) {
            log("FileUtils: search path \"%s\" leaves the asset roots; ignored", path.c_str());
            continue;
        }
        // A path such as "." normalises to nothing and needs no entry: resolve tries the bare root
        // anyway.
        if (!normalised.empty()) {
            m_searchPaths.push_back(normalised);
        }
    }
    m_resolved.clear();
}

bool FileUtils::confine(const std::string& name, std::string& out, bool& absolute) const {
    // An embedded NUL would end the path early at c_str(), so the file looked up would not be the
    // name checked here.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    absolute = name[0] == '/';
    if (!absolute) {
        // A name like "a/.." stays inside but names the root folder itself, hence the test for an
        // empty result.
        return normaliseRelative(name, out) && !out.empty();
    }
    // An absolute name is accepted only when its normalised form lies inside one of the roots.
    std::string normalised;
    // A ".." above "/" leaves normalised empty, so out becomes "/" and matches no root below.
    normaliseRelative(name.substr(1), normalised);
    out = "/" + normalised;
    for (const auto& root : m_assetRoots) {
        // The slash at the end keeps root "/data" from matching "/database/x".
        const std::string prefix = root == "/" ? root : root + "/";
        if (out.size() > prefix.size() && out.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

bool FileUtils::isNameConfined(const std::string& name) const {
    std::string out;
    bool absolute = false;
    return confine(name, out, absolute);
}

bool FileUtils::resolve(const std::string& name, std::string& full, bool logMissing) const {
    // The key is the name as passed, and only names that got through confine are ever stored. A
    // hit does not look at the disk again.
    auto cached = m_resolved.find(name);
    if (cached != m_resolved.end()) {
        full = cached->second;
        return true;
    }
    auto logOnce = [&](const char* what) {
        // The set is shared with readWhole, so a name is logged once whatever the reason.
        if (logMissing && m_loggedNames.insert(name).second) {
            log("FileUtils: %s: \"%s\"", what, name.c_str());
        }
    };
    std::string confined;
    bool absolute = false;
    if (!confine(name, confined, absolute)) {
        logOnce("refused a name that leaves the asset roots");
        return false;
    }
    if (absolute) {
        if (!isRegularFile(confined)) {
            logOnce("file not found");
            return false;
        }
        full = confined;
        m_resolved.emplace(name, full);
        return true;
    }
    // With roots /a and /b and search path hd, "x.png" is tried as /a/hd/x.png, /a/x.png,
    // /b/hd/x.png, /b/x.png: an earlier root wins even over a search path of a later one.
    for (const auto& root : m_assetRoots) {
        const std::string base = root == "/" ? "" : root;
        for (const auto& sub : m_searchPaths) {
            std::string candidate = base + "/" + sub + "/" + confined;
            if (isRegularFile(candidate)) {
                full = std::move(candidate);
                m_resolved.emplace(name, full);
                return true;
            }
        }
        std::string candidate = base + "/" + confined;
        if (isRegularFile(candidate)) {
            full = std::move(candidate);
            m_resolved.emplace(name, full);
            return true;
        }
    }
    logOnce("file not found");
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string full;
    return resolve(name, full, true) ? full : std::string();
}

// Logs nothing when the file is missing, but a hit fills the cache for a later read.
bool FileUtils::isFileExist(const std::string& name) const {
    std::string full;
    return resolve(name, full, false);
}

bool FileUtils::readWhole(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string full;
    if (!resolve(name, full, true)) {
        return false;
    }
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) {
        if (m_loggedNames.insert(name).second) {
            log("FileUtils: cannot open \"%s\": %s", full.c_str(), std::strerror(errno));
        }
        return false;
    }
    uint8_t chunk[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.insert(out.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        if (m_loggedNames.insert(name).second) {
            log("FileUtils: read error in \"%s\"", full.c_str());
        }
        out.clear();
        return false;
    }
    return true;
}

unsigned char* FileUtils::getFileData(const std::string& name, const char* /*mode*/,
                                      unsigned long* size) const {
    if (size) {
        *size = 0;
    }
    std::vector<uint8_t> data;
    if (!readWhole(name, data)) {
        return nullptr;
    }
    // One byte more than the file for a closing zero that size does not count: 3 bytes read give a
    // buffer of 4 and a size of 3. An empty file still gives a buffer, so null means failure. The
    // caller owns it and frees it with delete[].
    auto* buffer = new unsigned char[data.size() + 1];
    if (!data.empty()) {
        std::memcpy(buffer, data.data(), data.size());
    }
    buffer[data.size()] = 0;
    if (size) {
        *size = static_cast<unsigned long>(data.size());
    }
    return buffer;
}

// A failed read gives the same empty string as an empty file.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    readWhole(name, data);
    return std::string(data.begin(), data.end());
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    readWhole(name, data);
    return data;
}

std::string FileUtils::writableDir() const {
    if (!m_writableDir.empty()) {
        return m_writableDir;
    }
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec || temp.empty()) {
        temp = "/tmp";
    }
    temp = trimTrailingSlashes(temp);
    return temp.back() == '/' ? temp : temp + "/";
}

void FileUtils::setWritableDir(const std::string& dir) {
    m_writableDir = trimTrailingSlashes(dir);
    // After trimming, only "/" still ends in a slash. An empty dir stays empty, which makes
    // writableDir fall back to the temporary folder.
    if (!m_writableDir.empty() && m_writableDir.back() != '/') {
        m_writableDir += '/';
    }
}

// Needed when files move or vanish while the roots stay the same.
void FileUtils::purgeCachedEntries() {
    m_resolved.clear();
}

void FileUtils::resetForTests() {
    m_assetRoots.clear();
    m_searchPaths.clear();
    m_writableDir.clear();
    m_resolved.clear();
    m_loggedNames.clear();
}

} // namespace engine
