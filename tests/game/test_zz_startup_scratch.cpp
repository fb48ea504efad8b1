// scratch: runs the lifecycle scripts with the shell wired in (removed before hand-over)
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "headless/Hooks.h"
#include "engine/scene/Scene.h"
#include "headless/ScriptRunner.h"
#include "shell/AppDelegate.h"
#include "shell/SettingsJson.h"
// Wires the game's application, a settings section and scene names into the host hooks, then plays
// two lifecycle scripts through the headless runner. Hooks are filled in before the first run.
// Each script gets its own store file, and its output is printed before the exit code is checked.
TEST(ZZScratch, Scripts) {
    auto& h = gemwall::host::hooks();
    h.makeApplication = [] { return makeGameApplication(); };
    h.sections.emplace_back("settings", [](bool) { return settingsJson(); });
    h.sceneName = [](engine::Scene* s) { return s->getName(); };
    for (const char* name : {"lifecycle_background", "lifecycle_music_off"}) {
        std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/tests/scripts/" + name + ".txt");
        gemwall::host::RunnerOptions o;
        o.assetRoot = GEMWALL_ASSET_ROOT;
        o.echoLog = false;
        o.storePath = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp/" + name + ".db";
        // Clears the store left by an earlier run; a missing file is harmless because the result
        // is ignored.
        std::remove(o.storePath.c_str());
        std::ostringstream out, err;
        int rc = gemwall::host::runScript(in, name, o, out, err);
        std::cout << out.str() << err.str();
        EXPECT_EQ(rc, 0) << name;
    }
}
