// The script language: set-up before launch, a start, input, virtual time, fixtures and output.
#include "ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <istream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "EngineSetup.h"
#include "Hooks.h"
#include "HostNumbers.h"
#include "StoreKeys.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Keypad.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace gemwall::host {
namespace {

using nlohmann::json;
constexpr float kFrame = 1.0f / 60;
// A `wait` or `frames` may run at most 24 hours of game time: more is a typing error, and would run for
// hours.
constexpr long long kMaxWaitSeconds = 24 * 60 * 60;
constexpr long long kMaxFrames = kMaxWaitSeconds * 60;
// Touch coordinates are design points; far beyond the screen they are a typing error.
constexpr double kMaxCoordinate = 100000;

// A failed command: the message names the problem; the runner adds the line.
struct ScriptError {
    int status;          ///< kRunScriptError or kRunExpectFailed
    std::string message; ///< what went wrong
};

// Splits on any white space, so repeated blanks give no empty words and the carriage return of a
// CRLF line disappears.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Reads the text after the first `count` words of a line, as written.
std::string restOfLine(const std::string& line, size_t count) {
    size_t pos = 0;
    // Each turn skips the blanks before a word and then the word itself. A line that ends inside
    // the counted words has nothing left to return.
    for (size_t i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) {
            return "";
        }
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) {
        return "";
    }
    std::string rest = line.substr(pos);
    // Trailing blanks and a carriage return are dropped, while spacing inside the text stays as
    // written.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
        rest.pop_back();
    }
    return rest;
}

class Session {
public:
    Session(const RunnerOptions& options, std::ostream& out, std::ostream& err)
        : m_options(options), m_out(out), m_err(err) {
        engine::setLogEcho(options.echoLog);
        m_logListener = engine::addLogListener([this](const std::string& line) { keepLogLine(line); });
        m_storePath = options.storePath;
        engine::sys::fixRandom(0);
        engine::sys::fixClock(kDefaultEpoch);
    }
    ~Session() {
        engine::removeLogListener(m_logListener);
        if (m_failed) {
            // A run that stopped on an error saves nothing more: what it changed is not what the script
            // meant.
            engine::UserDefault::getInstance().abandon();
        }
        shutdownEngine();
    }

    // The run stops on an error: the store is left as it was at its last flush.
    void fail() { m_failed = true; }

    // Runs one command; `where` ("script:7") prefixes the warnings it writes.
    void execute(const std::vector<std::string>& words, const std::string& line, const std::string& where);

private:
    static constexpr size_t kMaxLogLines = 10000;          // log lines kept between two dumps
    static constexpr long long kDefaultEpoch = 1767225600; // 2026-01-01 00:00:00 UTC
    static constexpr long long kLastEpoch = 253402300799;  // 9999-12-31 23:59:59 UTC
    static constexpr long long kMaxZoneOffset = 18 * 3600; // beyond every zone on Earth

    void requireBeforeStart(const std::string& command) const {
        if (m_started) {
            throw ScriptError{kRunScriptError, "'" + command + "' must come before launch or scene"};
        }
    }
    void requireStarted(const std::string& command) const {
        if (!m_started) {
            throw ScriptError{kRunScriptError, "'" + command + "' needs launch or scene first"};
        }
    }
    static void requireArgs(const std::vector<std::string>& words, size_t count, const char* usage) {
        if (words.size() != count + 1) {
            throw ScriptError{kRunScriptError, std::string("usage: ") + usage};
        }
    }
    static double number(const std::string& word, const char* what, double low, double high) {
        double v = 0;
        if (!parseNumberIn(word, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                           &v)) {
            throw ScriptError{kRunScriptError, std::string("bad ") + what + ": '" + word + "'"};
        }
        if (v < low || v > high) {
            std::ostringstream range;
            range << low << " to " << high;
            throw ScriptError{kRunScriptError,
                              std::string("bad ") + what + ": '" + word + "' (" + range.str() + ")"};
        }
        return v;
    }
    static long long integer(const std::string& word, const char* what, long long low, long long high) {
        long long v = 0;
        if (!parseIntegerIn(word, std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max(), &v)) {
            throw ScriptError{kRunScriptError, std::string("bad ") + what + ": '" + word + "'"};
        }
        if (v < low || v > high) {
            throw ScriptError{kRunScriptError, std::string("bad ") + what + ": '" + word + "' (" +
                                                   std::to_string(low) + " to " + std::to_string(high) + ")"};
        }
        return v;
    }
    engine::Vec2 point(const std::vector<std::string>& words) const {
        requireArgs(words, 2, (words[0] + " X Y").c_str());
        return {static_cast<float>(number(words[1], "x", -kMaxCoordinate, kMaxCoordinate)),
                static_cast<float>(number(words[2], "y", -kMaxCoordinate, kMaxCoordinate))};
    }

