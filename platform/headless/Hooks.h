// Registries through which the game plugs its scenes, sandbox commands and dump sections into the hosts.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Application;
class Scene;
} // namespace engine

namespace gemwall::host {

using Args = std::vector<std::string>;

// Builds a scene from the words after its name; returns null and sets *error on bad arguments.
using SceneFactory = std::function<engine::Scene*(const Args& args, std::string* error)>;
// Runs a sandbox command; returns false and sets *error when it cannot.
using CommandHandler = std::function<bool(const Args& args, std::string* error)>;
// Returns one dump section, or null when the section does not exist right now. `consume` is true for a dump
// (what happened since the last dump is then forgotten) and false for an expect.
using DumpSection = std::function<nlohmann::json(bool consume)>;

struct SceneEntry {
    SceneEntry() = default;
    SceneEntry(std::string usageText, SceneFactory make, bool startsGame = true, std::string aboutText = "")
        : usage(std::move(usageText)), factory(std::move(make)), gameScene(startsGame),
          about(std::move(aboutText)) {}

    std::string usage;     ///< e.g. "fight COPY [mineral]"
    SceneFactory factory;  ///< null: named by design but not built yet
    bool gameScene = true; ///< runs the game's start-up first (engine test scenes do not need it)
    std::string about;     ///< what the scene shows and what its arguments mean, for --help
};

struct Hooks {
    std::map<std::string, SceneEntry> scenes;       ///< `scene NAME` and `--scene NAME`
    std::map<std::string, CommandHandler> commands; ///< sandbox commands (`hint`, `hit`, `board`, ...)
    std::vector<std::pair<std::string, DumpSection>> sections; ///< extra dump keys, in output order
    std::function<engine::Application*()> makeApplication; ///< a new application object (the host owns it)
    std::function<void()> gameStartup; ///< the launch steps up to (not including) the first scene
    // The game's tables are read from the assets once a process; later starts read only the user data again
    // (fuzzing runs thousands of scripts in one process on the same assets).
    bool reuseGameData = false;
    std::function<std::string(engine::Scene*)> sceneName;           ///< the dump's `scene`
    std::function<std::vector<std::string>(engine::Scene*)> popups; ///< the dump's `popups`, bottom first
    /// Readies the running scene for inspection (installs the event recorders in front of its layers'
    /// delegates); the runner calls it once the scene runs and before every frame, command, dump and expect.
    std::function<void(engine::Scene*)> inspect;
    /// What `nodes` prints: every visible sprite, label and button of the running scene.
    std::function<nlohmann::json(engine::Scene*)> nodes;
};

// Builds the scene that `scene NAME ARGS` (or `--scene NAME ARGS`) names, after the game's start-up when the
// scene needs it; returns null and sets *error for an unknown name, a scene not built yet or bad arguments.
engine::Scene* buildNamedScene(const Args& nameAndArgs, std::string* error);

// The scenes that can be built, one "usage  about" line each in name order, for --help and for the error of
// an unknown name. Scenes registered without a factory (not built yet) are left out.
std::string sceneListText(const std::string& indent);

// The process-wide registry, filled by registerEngineHooks() and registerGameHooks().
Hooks& hooks();
void registerEngineHooks(); // engine test scenes: engine-demo, sheets, stress
void registerHostScenes();  // the sheets and stress scenes (called by registerEngineHooks)
void registerGameHooks();   // the game's scenes, commands and sections

} // namespace gemwall::host
