// Wires the game's scenes, sandbox commands and dump sections into the hosts.
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "Hooks.h"
#include "HostNumbers.h"
#include "bots/BotMatch.h"
#include "datapool/LoadHelper.h"
#include "datapool/UserDataJson.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Sys.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleInspect.h"
#include "sandbox/BattleRecorder.h"
#include "sandbox/BoardSandbox.h"
#include "sandbox/FieldSandbox.h"
#include "sandbox/FightSandbox.h"
#include "sandbox/HubSandbox.h"
#include "sandbox/RoadSandbox.h"
#include "shell/AppDelegate.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SettingsJson.h"
#include "shell/SoundManager.h"
#include "shell/TextureKey.h"
#include "ui/layer/BaseLayer.h"
#include "ui/scene/Road.h"
#include "ui/scene/SceneSheets.h"

namespace gemwall::host {
namespace {

// The class name of a node without its namespaces, as the dump's popup list shows it ("WinLayer").
std::string className(const engine::Node* node) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, which is why the pointer frees it with std::free
    // and not delete. typeid on the object gives its real class, not Node.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    // Falls back to the raw type name when demangling fails, so the list keeps an entry for the
    // popup.
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(typeid(*node).name());
    // Cuts after the last "::", so "gemwall::WinLayer" gives "WinLayer"; a name without a
    // namespace stays whole.
    const size_t colons = text.rfind("::");
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

// Every modal popup on stage, in drawing order (bottom first).
void collectPopups(const engine::Node* node, std::vector<std::string>& out) {
    // A node is added before its children are visited, so a popup nested in another one follows it
    // in the list.
    if (dynamic_cast<const BaseLayer*>(node) && node->isVisible()) {
        out.push_back(className(node));
    }
    for (const engine::Node* child : node->getChildren()) {
        collectPopups(child, out);
    }
}

// A section the game writes as JSON text itself (the game library has no JSON library): "" is no section.
nlohmann::json gameSection(const std::string& text) {
    // The last argument turns exceptions off: malformed text gives a discarded value instead of
    // ending the dump with a throw. Empty text gives null, which stands for a section that does
    // not exist now.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

// The start screens, each started as the road would reach it: after the welcome screen gave the loader its
// key and loaded the sheets (the start-up above).
void registerRoad(Hooks& h) {
    struct Screen {
        const char* name;         ///< the scene's name
        engine::Scene* (*make)(); ///< builds it
        const char* about;        ///< for --help
    };
    const Screen screens[] = {{"welcome", makeWelcomeScene, "the welcome screen, where the game starts"},
                              {"help", makeHelpScene, "the help screen"},
                              {"theme", makeThemeSelectScene, "the theme selection"}};
    for (const Screen& screen : screens) {
        // The lambda outlives this function while the table does not, so it captures a copy of the
        // function pointer and not the loop's reference.
        auto factory = screen.make;
        h.scenes[screen.name] = SceneEntry{screen.name,
                                           [factory](const Args& args, std::string* error) -> engine::Scene* {
                                               if (!args.empty()) {
                                                   *error = "takes no arguments";
                                                   return nullptr;
                                               }
                                               applyTextureKey();
                                               return factory();
                                           },
                                           true, screen.about};
    }
    // The running scene is looked up at each request, as it can change between two dumps. The flag
    // is left unnamed because this section takes no notice of whether it is read for a dump or an
    // expect.
    h.sections.emplace_back(
        "welcome", [](bool) { return welcomeSection(engine::Director::getInstance().getRunningScene()); });
    h.sections.emplace_back(
        "theme", [](bool) { return themeSection(engine::Director::getInstance().getRunningScene()); });
}

void registerBoard(Hooks& h) {
    h.scenes["board"] = SceneEntry{
        "board GEMKINDS [mineral]",
        [](const Args& args, std::string* error) -> engine::Scene* {
            int kinds = 0;
            // The tests run left to right, so args[0] is read only once the list is known not to
            // be empty. `board 5` and `board 5 mineral` pass; `board 8` and `board 5 gold` are
            // refused.
            if (args.empty() || args.size() > 2 || !parseIntegerIn(args[0], 1, 7, &kinds) ||
                (args.size() == 2 && args[1] != "mineral")) {
                *error = "GEMKINDS is 1 to 7, optionally followed by 'mineral'";
                return nullptr;
            }
            // Two words can only mean 'mineral' here, since the check above turned away every
            // other second word.
            return createBoardSandboxScene(kinds, args.size() == 2);
        },
        true, "a board alone; GEMKINDS is the number of gem kinds (1-7), 'mineral' adds mineral blocks"};
    // `board ROW0 | ROW1 | ... | ROW6`: every cell of the running board, bottom row first.
    h.commands["board"] = boardFixtureCommand;
    for (const char* name : {"hint", "mushroom", "refresh"}) {
        // Each handler keeps its own copy of the name and passes it on, which is how one function
        // serves all three commands.
        const std::string command = name;
        h.commands[command] = [command](const Args& args, std::string* error) {
            return boardActionCommand(command, args, error);
        };
    }
    // Passes consume on: a dump uses up what the board has gathered since the last one, while an
    // expect leaves it in place.
    h.sections.emplace_back("board", [](bool consume) {
        return boardSection(engine::Director::getInstance().getRunningScene(), consume);
    });
}

void registerField(Hooks& h) {
    h.scenes["field"] = SceneEntry{"field COPY",
                                   [](const Args& args, std::string* error) -> engine::Scene* {
                                       int copy = 0;
                                       // Checks only that the id is a number in range. The scene
                                       // builder gets error as well, so it can give its own reason
                                       // when it returns null.
                                       if (args.size() != 1 || !parseIntegerIn(args[0], 1, 1000000, &copy)) {
                                           *error = "COPY is a copy id";
                                           return nullptr;
                                       }
                                       return createFieldSandboxScene(copy, error);
                                   },
                                   true, "the monster layer of copy COPY alone, its waves walking"};
    // Commands share one map across the whole program: registering a name again replaces the
    // earlier handler without a word, so a new command needs a name not used by the board or the
    // fight.
    h.commands["hit"] = fieldHitCommand;
    h.commands["status"] = fieldStatusCommand;
    h.commands["fieldstatus"] = fieldSceneStatusCommand;
    h.commands["heroskill"] = fieldHeroSkillCommand;
    h.sections.emplace_back("field", [](bool consume) {
        return fieldSection(engine::Director::getInstance().getRunningScene(), consume);
    });
}

void registerFight(Hooks& h) {
    h.scenes["fight"] = SceneEntry{
        "fight COPY [mineral]",
        [](const Args& args, std::string* error) -> engine::Scene* {
            int copy = 0;
            // The same form as for the board: `fight 12 mineral` gives copy 12 in its mineral
            // version, and a second word other than 'mineral' is refused.
            if (args.empty() || args.size() > 2 || !parseIntegerIn(args[0], 1, 1000000, &copy) ||
                (args.size() == 2 && args[1] != "mineral")) {
                *error = "COPY is a copy id (1 to 1000000), optionally followed by 'mineral'";
                return nullptr;
            }
            // The builder is given no error to fill; if it returns null, buildNamedScene reports
            // that the scene could not be built.
            return createFightSandboxScene(copy, args.size() == 2);
        },
        true, "the fight of copy COPY (a copy id, not a grid level), 'mineral' for its mineral version"};
    h.commands["energy"] = fightEnergyCommand;
    h.commands["wall"] = fightWallCommand;
    // `bot NAME [SECONDS]`: the bot plays the running fight until it ends, or SECONDS (default one hour)
    // pass; the wall clock at this line seeds the beginner's choices.
    h.commands["bot"] = [](const Args& args, std::string* error) {
        // Has no starting value: parseBotName fills it, and the check below returns before a kind
        // that was not parsed could be used.
        bots::BotKind kind;
        double seconds = 3600;
        // Without a second word seconds keeps its 3600. The separate test for `seconds <= 0` shuts
        // out zero itself, so `bot expert 0.5` plays for half a second and `bot expert 0` is an
        // error.
        if (args.empty() || args.size() > 2 || !bots::parseBotName(args[0], &kind) ||
            (args.size() == 2 && (!parseNumberIn(args[1], 0, 86400, &seconds) || seconds <= 0))) {
            *error = "usage: bot beginner|casual|expert [SECONDS] (SECONDS above 0, at most 86400)";
            return false;
        }
        // Null when no fight is running; this must be checked before the pointer is held and
        // played below.
        FightScene* fight = runningFight();
        if (fight == nullptr) {
            *error = "there is no fight (start with scene fight COPY)";
            return false;
        }
        // Holds a reference for the whole command, so the fight stays alive even if the game
        // replaces the running scene while the bot plays.
        engine::RefPtr<FightScene> held(fight);
        bots::FightBot bot(kind, static_cast<long long>(engine::sys::time()));
        bots::FightRecord record;
        bots::playRunningFight(
            fight, bot, seconds,
            [] {
                // Asks for the running scene at each call instead of using the held fight, because
                // play can bring another scene on stage and that one needs its recorders too. The
                // inspect hook is optional and may be empty.
                engine::Scene* scene = engine::Director::getInstance().getRunningScene();
                if (scene != nullptr && hooks().inspect) {
                    hooks().inspect(scene);
                }
            },
            &record);
        // A win is tested before a loss; with neither set, the time ran out first and the line
        // says "still fighting".
        engine::log("bot %s: %s after %.1f s, wall %d of %d, %d moves", bots::botName(kind),
                    record.won    ? "won"
                    : record.lost ? "lost"
                                  : "still fighting",
                    record.seconds, record.wallHp, record.wallMax, record.moves);
        // A lost or unfinished fight is a result and not an error, so the command succeeds; a
        // script has to check the outcome through the fight section.
        return true;
    };
    h.sections.emplace_back("fight", [](bool consume) {
        return fightSection(engine::Director::getInstance().getRunningScene(), consume);
    });
}

} // namespace

void registerGameHooks() {
    // A second pass would be harmless for the maps but would append every section again, as
    // sections is a plain list.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Hooks& h = hooks();
    // What a scene started by name needs from the road: the configuration, the user data and the sheets that
    // the welcome screen loads.
    h.gameStartup = [] {
        // buildNamedScene calls this for each game scene it builds, not once a process, so each
        // step has to bear being repeated.
        LoadHelper::load();
        followEffectSwitch(QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn);
        loadSheetsForScene("welcome");
    };
    h.makeApplication = [] { return makeGameApplication(); };
    // Starts each call with an empty list and walks from the scene itself, so the result shows the
    // stage at that moment.
    h.popups = [](engine::Scene* scene) {
        std::vector<std::string> popups;
        collectPopups(scene, popups);
        return popups;
    };
    // The order of these calls is the order of the dump's keys: settings, user, welcome, theme,
    // board, field, fight, grid, store. Moving a register call below moves its keys.
    h.sections.emplace_back("settings", [](bool) { return gameSection(settingsJson()); });
    h.sections.emplace_back("user", [](bool) { return gameSection(userDataJson()); });
    // Every running scene that shows a battle gets recorders in front of its layers' delegates.
    h.inspect = [](engine::Scene* scene) { installBattleRecorder(scene); };
    registerRoad(h);
    registerBoard(h);
    registerField(h);
    registerFight(h);
    h.scenes["hub"] = SceneEntry{"hub",
                                 [](const Args& args, std::string* error) -> engine::Scene* {
                                     if (!args.empty()) {
                                         *error = "takes no arguments";
                                         return nullptr;
                                     }
                                     // Relies on gameStartup having run: the entry is marked true,
                                     // so buildNamedScene calls it before this factory.
                                     return makeHubScene();
                                 },
                                 true, "the hub: the level grid of the current theme, with the shop"};
    h.sections.emplace_back(
        "grid", [](bool) { return gridSection(engine::Director::getInstance().getRunningScene()); });
    h.sections.emplace_back(
        "store", [](bool) { return storeSection(engine::Director::getInstance().getRunningScene()); });
}

} // namespace gemwall::host