    // Keeps the newest kMaxLogLines lines between two dumps; older ones are counted as dropped, so a game
    // that logs every frame cannot grow the runner without bound.
    void keepLogLine(const std::string& line) {
        if (m_log.size() >= kMaxLogLines) {
            m_log.pop_front();
            ++m_logDropped;
        }
        m_log.push_back(line);
    }

    void startEngine();
    void launch();
    void startScene(const std::vector<std::string>& words);
    void runFrames(long long frames);
    void inspectRunningScene();
    json state(bool consume);
    void expect(const std::vector<std::string>& words, const std::string& line);
    void screenshot(const std::vector<std::string>& words);

    const RunnerOptions& m_options;             ///< command-line options
    std::ostream& m_out;                        ///< where dumps go
    std::ostream& m_err;                        ///< where warnings go
    int m_logListener = 0;                      ///< id of our log listener
    std::deque<std::string> m_log;              ///< newest log lines since the last dump
    unsigned long long m_logDropped = 0;        ///< older lines since the last dump that were not kept
    std::vector<std::string> m_sounds;          ///< audio calls since the last dump
    std::vector<std::string> m_host;            ///< host calls since the last dump
    std::string m_storePath;                    ///< store file ("" in memory)
    std::vector<std::vector<std::string>> m_kv; ///< kv lines waiting for the store
    bool m_started = false;                     ///< launch or scene ran
    bool m_failed = false;                      ///< the run stopped on an error
    long m_zoneOffset = 0;                      ///< local time's offset from UTC, seconds east
    std::unique_ptr<engine::Application> m_app; ///< the game's application, when there is one
};

void Session::startEngine() {
    EngineSetup setup;
    setup.assetRoot = m_options.assetRoot;
    setup.storePath = m_storePath;
    setup.headless = true;
    setupEngine(setup);
    engine::Director::getInstance().setDrawing(m_options.drawFrames);
    for (const auto& kv : m_kv) {
        const std::string& type = kv[1];
        const char* key = kv[2].c_str();
        const std::string& value = kv[3];
        auto& store = engine::UserDefault::getInstance();
        if (type == "bool") {
            store.setBoolForKey(key, value == "true" || value == "1");
        } else if (type == "int") {
            int number = 0;
            parseIntegerIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &number);
            store.setIntegerForKey(key, number);
        } else if (type == "float") {
            double number = 0;
            parseNumberIn(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                          &number);
            store.setFloatForKey(key, static_cast<float>(number));
        } else {
            store.setStringForKey(key, value);
        }
    }
    if (!m_kv.empty()) {
        engine::UserDefault::getInstance().flush();
    }
    m_started = true;
}

void Session::launch() {
    if (!hooks().makeApplication) {
        throw ScriptError{kRunScriptError, "launch: the game application is not built yet"};
    }
    startEngine();
    m_app.reset(hooks().makeApplication());
    m_app->onLaunched();
    inspectRunningScene();
}

void Session::startScene(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        throw ScriptError{kRunScriptError, "usage: scene NAME [ARGS]"};
    }
    startEngine();
    if (hooks().makeApplication) {
        m_app.reset(hooks().makeApplication());
    }
    std::string error;
    engine::Scene* scene = buildNamedScene(Args(words.begin() + 1, words.end()), &error);
    if (!scene) {
        throw ScriptError{kRunScriptError, error};
    }
    engine::Director::getInstance().runWithScene(scene);
    inspectRunningScene();
}

