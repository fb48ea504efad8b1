// Covers the launch of the whole game on a damaged or missing save: the fresh defaults, one log line, and the
// welcome screen. Run only these: game_tests --gtest_filter='RoadLaunch*'
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/script_run.h"

namespace {

// Hands out a path under the build tree with no database behind it. The files beside it go too,
// because SQLite could otherwise take a leftover -wal file for part of the next database of that
// name.
std::string tempPath(const std::string& name) {
    const std::string dir = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    return path;
}

// Counts matching lines, not matches: a line that holds the part twice still adds 1.
int linesContaining(const nlohmann::json& log, const std::string& part) {
    int n = 0;
    for (const auto& line : log) {
        n += line.get<std::string>().find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(RoadLaunch, ACorruptSaveIsSetAsideAndTheGameStartsFreshAtTheWelcomeScreen) {
    const std::string path = tempPath("road-corrupt.db");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script opens it.
    std::ofstream(path) << "this is not a database, only words where a save should be";
    const script_test::RunResult r = script_test::run("store " + path + "\nlaunch\nwait 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const nlohmann::json& d = r.dumps.at(0);
    EXPECT_EQ(d["scene"], "welcome");
    EXPECT_EQ(d["user"]["gold"], 0);
    EXPECT_EQ(d["settings"]["unlockedLevel"], 1);
    EXPECT_EQ(linesContaining(d["log"], "set aside"), 1) << d["log"].dump();
}

// Nothing is written at the path here, so tempPath's removal is what makes the save missing, even
// after an earlier run.
TEST(RoadLaunch, AMissingSaveGivesTheFreshDefaults) {
    const std::string path = tempPath("road-missing.db");
    const script_test::RunResult r = script_test::run("store " + path + "\nlaunch\nwait 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const nlohmann::json& d = r.dumps.at(0);
    EXPECT_EQ(d["scene"], "welcome");
    EXPECT_EQ(d["user"]["gold"], 0);
    EXPECT_EQ(d["settings"]["unlockedLevel"], 1);
}
