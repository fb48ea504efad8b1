// The headless script runner: the language's errors name their line, dumps carry the always-present keys,
// expect compares values, and time advances in whole frames.
// Run only these: build/dev/bin/game_tests --gtest_filter='ScriptRunner*'
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/UserDefault.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/scene/Scene.h"
#include "headless/Hooks.h"
#include "headless/ScriptRunner.h"
#include "support/script_run.h"
#include "support/temp_dir.h"
#include "ui/layer/BaseLayer.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

using script_test::Picture;
using script_test::readPng;
using script_test::run;
using script_test::RunResult;

// One row of the table of refused scripts. The status tells two failures apart: 2 for a line that
// cannot be read or run, 1 for an expect that does not hold. The message is a fragment, searched
// for anywhere in the error text.
struct ErrorCase {
    const char* script;  ///< the whole script
    int status;          ///< expected exit status
    const char* message; ///< expected in the error text, with the line number
};

TEST(ScriptRunner, EveryBadLineStopsTheRunNamingItsLine) {
    // The limits on wait and frames are the same length of time: 86400 seconds at 60 frames a
    // second are 5184000 frames. The rows use 86400.1 and 5184001, just past the limit, so a bound
    // that is off by one frame fails here.
    const ErrorCase cases[] = {
        {"frobnicate\n", 2, "test:1: unknown command 'frobnicate'"},
        {"# comment\n\nscene engine-demo\nwait soon\n", 2, "test:4: bad seconds: 'soon'"},
        {"scene engine-demo\nframes -3\n", 2, "test:2: bad frame count"},
        {"scene engine-demo\ntap 10\n", 2, "test:2: usage: tap X Y"},
        {"scene engine-demo\nkey home\n", 2, "test:2: key takes back, menu or escape"},
        {"scene engine-demo\nkv int a 1\n", 2, "test:2: 'kv' must come before launch or scene"},
        {"launch\nseed 1\n", 2, "test:2: 'seed' must come before launch or scene"},
        {"scene engine-demo\nclock 5\n", 2, "test:2: 'clock' must come before launch or scene"},
        {"clock -5\n", 2, "test:1: bad epoch: '-5'"},
        {"clock 9223372036854775807\nscene board 5\n", 2, "test:1: bad epoch: '9223372036854775807'"},
        {"store\n", 2, "test:1: usage: store FILE"},
        {"kv colour a 1\n", 2, "test:1: kv TYPE is bool, int, float or text"},
        {"kv int a one\n", 2, "test:1: bad kv int: 'one'"},
        {"dump\n", 2, "test:1: 'dump' needs launch or scene first"},
        {"scene nowhere\n", 2, "test:1: unknown scene 'nowhere'"},
        {"scene engine-demo extra\n", 2, "test:1: scene engine-demo: takes no arguments"},
        {"scene engine-demo\nscreenshot shot.jpg\n", 2, "test:2: screenshot: the file name must end in .png"},
        {"scene engine-demo\nexpect scene welcome\n", 1, "test:2: expect scene: got \"engine-demo\""},
        {"scene engine-demo\nexpect nothing.here 1\n", 1,
         "test:2: expect nothing.here: no value at 'nothing'"},
        // Numbers out of range: each refused with its line, none wrapped, saturated or run for hours.
        {"scene engine-demo\nwait 1e308\n", 2, "test:2: bad seconds: '1e308' (0 to 86400)"},
        {"scene engine-demo\nwait 1e9\n", 2, "test:2: bad seconds: '1e9'"},
        {"scene engine-demo\nwait 1e17\n", 2, "test:2: bad seconds: '1e17'"},
        {"scene engine-demo\nwait 86400.1\n", 2, "test:2: bad seconds"},
        {"scene engine-demo\nframes 18446744073709551616\n", 2, "test:2: bad frame count"},
        {"scene engine-demo\nframes 5184001\n", 2, "test:2: bad frame count: '5184001' (0 to 5184000)"},
        {"seed 99999999999999999999999\n", 2, "test:1: bad seed: '99999999999999999999999'"},
        {"kv int user_gold 99999999999\n", 2,
         "test:1: bad kv int: '99999999999' (-2147483648 to 2147483647)"},
        {"kv float user_score 1e39\n", 2, "test:1: bad kv float: '1e39'"},
        {"scene engine-demo\ntap 1e300 10\n", 2, "test:2: bad x: '1e300'"},
        {"scene engine-demo\nexpect log.99999999999999999999 1\n", 1,
         "test:2: expect log.99999999999999999999"},
        {"scene board 99999999999\n", 2, "test:1: scene board GEMKINDS [mineral]: GEMKINDS is 1 to 7"},
        {"scene sheets 99999999999999999999\n", 2, "test:1: scene sheets [PAGE]: bad page"},
        // An expected value that is not UTF-8 is reported with its bad bytes shown as U+FFFD.
        {"scene engine-demo\nexpect scene \xf6\n", 1,
         "test:2: expect scene: got \"engine-demo\", expected \"\xef\xbf\xbd\""},
    };
    for (const ErrorCase& c : cases) {
        // The script goes into the failure message, since the rows share the same expectations
        // below. These are EXPECTs, so one wrong row does not hide the ones after it.
        SCOPED_TRACE(c.script);
        const RunResult r = run(c.script);
        EXPECT_EQ(r.status, c.status);
        // A search rather than a comparison lets a row leave out the tail, as "test:2: bad frame
        // count" does with the range that follows it.
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
}

// The generators take a seed's low 32 bits: seeds that share them are one sequence, and a seed past 32 bits
// is taken on every processor, also where long has 32 bits.
TEST(ScriptRunner, ASeedIsItsLow32BitsOnEveryProcessor) {
    // Runs a script that holds nothing but the seed line, then draws from the engine's generator
    // in this same process. It relies on the generator keeping its state after the run returns.
    const auto firstDraw = [](const std::string& seed) {
        const RunResult r = run("seed " + seed + "\n");
        EXPECT_EQ(r.status, 0) << seed << ": " << r.errors;
        return engine::sys::lrand48();
    };
    const long five = firstDraw("5");
    EXPECT_EQ(firstDraw("4294967301"), five);  // 2^32 + 5
    EXPECT_EQ(firstDraw("-4294967291"), five); // -2^32 + 5
    // In two's complement the low 32 bits of -1 are all ones, which is 4294967295.
    EXPECT_EQ(firstDraw("-1"), firstDraw("4294967295"));
    // The equalities above would also hold if the seed were ignored, so a seed with other low bits
    // has to give another number.
    EXPECT_NE(firstDraw("6"), five);
}

// The virtual clock takes epochs up to the year 9999, or to the end of time_t where it has 32 bits.
TEST(ScriptRunner, AClockPastTheEndOfTimeTIsRefused) {
    // 4102444800 is past 2147483647, the last second a signed 32-bit time_t can hold, so the
    // result depends on the width of the type the test is built with.
    const RunResult r = run("clock 4102444800\nscene engine-demo\n"); // 2100-01-01
    if (sizeof(std::time_t) >= 8) {
        EXPECT_EQ(r.status, 0) << r.errors;
    } else {
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find("test:1: bad epoch: '4102444800'"), std::string::npos) << r.errors;
    }
}