void Session::runFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        inspectRunningScene();
        engine::Director::getInstance().mainLoop(kFrame);
    }
}

void Session::inspectRunningScene() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene != nullptr && hooks().inspect) {
        hooks().inspect(scene);
    }
}

json Session::state(bool consume) {
    inspectRunningScene();
    auto& director = engine::Director::getInstance();
    // Take what the journals recorded so far, so that it is reported once.
    for (auto& s : engine::SimpleAudio::getInstance().takeJournal()) {
        m_sounds.push_back(s);
    }
    for (auto& h : engine::HostBridge::getInstance().takeJournal()) {
        m_host.push_back(h);
    }
    json j;
    j["frame"] = director.getFrameCount();
    j["time"] = director.getTotalTime();
    engine::Scene* scene = director.getRunningScene();
    j["scene"] = scene && hooks().sceneName ? json(hooks().sceneName(scene)) : json(nullptr);
    j["paused"] = director.isPaused();
    j["popups"] = scene && hooks().popups ? json(hooks().popups(scene)) : json::array();
    j["log"] = m_log;
    if (m_logDropped > 0) {
        j["logDropped"] = m_logDropped;
    }
    j["sounds"] = m_sounds;
    j["host"] = m_host;
    for (const auto& section : hooks().sections) {
        json value = section.second(consume);
        if (!value.is_null()) {
            j[section.first] = std::move(value);
        }
    }
    if (consume) {
        m_log.clear();
        m_logDropped = 0;
        m_sounds.clear();
        m_host.clear();
    }
    return j;
}

void Session::expect(const std::vector<std::string>& words, const std::string& line) {
    if (words.size() < 3) {
        throw ScriptError{kRunScriptError, "usage: expect PATH VALUE"};
    }
    const std::string valueText = restOfLine(line, 2);
    json expected = json::parse(valueText, nullptr, false);
    if (expected.is_discarded()) {
        expected = valueText;
    }
    json current = state(false);
    const json* node = &current;
    std::istringstream path(words[1]);
    std::string key;
    while (std::getline(path, key, '.')) {
        long long index = 0;
        if (node->is_array() && parseIntegerIn(key, 0LL, static_cast<long long>(node->size()) - 1, &index)) {
            node = &(*node)[static_cast<size_t>(index)];
        } else if (node->is_object() && node->contains(key)) {
            node = &(*node)[key];
        } else {
            throw ScriptError{kRunExpectFailed, "expect " + words[1] + ": no value at '" + key + "'"};
        }
    }
    if (*node != expected) {
        // The expected text is the script's own bytes and need not be UTF-8: show bad bytes as U+FFFD.
        const auto show = [](const json& value) {
            return value.dump(-1, ' ', false, json::error_handler_t::replace);
        };
        throw ScriptError{kRunExpectFailed,
                          "expect " + words[1] + ": got " + show(*node) + ", expected " + show(expected)};
    }
}

void Session::screenshot(const std::vector<std::string>& words) {
    requireArgs(words, 1, "screenshot FILE.png");
    const std::string& file = words[1];
    // At least one character must precede the extension: "a.png" has five and passes, ".png" has
    // four and fails. The size test comes first because size() - 4 would wrap around for a shorter
    // name. The match is case-sensitive.
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
        throw ScriptError{kRunScriptError, "screenshot: the file name must end in .png"};
    }
    std::string error;
    if (!renderScreenshot(file, &error)) {
        throw ScriptError{kRunScriptError, "screenshot: " + error};
    }
}

