// The registry, and the scenes every host knows by name.
#include "Hooks.h"

namespace gemwall::host {

// Keeps the one registry in a function-local static, built on the first call, and resolves a scene
// name against it, running the game's start-up hook, where the entry asks for it, before the
// factory.
Hooks& hooks() {
    static Hooks h;
    return h;
}

engine::Scene* buildNamedScene(const Args& nameAndArgs, std::string* error) {
    if (nameAndArgs.empty()) {
        *error = "usage: scene NAME [ARGS]";
        return nullptr;
    }
    const std::string& name = nameAndArgs[0];
    auto it = hooks().scenes.find(name);
    if (it == hooks().scenes.end()) {
        std::string known;
        for (const auto& entry : hooks().scenes) {
            known += (known.empty() ? "" : ", ") + entry.first;
        }
        *error = "unknown scene '" + name + "' (known: " + known + ")";
        return nullptr;
    }
    if (!it->second.factory) {
        *error = "scene '" + name + "' is not built yet";
        return nullptr;
    }
    // Runs only once the name and its factory are known to exist, so a mistyped name costs no
    // start-up; bad arguments surface later, from the factory.
    if (hooks().gameStartup && it->second.gameScene) {
        hooks().gameStartup();
    }
    std::string reason;
    engine::Scene* scene = it->second.factory(Args(nameAndArgs.begin() + 1, nameAndArgs.end()), &reason);
    if (!scene) {
        *error = "scene " + it->second.usage + ": " +
                 (reason.empty() ? std::string("could not be built") : reason);
    }
    return scene;
}

} // namespace gemwall::host
