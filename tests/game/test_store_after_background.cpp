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
#include "support/store_file.h"
#include "support/temp_dir.h"

namespace {

using test_support::readStoreFile;

TEST(StoreAfterBackground, TheBackgroundHandlerWritesTheUserDataToTheFile) {
    test_support::TempDir folder("store");
    ASSERT_TRUE(folder.ok());
    const std::string store = folder.path().string() + "/store.db";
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
}

} // namespace
