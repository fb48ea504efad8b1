// Covers replays: a game played on a stand-in for the desktop (the desktop's fixed ticks from uneven real
// time, input handed over between ticks, a store file, a seed and a clock of its own) is recorded, and the
// recorded script run through the runner ends in the same state; plus the recorder's lines for stored values
// and the runner's zone and cancel commands. Run only these:
// build/dev/bin/game_tests --gtest_filter='Replay*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/host/HostBridge.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/FramePacer.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"
#include "headless/ReplayRecorder.h"
#include "support/script_run.h"

namespace {

using gemwall::host::HostInput;
using gemwall::host::ReplayRecorder;
using gemwall::host::ReplayStart;
using nlohmann::json;
using Kind = HostInput::Kind;
using StoredValue = engine::UserDefault::StoredValue;
using ValueType = engine::UserDefault::ValueType;

constexpr double kTick = 1.0 / 60;

// One input and the real time (seconds since the start) at which the player gave it.
struct TimedInput {
    double at;       ///< real seconds since the start
    HostInput input; ///< what the player did
};

// A game played on the stand-in desktop.
struct DesktopGame {
    std::vector<std::string> scene; ///< start scene and arguments; empty: launch
    std::vector<StoredValue> store; ///< the player's store file before the game
    std::vector<TimedInput> inputs; ///< in time order
    double seconds = 0;             ///< real seconds played
    long seed = 0;                  ///< the start time's seed
    long long epoch = 0;            ///< the start time
    long zoneOffset = 0;            ///< the machine's offset from UTC
};

// What the stand-in desktop leaves: the recorded script and the state the game ended in, in the shape of the
// runner's dump.
struct Played {
    std::string script; ///< the recording
    json last;          ///< the final state
};

// Real seconds between two frames of the stand-in window: a steady display, late frames, a frame faster
// than the tick (no tick) and a stall past the catch-up bound (ticks dropped).
const double kFrameGaps[] = {1.0 / 60, 1.0 / 60, 1.0 / 120, 1.0 / 60, 1.0 / 40, 1.0 / 60, 0.2, 1.0 / 60};

std::string storePath(const std::string& name) {
    const std::string dir = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/replay-" + name + ".db";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    return path;
}

void writeStore(const std::string& path, const std::vector<StoredValue>& values) {
    auto& store = engine::UserDefault::getInstance();
    store.resetForTests();
    ASSERT_TRUE(store.open(path));
    for (const auto& v : values) {
        switch (v.type) {
        case ValueType::Bool:
            store.setBoolForKey(v.key, v.text == "1");
            break;
        case ValueType::Integer:
            store.setIntegerForKey(v.key, std::stoi(v.text));
            break;
        case ValueType::Float:
            store.setFloatForKey(v.key, std::stof(v.text));
            break;
        case ValueType::String:
            store.setStringForKey(v.key, v.text);
            break;
        }
    }
    ASSERT_TRUE(store.flush());
    store.close();
    store.resetForTests();
}

void inspect() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene && gemwall::host::hooks().inspect) {
        gemwall::host::hooks().inspect(scene);
    }
}

// The state as the runner's dump shows it.
json currentState(const std::vector<std::string>& log) {
    using gemwall::host::hooks;
    inspect();
    auto& director = engine::Director::getInstance();
    json j;
    j["frame"] = director.getFrameCount();
    j["time"] = director.getTotalTime();
    engine::Scene* scene = director.getRunningScene();
    j["scene"] = scene && hooks().sceneName ? json(hooks().sceneName(scene)) : json(nullptr);
    j["paused"] = director.isPaused();
    j["popups"] = scene && hooks().popups ? json(hooks().popups(scene)) : json::array();
    j["log"] = log;
    j["sounds"] = engine::SimpleAudio::getInstance().takeJournal();
    j["host"] = engine::HostBridge::getInstance().takeJournal();
    for (const auto& section : hooks().sections) {
        json value = section.second(true);
        if (!value.is_null()) {
            j[section.first] = std::move(value);
        }
    }
    return j;
}

