// Wires the game's scenes, sandbox commands and dump sections into the hosts.
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "Hooks.h"
#include "datapool/LoadHelper.h"
#include "datapool/UserDataJson.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "shell/AppDelegate.h"
#include "shell/SettingsJson.h"
#include "ui/layer/BaseLayer.h"
#include "ui/layer/BoardSandbox.h"
#include "ui/layer/FieldSandbox.h"
#include "ui/scene/WelcomePlaceholder.h"

namespace gemwall::host {
namespace {

// Events recorded by a sandbox delegate, kept until a dump reports them (an expect only looks).
class EventBuffer {
public:
    void add(std::vector<std::string> events) {
        for (auto& e : events) {
            m_events.push_back(std::move(e));
        }
    }
    // The events since the last dump; forgets them when `consume`.
    std::vector<std::string> report(bool consume) {
        // A copy is returned because the events must stay when consume is false. With two events
        // recorded, an expect sees both, the next dump sees both and clears them, and a dump after
        // that starts empty.
        std::vector<std::string> out = m_events;
        if (consume) {
            m_events.clear();
        }
        return out;
    }

private:
    std::vector<std::string> m_events; ///< oldest first
};

// A sandbox's dump section: its JSON with "events" replaced by everything recorded since the last dump.
std::string withEvents(const std::string& sectionJson, EventBuffer& buffer, std::vector<std::string> recorded,
                       bool consume) {
    // Buffering comes before parsing, so events already taken from the recorder are kept for a
    // later report even if the section turns out to be unreadable.
    buffer.add(std::move(recorded));
    // The final false makes a parse error give a discarded value instead of an exception; the
    // section is then returned as an empty string.
    nlohmann::json section = nlohmann::json::parse(sectionJson, nullptr, false);
    if (section.is_discarded()) {
        return "";
    }
    section["events"] = buffer.report(consume);
    return section.dump();
}

// The class name of a node without its namespaces, as the dump's popup list shows it ("WinLayer").
std::string className(const engine::Node* node) {
    int status = 0;
    // The demangled name is allocated with malloc, so the pointer must release it with std::free
    // and not with delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw type name is used, so the popup still appears in the list.
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(typeid(*node).name());
    const size_t colons = text.rfind("::");
    // For "gemwall::WinLayer" the last "::" is at 7, and the text from 9 on is "WinLayer". A name
    // without a namespace is returned whole.
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

// Every modal popup on stage, in drawing order (bottom first).
void collectPopups(const engine::Node* node, std::vector<std::string>& out) {
    if (dynamic_cast<const BaseLayer*>(node) && node->isVisible()) {
        out.push_back(className(node));
    }
    // The walk goes on below a popup as well, so one nested in another is listed after it.
    for (const engine::Node* child : node->getChildren()) {
        collectPopups(child, out);
    }
}

BoardSandboxScene* runningBoardSandbox() {
    // The cast gives null when another kind of scene is running, and the board commands and the
    // dump section each test for that before they touch the board.
    return dynamic_cast<BoardSandboxScene*>(engine::Director::getInstance().getRunningScene());
}

bool parseCount(const std::string& text, int low, int high, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "5x" stops at the x and is refused. Empty text needs its
    // own test, because strtol would read it as a valid 0. A number too large for long is clamped
    // to the largest long and then fails the range check. The value is written only on success.
    if (text.empty() || *end != '\0' || v < low || v > high) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

void registerBoard(Hooks& h) {
    h.scenes["board"] =
        SceneEntry{"board GEMKINDS [mineral]", [](const Args& args, std::string* error) -> engine::Scene* {
                       int kinds = 0;
                       // The argument count is tested first, so args[0] is read only when it
                       // exists. "board 5 mineral" passes with kinds 5, while "board 8" and "board
                       // 5 other" are refused.
                       if (args.empty() || args.size() > 2 || !parseCount(args[0], 1, 7, &kinds) ||
                           (args.size() == 2 && args[1] != "mineral")) {
                           *error = "GEMKINDS is 1 to 7, optionally followed by 'mineral'";
                           return nullptr;
                       }
                       // Two arguments can only mean mineral here, since the check above has
                       // turned away any other second word.
                       return createBoardSandboxScene(kinds, args.size() == 2);
                   }};
    // `board ROW0 | ROW1 | ... | ROW6`: every cell of the running board, bottom row first.
    h.commands["board"] = [](const Args& args, std::string* error) {
        BoardSandboxScene* sandbox = runningBoardSandbox();
        if (!sandbox) {
            *error = "there is no board (start with scene board N)";
            return false;
        }
        // There is one open row from the start and each "|" opens another, so "a b | c" gives the
        // rows "a b" and "c". Neither the number of rows nor their contents are checked here;
        // setBoardFromTokens receives them together with the error text.
        std::vector<std::string> rows(1);
        for (const std::string& word : args) {
            if (word == "|") {
                rows.emplace_back();
            } else {
                rows.back() += (rows.back().empty() ? "" : " ") + word;
            }
        }
        return setBoardFromTokens(sandbox->getBoard(), rows, error);
    };
    for (const char* name : {"hint", "mushroom", "refresh"}) {
        // The closure keeps its own copy of the name, so one body serves all three commands and
        // each passes on the name it was registered under.
        const std::string command = name;
        h.commands[command] = [command](const Args& args, std::string* error) {
            BoardSandboxScene* sandbox = runningBoardSandbox();
            if (!sandbox) {
                *error = "there is no board (start with scene board N)";
                return false;
            }
            if (!args.empty()) {
                *error = "takes no arguments";
                return false;
            }
            return runBoardSandboxCommand(sandbox->getBoard(), command);
        };
    }
    // Static, because the section callback runs long after this function has returned; it also
    // carries unreported events from one call to the next.
    static EventBuffer boardEvents;
    h.sections.emplace_back("board", [](bool consume) -> std::string {
        BoardSandboxScene* sandbox = runningBoardSandbox();
        if (!sandbox) {
            // Without a running board the section is an empty string, and the recorder is not
            // touched.
            return "";
        }
        return withEvents(boardJson(sandbox->getBoard(), nullptr), boardEvents,
                          sandbox->getRecorder()->takeEvents(), consume);
    });
}

void registerField(Hooks& h) {
    h.scenes["field"] = SceneEntry{"field COPY", [](const Args& args, std::string* error) -> engine::Scene* {
                                       int copy = 0;
                                       // This checks only the form and range of the number, from 1
                                       // to 1000000. The scene's creator gets the id and the error
                                       // pointer, so it can refuse a copy itself.
                                       if (args.size() != 1 || !parseCount(args[0], 1, 1000000, &copy)) {
                                           *error = "COPY is a copy id";
                                           return nullptr;
                                       }
                                       return createFieldSandboxScene(copy, error);
                                   }};
    // These handlers are plain functions with the same signature as the lambdas used for the
    // board, so they are stored directly.
    h.commands["hit"] = fieldHitCommand;
    h.commands["status"] = fieldStatusCommand;
    h.commands["fieldstatus"] = fieldSceneStatusCommand;
    h.commands["heroskill"] = fieldHeroSkillCommand;
    static EventBuffer fieldEvents;
    h.sections.emplace_back("field", [](bool consume) -> std::string {
        FieldSandboxScene* sandbox = runningFieldSandbox();
        if (!sandbox) {
            return "";
        }
        return withEvents(fieldJson(sandbox->getLayer(), nullptr), fieldEvents,
                          sandbox->getRecorder()->takeEvents(), consume);
    });
}

} // namespace

void registerGameHooks() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Hooks& h = hooks();
    // What a scene started by name needs from the road: the configuration, the user data and the sheets that
    // the welcome screen loads.
    h.gameStartup = [] {
        // Nothing is loaded during registration; this body runs only when a host calls the hook,
        // and the configuration and user data then come before the sheets.
        LoadHelper::load();
        for (const char* sheet :
             {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist", "jmeffect.plist", "jmmonsters.plist"}) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        }
    };
    // Having this hook set is also what makes demoScript choose "launch" over the engine demo.
    h.makeApplication = [] { return makeGameApplication(); };
    h.popups = [](engine::Scene* scene) {
        std::vector<std::string> popups;
        collectPopups(scene, popups);
        return popups;
    };
    // The settings and user sections ignore the consume flag because they report current state and
    // have no events to forget.
    h.sections.emplace_back("settings", [](bool) { return settingsJson(); });
    h.sections.emplace_back("user", [](bool) { return userDataJson(); });
    h.scenes["welcome"] = SceneEntry{"welcome", [](const Args& args, std::string* error) -> engine::Scene* {
                                         if (!args.empty()) {
                                             *error = "takes no arguments";
                                             return nullptr;
                                         }
                                         return makeWelcomeScene();
                                     }};
    registerBoard(h);
    registerField(h);

    // Scenes of the road not built yet answer "not built yet".
    for (const char* usage : {"welcome", "help", "theme", "hub", "fight COPY [mineral]"}) {
        const std::string text = usage;
        // The name is the usage text up to its first space, so "fight COPY [mineral]" is
        // registered as "fight"; a text without a space is used whole.
        const std::string name = text.substr(0, text.find(' '));
        // This loop has to stay after the real registrations. A name that already has a scene, as
        // welcome does, keeps it, and only the remaining names get an entry without a creator.
        if (!h.scenes.count(name)) {
            h.scenes[name] = SceneEntry{text, nullptr};
        }
    }
}

} // namespace gemwall::host
