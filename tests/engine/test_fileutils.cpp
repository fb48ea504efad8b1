// Asset lookup: search path order, confinement to the asset roots, whole-file reads and missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/fresh_engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine_test::LogCapture;
using engine_test::TempDir;
using engine_test::writeFile;

namespace {

// A temporary folder holding an asset root "root" (with an "iphone" sub-folder) and a secret file beside it.
class FileUtilsTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        m_tmp = std::make_unique<TempDir>("files");
        ASSERT_TRUE(m_tmp->ok());
        base = m_tmp->path();
        root = base / "root";
        writeFile(root / "a.txt", "root a");
        writeFile(root / "iphone" / "a.txt", "iphone a");
        writeFile(root / "only-root.txt", "only root");
        writeFile(root / "sub" / "b.txt", "sub b");
        writeFile(root / "exit" / "bg (1) x.jpg", "jpeg");
        writeFile(root / "sounds" / "hit.mp3", "mp3");
        writeFile(base / "secret.txt", "secret");
        files().setAssetRoots({root.string()});
        files().setSearchPaths({"iphone"});
    }
    void TearDown() override {
        FreshEngineTest::TearDown();
        m_tmp.reset();
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    std::unique_ptr<TempDir> m_tmp; // owns the temporary folder
    fs::path base;                  // the temporary folder
    fs::path root;                  // the asset root inside it
};