// Plays the game the way the desktop host does (its start-up, its tick accumulator, input handed to the game
// and the recorder before a frame's ticks, nothing run in the background) and records it.
Played playOnDesktop(const DesktopGame& game, const std::string& name) {
    Played played;
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    const std::string path = storePath(name);
    writeStore(path, game.store);

    std::vector<std::string> log;
    engine::setLogEcho(false);
    const int listener = engine::addLogListener([&log](const std::string& line) { log.push_back(line); });
    gemwall::host::EngineSetup setup;
    setup.assetRoot = GEMWALL_ASSET_ROOT;
    setup.storePath = path;
    setup.headless = true;
    gemwall::host::setupEngine(setup);
    engine::sys::fixRandom(game.seed);
    engine::sys::followTicks(static_cast<std::time_t>(game.epoch));
    engine::sys::fixZone(game.zoneOffset);

    std::ostringstream script;
    ReplayRecorder recorder(script);
    ReplayStart start;
    start.seed = game.seed;
    start.epoch = game.epoch;
    start.zoneOffset = game.zoneOffset;
    start.scene = game.scene;
    auto& director = engine::Director::getInstance();
    recorder.begin(start, engine::UserDefault::getInstance().values(), director.getFrameCount());

    std::unique_ptr<engine::Application> app(gemwall::host::hooks().makeApplication());
    if (game.scene.empty()) {
        EXPECT_TRUE(app->onLaunched());
    } else {
        std::string error;
        engine::Scene* scene = gemwall::host::buildNamedScene(game.scene, &error);
        EXPECT_NE(scene, nullptr) << error;
        director.runWithScene(scene);
    }

    engine::TickAccumulator ticks(kTick, 5);
    bool inBackground = false;
    size_t next = 0;
    double now = 0;
    for (size_t frame = 0; now < game.seconds; ++frame) {
        now += kFrameGaps[frame % std::size(kFrameGaps)];
        // The events that came since the last frame, handed over before its ticks.
        for (; next < game.inputs.size() && game.inputs[next].at <= now; ++next) {
            const HostInput& input = game.inputs[next].input;
            inspect(); // the runner readies the scene before every command
            gemwall::host::applyHostInput(input, app.get());
            recorder.input(input, director.getFrameCount());
            if (input.kind == Kind::Background) {
                inBackground = true;
            } else if (input.kind == Kind::Foreground) {
                inBackground = false;
                ticks.reset();
            }
        }
        if (inBackground) {
            continue;
        }
        const int due = ticks.advance(kFrameGaps[frame % std::size(kFrameGaps)]);
        for (int i = 0; i < due; ++i) {
            inspect(); // and before every frame
            director.runTicks(1, static_cast<float>(kTick));
        }
    }
    recorder.finish(director.getFrameCount());
    EXPECT_FALSE(recorder.failed());
    played.last = currentState(log);
    played.script = script.str();

    engine::removeLogListener(listener);
    app.reset();
    gemwall::host::shutdownEngine();
    engine::UserDefault::getInstance().resetForTests();
    engine::sys::useSystem();
    return played;
}

// Where the store lives differs by host (the player's file on the desktop, memory in the replay): the
// store's own notices, the recorder's and whether a save reached the disk are left out; the rest of the log
// must be the same.
json withoutStoreNotices(json state) {
    const std::string save = "application in background: user data ";
    json kept = json::array();
    for (const auto& line : state["log"]) {
        const std::string text = line.get<std::string>();
        if (text.rfind(save, 0) == 0) {
            kept.push_back(save + "...");
        } else if (text.rfind("UserDefault:", 0) != 0 && text.rfind("replay:", 0) != 0) {
            kept.push_back(text);
        }
    }
    state["log"] = kept;
    return state;
}

HostInput touch(Kind kind, float x, float y) {
    return HostInput{kind, engine::Vec2(x, y)};
}

HostInput key(Kind kind) {
    return HostInput{kind, engine::Vec2()};
}