void Session::execute(const std::vector<std::string>& words, const std::string& line,
                      const std::string& where) {
    const std::string& cmd = words[0];
    // A scene may have changed since the last command (a tap that opened one, a board rebuilt): its layers
    // get their recorders before anything else touches them.
    if (m_started) {
        inspectRunningScene();
    }
    if (cmd == "seed") {
        requireBeforeStart(cmd);
        requireArgs(words, 1, "seed N");
        const long long seed = integer(words[1], "seed", std::numeric_limits<long long>::min(),
                                       std::numeric_limits<long long>::max());
        // The generators take the seed's low 32 bits, as srand48 does: handing over only those makes a seed
        // mean the same sequence where long has 32 bits (32-bit ARM) as where it has 64.
        engine::sys::fixRandom(static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(seed))));
    } else if (cmd == "clock") {
        requireBeforeStart(cmd);
        requireArgs(words, 1, "clock EPOCH");
        long long epoch = 0;
        // Past the year 9999 is refused: the virtual clock keeps seconds in a double, and near the top of the
        // range they no longer convert back to a time. Where time_t has 32 bits (32-bit ARM), past 2038 is.
        const long long lastEpoch =
            std::min(kLastEpoch, static_cast<long long>(std::numeric_limits<std::time_t>::max()));
        if (!parseIntegerIn(words[1], 0LL, lastEpoch, &epoch)) {
            throw ScriptError{kRunScriptError, "bad epoch: '" + words[1] + "'"};
        }
        engine::sys::fixClock(static_cast<std::time_t>(epoch));
        engine::sys::fixZone(m_zoneOffset); // a zone given before the clock still holds
    } else if (cmd == "zone") {
        requireBeforeStart(cmd);
        requireArgs(words, 1, "zone SECONDS");
        long long offset = 0;
        // Local time of the virtual clock: UTC shifted east by this many seconds (zones span -12 to +14
        // hours).
        if (!parseIntegerIn(words[1], -static_cast<long long>(kMaxZoneOffset),
                            static_cast<long long>(kMaxZoneOffset), &offset)) {
            throw ScriptError{kRunScriptError, "bad zone offset: '" + words[1] + "'"};
        }
        m_zoneOffset = static_cast<long>(offset);
        engine::sys::fixZone(m_zoneOffset);
    } else if (cmd == "store") {
        requireBeforeStart(cmd);
        requireArgs(words, 1, "store FILE");
        m_storePath = words[1];
    } else if (cmd == "kv") {
        requireBeforeStart(cmd);
        if (words.size() != 4 && !(words.size() >= 4 && words[1] == "text")) {
            throw ScriptError{kRunScriptError, "usage: kv TYPE KEY VALUE"};
        }
        const std::string& type = words[1];
        if (type == "bool") {
            if (words[3] != "true" && words[3] != "false" && words[3] != "1" && words[3] != "0") {
                throw ScriptError{kRunScriptError, "kv bool takes true or false"};
            }
        } else if (type == "int") {
            // The store keeps 32-bit integers: a wider value would be stored cut down to another number.
            integer(words[3], "kv int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        } else if (type == "float") {
            number(words[3], "kv float", -std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max());
        } else if (type != "text") {
            throw ScriptError{kRunScriptError, "kv TYPE is bool, int, float or text, not '" + type + "'"};
        }
        // The value is written whatever the key: a test may want a key the game ignores. But a key it does
        // not read is most often a typing error, so say so, naming the key it most likely meant.
        if (const StoreKey* known = findStoreKey(words[2])) {
            if (type != known->type) {
                m_err << where << ": warning: the game reads '" << words[2] << "' as " << known->type
                      << ", not " << type << "\n";
            }
        } else {
            m_err << where << ": warning: the game does not read the key '" << words[2]
                  << "'; the closest key it reads is '" << closestStoreKey(words[2]) << "'\n";
        }
        std::vector<std::string> entry = {"kv", type, words[2],
                                          type == "text" ? restOfLine(line, 3) : words[3]};
        m_kv.push_back(entry);
    } else if (cmd == "launch") {
        requireBeforeStart(cmd);
        requireArgs(words, 0, "launch");
        launch();
    } else if (cmd == "scene") {
        requireBeforeStart(cmd);
        startScene(words);
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        requireStarted(cmd);
        const engine::Vec2 p = point(words);
        auto& touches = engine::TouchDispatcher::getInstance();
        if (cmd == "tap" || cmd == "down") {
            touches.touchBegan(0, p);
        }
        if (cmd == "move") {
            touches.touchMoved(0, p);
        }
        if (cmd == "tap" || cmd == "up") {
            touches.touchEnded(0, p);
        }
    } else if (cmd == "cancel") {
        // The finger's touch is taken away (the desktop window minimised during a drag).
        requireStarted(cmd);
        requireArgs(words, 0, "cancel");
        engine::TouchDispatcher::getInstance().touchCancelled(0);
    } else if (cmd == "key") {
        requireStarted(cmd);
        requireArgs(words, 1, "key back|menu|escape");
        if (words[1] == "back") {
            engine::KeypadDispatcher::getInstance().dispatchBack();
        } else if (words[1] == "menu") {
            engine::KeypadDispatcher::getInstance().dispatchMenu();
        } else if (words[1] == "escape") {
            engine::KeypadDispatcher::getInstance().dispatchEscape();
        } else {
            throw ScriptError{kRunScriptError, "key takes back, menu or escape, not '" + words[1] + "'"};
        }
    } else if (cmd == "background" || cmd == "foreground") {
        requireStarted(cmd);
        requireArgs(words, 0, cmd.c_str());
        if (!m_app) {
            throw ScriptError{kRunScriptError, cmd + ": there is no application (start with launch)"};
        }
        if (cmd == "background") {
            m_app->onEnterBackground();
        } else {
            m_app->onEnterForeground();
        }
    } else if (cmd == "wait") {
        requireStarted(cmd);
        requireArgs(words, 1, "wait SECONDS");
        const double seconds = number(words[1], "seconds", 0, static_cast<double>(kMaxWaitSeconds));
        runFrames(std::llround(seconds * 60));
    } else if (cmd == "frames") {
        requireStarted(cmd);
        requireArgs(words, 1, "frames N");
        runFrames(integer(words[1], "frame count", 0, kMaxFrames));
    } else if (cmd == "dump") {
        requireStarted(cmd);
        requireArgs(words, 0, "dump");
        // A log line need not be UTF-8 (a name read from data, a message of a library): its bad bytes are
        // written as U+FFFD rather than stopping the run.
        m_out << state(true).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        m_out.flush();
    } else if (cmd == "nodes") {
        requireStarted(cmd);
        requireArgs(words, 0, "nodes");
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        json list = hooks().nodes ? hooks().nodes(scene) : json::object({{"nodes", json::array()}});
        m_out << list.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        m_out.flush();
    } else if (cmd == "expect") {
        requireStarted(cmd);
        expect(words, line);
    } else if (cmd == "screenshot") {
        requireStarted(cmd);
        screenshot(words);
    } else {
        auto it = hooks().commands.find(cmd);
        if (it == hooks().commands.end()) {
            throw ScriptError{kRunScriptError, "unknown command '" + cmd + "'"};
        }
        requireStarted(cmd);
        std::string error;
        if (!it->second(Args(words.begin() + 1, words.end()), &error)) {
            throw ScriptError{kRunScriptError, cmd + ": " + (error.empty() ? std::string("failed") : error)};
        }
    }
}

} // namespace

int runScript(std::istream& in, const std::string& name, const RunnerOptions& options, std::ostream& out,
              std::ostream& err) {
    registerEngineHooks();
    registerGameHooks();
    Session session(options, out, err);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        const std::string code = hash == std::string::npos ? line : line.substr(0, hash);
        const std::vector<std::string> words = splitWords(code);
        if (words.empty()) {
            continue;
        }
        try {
            session.execute(words, code, name + ":" + std::to_string(lineNumber));
        } catch (const ScriptError& e) {
            err << name << ":" << lineNumber << ": " << e.message << "\n";
            session.fail();
            return e.status;
        }
    }
    if (in.bad()) {
        err << name << ": the script could not be read\n";
        session.fail();
        return kRunScriptError;
    }
    return kRunOk;
}

} // namespace gemwall::host
