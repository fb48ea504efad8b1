// TempDir: a fresh folder under /tmp for one test, removed with everything in it when the test ends; and
// writeFile, which makes the folders a file needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

namespace fs = std::filesystem;

// Writes bytes to a file, creating its folders.
inline void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class TempDir {
public:
    // tag names the folder ("/tmp/gemwall-<tag>-XXXXXX") so a leftover one says which test made it.
    explicit TempDir(const std::string& tag) {
        std::string pattern = "/tmp/gemwall-" + tag + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder " << pattern;
            return;
        }
        m_path = pattern;
    }
    ~TempDir() {
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove_all(m_path, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; } ///< the folder, empty when it could not be made
    bool ok() const { return !m_path.empty(); }

private:
    fs::path m_path; ///< the folder
};

} // namespace test_support

// The engine tests' names for them.
namespace engine_test {
using test_support::TempDir;
using test_support::writeFile;
} // namespace engine_test
