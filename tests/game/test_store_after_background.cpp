// What the background handler leaves in the store file: read with a second connection while the run is still
// going, so that the store's own flush at shut-down cannot be what wrote it.
// Run only these: build/dev/bin/game_tests --gtest_filter='StoreAfterBackground*'
#include <gtest/gtest.h>

#include <cstdio>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "headless/Hooks.h"
#include "headless/ScriptRunner.h"

namespace {

// The value stored under `key` in the store file, read by a connection of its own; "" when absent.
std::string readStoreFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

TEST(StoreAfterBackground, TheBackgroundHandlerWritesTheUserDataToTheFile) {
    char folder[] = "/tmp/gemwall-store-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string store = std::string(folder) + "/store.db";
    std::string seenBefore;
    std::string seenAfter;
    // A test-only command that looks at the file from outside the running game.
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::hooks().commands["peek"] = [&](const gemwall::host::Args& args, std::string*) {
        (args.at(0) == "before" ? seenBefore : seenAfter) = readStoreFile(store, "MineraL1");
        return true;
    };
    gemwall::host::RunnerOptions options;
    options.assetRoot = GEMWALL_ASSET_ROOT;
    options.storePath = store;
    options.echoLog = false;
    std::istringstream script(
        "kv int user_gold 750\nlaunch\nwait 0.5\npeek before\nbackground\npeek after\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(gemwall::host::runScript(script, "test", options, out, err), 0) << err.str();
    gemwall::host::hooks().commands.erase("peek");

    EXPECT_EQ(seenBefore, "") << "the mineral flags are written by the save, not at launch";
    EXPECT_EQ(seenAfter, "0");
    EXPECT_EQ(readStoreFile(store, "user_gold"), "750");
    std::remove(store.c_str());
    std::remove((store + "-wal").c_str());
    std::remove((store + "-shm").c_str());
    rmdir(folder);
}

} // namespace