// A scene whose building logs a line that is not UTF-8, as a name read from data or a library's message may
// be.
engine::Scene* sceneLoggingBadBytes(const gemwall::host::Args&, std::string*) {
    // None of these four bytes forms a valid sequence with the one after it, so each becomes its
    // own U+FFFD and the dump is expected to show four of them.
    engine::log("bad bytes: \xb9\xd6\xce\xef");
    engine::Scene* scene = engine::Scene::create();
    scene->setName("bad-bytes");
    return scene;
}

TEST(ScriptRunner, ADumpAfterALogLineThatIsNotUtf8ShowsTheBadBytesAsReplacementCharacters) {
    // The hook tables are shared by the whole process. They are filled first, then the test adds
    // its own scene beside the real ones.
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::hooks().scenes["bad-bytes"] =
        gemwall::host::SceneEntry{"bad-bytes", sceneLoggingBadBytes, false};
    const RunResult r = run("scene bad-bytes\ndump\n");
    // Removed before the first ASSERT, which would return from the test on failure and leave the
    // entry for later tests, among them the one that walks the whole scene table.
    gemwall::host::hooks().scenes.erase("bad-bytes");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["log"],
              nlohmann::json::array({"bad bytes: \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}));
}

// A doubtful key is only warned about: every row must still end with status 0. The rows cover a
// missing prefix, a wrong letter case, a missing underscore, a known key with the wrong type, and
// keys that must pass silently.
TEST(ScriptRunner, AKvKeyTheGameNeverReadsIsWrittenWithAWarningNamingTheClosestKey) {
    const struct {
        const char* line;    ///< the kv line
        const char* warning; ///< expected on the error stream ("" none)
    } cases[] = {
        {"kv int gold 250",
         "test:1: warning: the game does not read the key 'gold'; the closest key it reads is "
         "'user_gold'"},
        {"kv bool Mineral3 true", "the closest key it reads is 'MineraL3'"},
        {"kv int prop3 2", "the closest key it reads is 'prop_3'"},
        {"kv text user_gold 5", "test:1: warning: the game reads 'user_gold' as int, not text"},
        {"kv int user_gold 250", ""},
        {"kv int prop_4 2", ""},
        {"kv text 12 3", ""},
        {"kv text score7 900", ""},
        {"kv int fdafwqq 5", ""},
        {"kv int starnum12 2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult r = run(std::string(c.line) + "\nscene engine-demo\n");
        EXPECT_EQ(r.status, 0) << r.errors;
        // An empty warning needs its own branch, because searching for "" succeeds in any text.
        // Here the whole error stream must be empty.
        if (*c.warning == '\0') {
            EXPECT_EQ(r.errors, "");
        } else {
            EXPECT_NE(r.errors.find(c.warning), std::string::npos) << r.errors;
        }
    }
}

TEST(ScriptRunner, AnUnknownSceneListsOnlyTheScenesThatCanBeBuiltWithTheirArguments) {
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    // A scene that is known by name but has no factory, so it cannot be built and must not be
    // offered.
    gemwall::host::hooks().scenes["unbuilt-test"] = gemwall::host::SceneEntry{"unbuilt-test", nullptr};
    const RunResult r = run("scene nowhere\n");
    gemwall::host::hooks().scenes.erase("unbuilt-test");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.find("unbuilt-test"), std::string::npos) << r.errors;
    for (const auto& [name, entry] : gemwall::host::hooks().scenes) {
        // The table may hold other entries without a factory; those are passed over, as the list
        // is not expected to show them.
        if (entry.factory) {
            // The two leading spaces match the usage as an indented entry of the list, not as a
            // word elsewhere in the message.
            EXPECT_NE(r.errors.find("  " + entry.usage), std::string::npos) << name;
        }
    }
    EXPECT_NE(r.errors.find("board GEMKINDS [mineral]"), std::string::npos);
    EXPECT_NE(r.errors.find("number of gem kinds (1-7)"), std::string::npos);
    EXPECT_NE(r.errors.find("sheets [PAGE]"), std::string::npos);
}

TEST(ScriptRunner, ARunThatStopsOnAnErrorLeavesTheStoreAsItFoundIt) {
    test_support::TempDir folder("abandon");
    ASSERT_TRUE(folder.ok());
    const std::string store = folder.path().string() + "/store.db";
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    // A command standing in for play that changes the store without flushing it.
    gemwall::host::hooks().commands["set-unflushed"] = [](const gemwall::host::Args&, std::string*) {
        // The new value is set on the open store and not flushed, so whether it reaches the file
        // depends on how the run ends.
        engine::UserDefault::getInstance().setIntegerForKey("user_gold", 777);
        return true;
    };
    // Opens the file afresh after a run has ended, so it reads what was really saved. A missing
    // key gives -1, which differs from each value the test expects.
    auto stored = [&store](const char* key) {
        engine::UserDefault& kv = engine::UserDefault::getInstance();
        kv.open(store);
        const int value = kv.getIntegerForKey(key, -1);
        kv.close();
        return value;
    };
    // The bad line comes last on purpose: by then 5 has been written by the kv line and 777 set by
    // the command, and the stop has to keep the first and drop the second.
    const RunResult failed =
        run("store " + store +
            "\nkv int user_gold 5\nkv int gold 250\nscene engine-demo\nset-unflushed\nwait soon\n");
    EXPECT_EQ(failed.status, 2);
    // The kv lines were written at the start (a key the game never reads too); the later change was not.
    EXPECT_EQ(stored("user_gold"), 5);
    EXPECT_EQ(stored("gold"), 250);
    // The same file again, now holding 5 and with no kv line in the script, so 777 can only come
    // from the save at the end.
    const RunResult ok = run("store " + store + "\nscene engine-demo\nset-unflushed\n");
    EXPECT_EQ(ok.status, 0) << ok.errors;
    EXPECT_EQ(stored("user_gold"), 777) << "a run that ends well saves at its end";
    // Both runs need the command, so it is removed last. The checks after its registration are
    // EXPECTs, which do not return early, so this line is reached even when one fails.
    gemwall::host::hooks().commands.erase("set-unflushed");
}

TEST(ScriptRunner, ADumpHasTheAlwaysPresentKeysAndTimeInWholeFrames) {
    const RunResult r = run("scene engine-demo\nwait 0.5\ndump\nframes 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    for (const char* key : {"frame", "time", "scene", "paused", "popups", "log", "sounds", "host"}) {
        EXPECT_TRUE(r.dumps[0].contains(key)) << key;
    }
    // Half a second at 60 frames a second is 30 frames, so starting the scene adds none to the
    // count. Three more make 33, at 0.55 seconds.
    EXPECT_EQ(r.dumps[0]["frame"], 30);
    EXPECT_EQ(r.dumps[1]["frame"], 33);
    EXPECT_NEAR(r.dumps[1]["time"].get<double>(), 33.0 / 60, 1e-4);
    EXPECT_EQ(r.dumps[0]["scene"], "engine-demo");
    EXPECT_EQ(r.dumps[0]["paused"], false);
}

TEST(ScriptRunner, LogLinesAreReportedOnceByTheNextDump) {
    // The tap at (480, 240) hits the middle of the demo button. The expect reads the log without
    // using it up, as the dump after it still has the line. The tap at (10, 10) misses the button
    // and logs nothing, so a line in the second dump would be a repeat.
    const RunResult r = run("scene engine-demo\ntap 480 240\nexpect log.0 \"engine-demo: button tapped 1\"\n"
                            "dump\ntap 10 10\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["log"], nlohmann::json::array({"engine-demo: button tapped 1"}));
    EXPECT_EQ(r.dumps[1]["log"], nlohmann::json::array());
}

TEST(ScriptRunner, ADumpKeepsTheNewestTenThousandLinesAndCountsTheDropped) {
    // Each tap on the demo button writes one numbered line; 10,005 taps overflow the buffer by five.
    std::string script = "scene engine-demo\n";
    for (int i = 0; i < 10005; ++i) {
        script += "tap 480 240\n";
    }
    // After the first dump one more tap, the 10006th, shows that the log goes on from an emptied
    // buffer.
    script += "dump\ntap 480 240\ndump\n";
    const RunResult r = run(script);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    const nlohmann::json& full = r.dumps[0];
    // An ASSERT, because the lines below index up to 9999. The oldest lines are the ones dropped:
    // with 1 to 5 gone, the first one kept is number 6.
    ASSERT_EQ(full["log"].size(), 10000u);
    EXPECT_EQ(full["logDropped"], 5);
    EXPECT_EQ(full["log"][0], "engine-demo: button tapped 6");
    EXPECT_EQ(full["log"][9999], "engine-demo: button tapped 10005");
    // The next dump starts afresh: one line, nothing dropped.
    EXPECT_EQ(r.dumps[1]["log"], nlohmann::json::array({"engine-demo: button tapped 10006"}));
    // The key is left out when nothing was dropped, rather than given as 0.
    EXPECT_FALSE(r.dumps[1].contains("logDropped"));
}

TEST(ScriptRunner, ExpectReadsTextThatIsNotJsonAsAString) {
    // The bare word does not parse as JSON and is taken as a string; the quoted one parses to that
    // same string, so both forms match.
    EXPECT_EQ(run("scene engine-demo\nexpect scene engine-demo\nexpect scene \"engine-demo\"\n").status, 0);
    // Here 2 and false do parse, and are compared as a number and a boolean with the dump's own
    // typed values.
    EXPECT_EQ(run("scene engine-demo\nframes 2\nexpect frame 2\nexpect paused false\n").status, 0);
}

// Two popups stacked on a scene, the upper one hidden after a second.
class QuestionPopup : public BaseLayer {};
// Adds nothing to its base: the class name alone tells it from the other popup in the dump.
class AnswerPopup : public BaseLayer {};

TEST(ScriptRunner, TheDumpListsTheShownPopupsBottomFirst) {
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::hooks().scenes["popup-test"] =
        gemwall::host::SceneEntry{"popup-test",
                                  [](const gemwall::host::Args&, std::string*) -> engine::Scene* {
                                      engine::Scene* scene = engine::Scene::create();
                                      // The order of this list is the order of adding, so the
                                      // question lies below the answer. The casts give both
                                      // pointers one type, without which the braced list could not
                                      // be looped over.
                                      for (BaseLayer* popup : {static_cast<BaseLayer*>(new QuestionPopup),
                                                               static_cast<BaseLayer*>(new AnswerPopup)}) {
                                          // The popups are made with plain new, so init and
                                          // autorelease are called by hand before each is added to
                                          // the scene.
                                          popup->init();
                                          popup->autorelease();
                                          scene->addChild(popup);
                                      }
                                      return scene;
                                  },
                                  false};
    const RunResult r = run("scene popup-test\nexpect popups [\"QuestionPopup\", \"AnswerPopup\"]\n");
    gemwall::host::hooks().scenes.erase("popup-test");
    EXPECT_EQ(r.status, 0) << r.errors;
}

TEST(ScriptRunner, AScreenshotShowsTheRunningSceneAndChangesAsItMoves) {
    // Reading pixels needs a real GL context; on a machine without one the test is skipped rather
    // than failed.
    if (!engine::HeadlessGLContext::isAvailable()) {
        GTEST_SKIP() << "no headless GL context here";
    }
    test_support::TempDir folder("shot");
    ASSERT_TRUE(folder.ok());
    const std::string first = folder.path().string() + "/first.png";
    const std::string second = folder.path().string() + "/second.png";
    const RunResult r =
        run("scene engine-demo\nscreenshot " + first + "\nwait 0.5\nscreenshot " + second + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Picture a = readPng(first);
    const Picture b = readPng(second);
    // The size is asserted first, since the pixel positions below only make sense in a picture of
    // the full 960 x 640.
    ASSERT_EQ(a.width, 960);
    ASSERT_EQ(a.height, 640);
    // The red disc starts at (200, 460), the button covers (380..580, 200..280), the ground is dark blue.
    EXPECT_GT(a.at(200, 460)[0], 200);
    EXPECT_LT(a.at(200, 460)[1], 100);
    // (400, 210) lies just inside a corner of the button, and (20, 20) on bare ground, so the two
    // checks tell the button's strong blue from the dark background.
    EXPECT_GT(a.at(400, 210)[2], 180);
    EXPECT_LT(a.at(20, 20)[0], 60);
    // Half a second later the red disc has moved down.
    EXPECT_NE(a.rgba, b.rgba);
    // This point is 45 points from the disc's starting centre, on the side it moves away from, so
    // low red there fits a move down and not up.
    EXPECT_LT(b.at(200, 505)[0], 60);
}

} // namespace