// A drag from a board cell toward its right-hand or upper neighbour, with a few moves on the way; cells are
// 72 points apart from (441, 66), row 0 at the bottom.
void swipe(std::vector<TimedInput>& inputs, double at, int row, int column, bool right) {
    const float x = 441.0f + 72.0f * static_cast<float>(column) + 0.25f;
    const float y = 66.0f + 72.0f * static_cast<float>(row) - 0.5f;
    const float dx = right ? 72.0f : 0.0f;
    const float dy = right ? 0.0f : 72.0f;
    inputs.push_back({at, touch(Kind::Down, x, y)});
    inputs.push_back({at + 0.01, touch(Kind::Move, x + dx / 3.0f, y + dy / 3.0f)});
    inputs.push_back({at + 0.02, touch(Kind::Move, x + dx * 2.0f / 3.0f, y + dy * 2.0f / 3.0f)});
    inputs.push_back({at + 0.05, touch(Kind::Up, x + dx, y + dy)});
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

bool hasLine(const std::string& text, const std::string& wanted) {
    for (const auto& line : lines(text)) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

// Plays the game, replays its recording and checks that both end alike; returns the replay's final dump.
json replayMatches(const DesktopGame& game, const std::string& name, std::string* scriptOut = nullptr) {
    const Played played = playOnDesktop(game, name);
    if (scriptOut) {
        *scriptOut = played.script;
    }
    for (const auto& line : lines(played.script)) {
        EXPECT_NE(line.rfind("store", 0), 0u) << "a replay never names the player's store file";
    }
    const script_test::RunResult replay = script_test::run(played.script);
    EXPECT_EQ(replay.status, 0) << replay.errors << "\n" << played.script;
    if (replay.dumps.empty()) {
        ADD_FAILURE() << "the replay printed no dump";
        return json();
    }
    EXPECT_EQ(replay.dumps.size(), 1u);
    const json& last = replay.dumps.back();
    EXPECT_EQ(withoutStoreNotices(last), withoutStoreNotices(played.last))
        << "differences: " << json::diff(withoutStoreNotices(played.last), withoutStoreNotices(last)).dump()
        << "\nrecording:\n"
        << played.script;
    return last;
}

TEST(Replay, AFightPlayedWithDragsPauseAndMinimiseReplaysToTheSameState) {
    DesktopGame game;
    game.scene = {"fight", "3"};
    game.seed = 1798101841;
    game.epoch = 1798101841;
    game.zoneOffset = 19800; // +05:30
    // The player's store: gold and props the fight shows, a best score, a sound switch, stars as text, and
    // a note of the player's own with inner blanks.
    game.store = {
        {"user_gold", ValueType::Integer, "1234"},
        {"prop_2", ValueType::Integer, "3"},
        {"highest_score", ValueType::Float, "1520.5"},
        {"effect", ValueType::Bool, "1"},
        {"1", ValueType::String, "3"},
        {"note", ValueType::String, "two  words\tand a tab"},
        {"bad key", ValueType::Integer, "7"},
    };
    // Drags over the board while the first wave comes; the back key (nothing in a fight); the menu key
    // pauses and the popup's resume button goes on; the window is minimised in the middle of a drag and
    // restored, which pauses the fight, and resumed; more drags.
    double at = 4.6;
    for (int i = 0; i < 14; ++i, at += 0.7) {
        swipe(game.inputs, at, i % 7, (i * 5) % 5, i % 3 != 0);
    }
    game.inputs.push_back({at, key(Kind::Back)});
    game.inputs.push_back({at + 0.3, key(Kind::Menu)});
    game.inputs.push_back({at + 1.0, touch(Kind::Down, 610.0f, 290.0f)});
    game.inputs.push_back({at + 1.1, touch(Kind::Up, 610.0f, 290.0f)});
    at += 1.5;
    game.inputs.push_back({at, touch(Kind::Down, 513.0f, 210.0f)});
    game.inputs.push_back({at + 0.02, touch(Kind::Move, 540.0f, 210.0f)});
    game.inputs.push_back({at + 0.03, key(Kind::Cancel)});
    game.inputs.push_back({at + 0.03, key(Kind::Background)});
    game.inputs.push_back({at + 3.0, key(Kind::Foreground)});
    // Going to the background paused the fight: resume.
    game.inputs.push_back({at + 3.5, touch(Kind::Down, 610.0f, 290.0f)});
    game.inputs.push_back({at + 3.6, touch(Kind::Up, 610.0f, 290.0f)});
    at += 4.0;
    for (int i = 0; i < 10; ++i, at += 0.7) {
        swipe(game.inputs, at, (i * 3) % 7, i % 5, i % 2 == 0);
    }
    game.seconds = at + 2.0;

    std::string script;
    const json last = replayMatches(game, "fight", &script);
    ASSERT_TRUE(last.contains("fight")) << last.dump();
    // The game did react: drags removed gems and scored, the monsters came.
    EXPECT_GT(last["fight"]["score"].get<double>(), 0.0) << script;
    EXPECT_GT(last["fight"]["wave"].get<int>(), 0);
    EXPECT_EQ(last["fight"]["paused"], false);
    // The start as the desktop had it, and every kind of input in the script.
    for (const char* wanted : {"seed 1798101841", "clock 1798101841", "zone 19800", "scene fight 3",
                               "kv int user_gold 1234", "kv float highest_score 1520.5",
                               "kv bool effect true", "kv text 1 3", "kv text note two  words\tand a tab",
                               "key menu", "key back", "cancel", "background", "foreground", "dump"}) {
        EXPECT_TRUE(hasLine(script, wanted)) << wanted << "\n" << script;
    }
    // The key the script cannot hold is left out, and the script says so.
    EXPECT_EQ(script.find("bad key"), std::string::npos);
    EXPECT_TRUE(hasLine(script, "# 1 stored value(s) left out: the replay may differ")) << script;
    // Ticks dropped by stalls and ticks not run in the background are not in the script either: the frame
    // count of the replay is the desktop's.
    long long frames = 0;
    for (const auto& line : lines(script)) {
        if (line.rfind("frames ", 0) == 0) {
            frames += std::stoll(line.substr(7));
        }
    }
    EXPECT_EQ(last["frame"].get<long long>(), frames);
}

TEST(Replay, AGameFromLaunchThroughTheScreensReplaysToTheSameState) {
    // The road: welcome, the theme selection, the hub (no daily reward: the stored one is not a day old),
    // level 1's fight and a few drags, the clock in a zone east of UTC.
    DesktopGame game;
    game.seed = 42;
    game.epoch = 1767220000; // 2025-12-31 22:26 UTC, 2026-01-01 00:26 in the zone below
    game.zoneOffset = 7200;
    game.store = {{"user_gold", ValueType::Integer, "10"}, {"reward_time", ValueType::Integer, "1767139200"}};
    game.inputs = {{0.6, touch(Kind::Down, 480, 300)}, {0.7, touch(Kind::Up, 480, 300)},
                   {2.0, touch(Kind::Down, 480, 310)}, {2.1, touch(Kind::Up, 480, 310)},
                   {3.5, touch(Kind::Down, 190, 405)}, {3.6, touch(Kind::Up, 190, 405)}};
    double at = 9.0;
    for (int i = 0; i < 6; ++i, at += 0.8) {
        swipe(game.inputs, at, 1 + i % 5, i % 5, i % 2 == 1);
    }
    game.seconds = at + 1.0;
    const json last = replayMatches(game, "road");
    EXPECT_EQ(last["scene"], "fight") << last.dump();
}

TEST(Replay, StoredValuesBecomeKvLinesOnlyWhenTheScriptGivesThemBackExactly) {
    struct Case {
        StoredValue value; ///< as the store holds it
        const char* line;  ///< the kv line, "" when left out
    };
    const Case cases[] = {
        {{"effect", ValueType::Bool, "1"}, "kv bool effect true"},
        {{"bg", ValueType::Bool, "0"}, "kv bool bg false"},
        {{"bg2", ValueType::Bool, "yes"}, ""},
        {{"gold", ValueType::Integer, "-2147483648"}, "kv int gold -2147483648"},
        {{"gold2", ValueType::Integer, "2147483648"}, ""}, // past int: strtol would not give it back
        {{"gold3", ValueType::Integer, "007"}, ""},        // another writer's shape
        {{"score", ValueType::Float, "0.1"}, "kv float score 0.1"},
        {{"score2", ValueType::Float, "1e+30"}, "kv float score2 1e+30"},
        {{"score3", ValueType::Float, "0.10000000000000001"}, ""},
        {{"score4", ValueType::Float, "inf"}, ""},
        {{"name", ValueType::String, "a b  c"}, "kv text name a b  c"},
        {{"name2", ValueType::String, "12"}, "kv text name2 12"},
        {{"name3", ValueType::String, ""}, ""},
        {{"name4", ValueType::String, " lead"}, ""},
        {{"name5", ValueType::String, "trail\t"}, ""},
        {{"name6", ValueType::String, "a#b"}, ""},
        {{"name7", ValueType::String, "two\nlines"}, ""},
        {{"name8", ValueType::String, "cr\rinside"}, ""},
        {{"", ValueType::Integer, "1"}, ""},
        {{"with space", ValueType::Integer, "1"}, ""},
        {{"hash#key", ValueType::Integer, "1"}, ""},
    };
    std::string script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.key + " = " + c.value.text);
        EXPECT_EQ(gemwall::host::replayStoreLine(c.value), c.line);
        if (*c.line) {
            script += std::string(c.line) + "\n";
        }
    }
    // Every line written reads back through the runner to the same type and text.
    engine::UserDefault::getInstance().resetForTests();
    const script_test::RunResult r = script_test::run(script + "scene engine-demo\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<StoredValue> stored = engine::UserDefault::getInstance().values();
    for (const Case& c : cases) {
        if (!*c.line) {
            continue;
        }
        SCOPED_TRACE(c.line);
        bool found = false;
        for (const auto& v : stored) {
            found = found || (v.key == c.value.key && v.type == c.value.type && v.text == c.value.text);
        }
        EXPECT_TRUE(found);
    }
    engine::UserDefault::getInstance().resetForTests();
}

TEST(Replay, TheRecorderWritesFramesBetweenInputsAndNothingAfterTheEnd) {
    std::ostringstream out;
    ReplayRecorder recorder(out);
    recorder.input(touch(Kind::Down, 1, 2), 5); // before begin: nothing
    ReplayStart start;
    start.seed = 7;
    start.epoch = 100;
    start.zoneOffset = -3600;
    recorder.begin(start, {}, 10);
    recorder.input(touch(Kind::Down, 100.5f, 200.25f), 10);
    recorder.input(touch(Kind::Move, 0.1f, 639.999f), 10);
    recorder.input(touch(Kind::Up, 0.1f, 639.999f), 13);
    recorder.input(key(Kind::Back), 20);
    recorder.finish(21);
    recorder.finish(30);
    recorder.input(key(Kind::Menu), 40);
    const std::vector<std::string> expected = {"seed 7",
                                               "clock 100",
                                               "zone -3600",
                                               "launch",
                                               "down 100.5 200.25",
                                               "move 0.100000001 639.999023",
                                               "frames 3",
                                               "up 0.100000001 639.999023",
                                               "frames 7",
                                               "key back",
                                               "frames 1",
                                               "dump"};
    std::vector<std::string> got;
    for (const auto& line : lines(out.str())) {
        if (line.rfind("#", 0) != 0) {
            got.push_back(line);
        }
    }
    EXPECT_EQ(got, expected);
}

TEST(Replay, TheZoneShiftsTheRunnersLocalTimeAndIsCheckedLikeTheClock) {
    struct Case {
        const char* script; ///< the whole script
        int status;         ///< expected exit status
        const char* error;  ///< expected in the error text ("" for none)
    };
    const Case cases[] = {
        {"zone 3600\nclock 0\nscene engine-demo\n", 0, ""},
        {"zone 64801\n", 2, "test:1: bad zone offset: '64801'"},
        {"zone -64801\n", 2, "test:1: bad zone offset: '-64801'"},
        {"zone east\n", 2, "test:1: bad zone offset: 'east'"},
        {"zone\n", 2, "test:1: usage: zone SECONDS"},
        {"scene engine-demo\nzone 0\n", 2, "test:2: 'zone' must come before launch or scene"},
        {"cancel\n", 2, "test:1: 'cancel' needs launch or scene first"},
        {"scene engine-demo\ncancel 1\n", 2, "test:2: usage: cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const script_test::RunResult r = script_test::run(c.script);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
    }
    // A zone given before the clock still holds: local time is UTC shifted east.
    engine::sys::fixClock(0);
    engine::sys::fixZone(19800);
    const std::tm local = engine::sys::localtime(0);
    EXPECT_EQ(local.tm_hour, 5);
    EXPECT_EQ(local.tm_min, 30);
    engine::sys::fixClock(0); // the clock alone is UTC again
    EXPECT_EQ(engine::sys::localtime(0).tm_hour, 0);
    engine::sys::useSystem();
}

TEST(Replay, TheMachinesZoneOffsetIsLocalMinusUniversalTime) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    struct Case {
        const char* zone; ///< a POSIX zone (needs no zone files)
        long offset;      ///< seconds east of UTC
    };
    for (const Case& c : {Case{"UTC0", 0}, Case{"XST-5:30", 19800}, Case{"YST10", -36000}}) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(engine::sys::machineZoneOffset(1767225600), c.offset);
    }
    if (saved) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