TEST_F(FileUtilsTest, ResolvesNamesInsideTheRootWithTheSearchPathFirst) {
    struct Case {
        std::string name;     // asked for
        std::string expected; // path below the root
    };
    const std::vector<Case> cases = {
        {"a.txt", "iphone/a.txt"},                  // the search path wins over the root
        {"only-root.txt", "only-root.txt"},         // then the root itself
        {"sub/b.txt", "sub/b.txt"},                 // sub-folders
        {"sub/../a.txt", "iphone/a.txt"},           // ".." that stays inside is folded first
        {"./sub//b.txt", "sub/b.txt"},              // "." and doubled slashes
        {"exit/bg (1) x.jpg", "exit/bg (1) x.jpg"}, // spaces and parentheses
        {"sounds/hit.mp3", "sounds/hit.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole string is compared, so the result must be in folded form. "sub/../a.txt"
        // becomes "a.txt" before the search path is put in front, which gives "iphone/a.txt" below
        // the root.
        EXPECT_EQ(files().fullPathForFilename(c.name), (root / c.expected).string());
        EXPECT_TRUE(files().isFileExist(c.name));
    }
}

TEST_F(FileUtilsTest, RefusesNamesThatLeaveTheRootsWithOneLogLineAndNeverReadsThem) {
    const std::vector<std::string> names = {
        "../secret.txt",
        "sub/../../secret.txt",
        "iphone/../../secret.txt",
        (base / "secret.txt").string(),        // absolute, outside the root
        (root / ".." / "secret.txt").string(), // absolute, climbs out of the root
        root.string() + "-other/a.txt",        // shares the root's prefix but is a sibling folder
        "/etc/hostname",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // A fresh capture for each name starts the count at zero. The four different calls below
        // all refuse the same name, yet together they may log only one line.
        LogCapture log;
        EXPECT_EQ(files().fullPathForFilename(name), "");
        // The non-zero start value proves that the failing call itself writes the zero.
        unsigned long size = 77;
        EXPECT_EQ(files().getFileData(name, "rb", &size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(files().getStringFromFile(name).empty());
        EXPECT_FALSE(files().isNameConfined(name));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
    }
}

TEST_F(FileUtilsTest, AcceptsAnAbsolutePathInsideARootSuchAsOneItReturned) {
    // A returned path can be passed back in as a name: being absolute, it is accepted because it
    // lies below a root.
    const std::string full = files().fullPathForFilename("sub/b.txt");
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(files().getStringFromFile(full), "sub b");
    EXPECT_EQ(files().fullPathForFilename(root.string() + "/sub/./b.txt"), full);
}

TEST_F(FileUtilsTest, TriesEachRootInOrderWithItsSearchPathsBeforeTheNext) {
    const fs::path second = base / "second";
    writeFile(second / "iphone" / "only-root.txt", "second iphone");
    writeFile(second / "fresh.txt", "second root");
    // The trailing slash on the second root must make no difference to the lookup. "fresh.txt" is
    // missed under the first root's "iphone", the first root and the second root's "iphone", and
    // is then found in the second root.
    files().setAssetRoots({root.string(), second.string() + "/"});
    EXPECT_EQ(files().getStringFromFile("only-root.txt"), "only root"); // the first root's root beats root 2
    EXPECT_EQ(files().getStringFromFile("fresh.txt"), "second root");
}

TEST_F(FileUtilsTest, MissingFileGivesNoBufferAndSizeZeroAndIsLoggedOncePerName) {
    LogCapture log;
    // Nine calls through three different methods ask for the same missing name, and the log must
    // still hold a single line for it afterwards.
    for (int i = 0; i < 3; ++i) {
        unsigned long size = 123;
        EXPECT_EQ(files().getFileData("nothing/here.png", "rb", &size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(files().fullPathForFilename("nothing/here.png"), "");
        EXPECT_TRUE(files().getDataFromFile("nothing/here.png").empty());
    }
    EXPECT_EQ(log.countContaining("nothing/here.png"), 1u);
    EXPECT_FALSE(files().isFileExist("other.png"));
    EXPECT_EQ(log.lines.size(), 1u) << "isFileExist does not log";
}

TEST_F(FileUtilsTest, ReadsBinaryDataExactlyWithATerminatorAfterIt) {
    // The data begins with a zero byte, so the length is given explicitly. Built from the bare
    // literal, the string would end there and be empty.
    const std::string bytes("\x00\x01\xff\r\n\x1a tail", 10);
    writeFile(root / "bin.dat", bytes);
    unsigned long size = 0;
    // Mode "r" must still give the raw bytes. "\r\n" and 0x1a are included because text mode
    // changes or stops at them on some platforms.
    unsigned char* data = files().getFileData("bin.dat", "r", &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    // This reads one byte past the reported size, so the buffer must be at least size + 1 bytes
    // long. The terminator is not counted in size.
    EXPECT_EQ(data[size], 0);
    // The caller owns the buffer and frees it with the array form of delete.
    delete[] data;

    writeFile(root / "empty.txt", "");
    data = files().getFileData("empty.txt", "rb", &size);
    // A null pointer means that the file is missing, so an empty file must be told apart by a real
    // buffer, which also has to be freed.
    ASSERT_NE(data, nullptr) << "an empty file exists: a buffer of size 0";
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST_F(FileUtilsTest, SeesFilesAddedAfterAMissAndForgetsLookupsWhenSearchPathsChange) {
    // A miss must not be remembered as final, because the same name has to be found as soon as the
    // file exists.
    EXPECT_FALSE(files().isFileExist("late.txt"));
    writeFile(root / "late.txt", "late");
    EXPECT_EQ(files().getStringFromFile("late.txt"), "late");

    EXPECT_EQ(files().getStringFromFile("a.txt"), "iphone a");
    // The lookup just above resolved "a.txt" to the copy under "iphone". If that result were kept,
    // the next read would still return "iphone a" although the search path is gone.
    files().setSearchPaths({});
    EXPECT_EQ(files().getStringFromFile("a.txt"), "root a");
}

TEST_F(FileUtilsTest, DropsSearchPathsThatLeaveTheRoot) {
    // This file is the trap: with ".." kept as the first search path, "a.txt" would resolve to it
    // and read "outside a".
    writeFile(base / "a.txt", "outside a");
    LogCapture log;
    files().setSearchPaths({"..", "/tmp", "iphone"});
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{"iphone"});
    // One line for each of the two dropped entries, ".." and "/tmp".
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(files().getStringFromFile("a.txt"), "iphone a");
}

TEST(FileUtilsNormalise, FoldsDotsAndRefusesClimbingAboveTheStart) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    };
    // Each ".." takes away one folder already passed. In "a/../../b" the first one uses up "a" and
    // the second has nothing left, so the name is refused, while "a/.." ends exactly at the start
    // and gives an empty path. Three dots are an ordinary folder name.
    const Case cases[] = {
        {"a/b/../c", true, "a/c"}, {"a/./b/", true, "a/b"},  {"a/..", true, ""},
        {"..", false, ""},         {"a/../../b", false, ""}, {"a/.../b", true, "a/.../b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        EXPECT_EQ(FileUtils::normaliseRelative(c.in, out), c.ok);
        // The output is compared only on success. For a refused name its content is left open, and
        // the empty text in those rows is just a filler.
        if (c.ok) {
            EXPECT_EQ(out, c.out);
        }
    }
}

} // namespace
