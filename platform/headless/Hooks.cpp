// The registry, and the scenes every host knows by name.
#include "Hooks.h"

#include <algorithm>

namespace gemwall::host {

// Keeps the one registry of the process and turns scene names into scenes. The registry is built
// at the first call, so code that fills it need not care about the order in which static objects
// start. Registration has to come before the list or a scene is asked for, since both read the
// same map and an unfilled one knows no names.
Hooks& hooks() {
    static Hooks h;
    return h;
}

std::string sceneListText(const std::string& indent) {
    // Scenes without a factory are left out here as well, so a long usage that is not printed
    // cannot widen the column.
    size_t width = 0;
    for (const auto& [name, entry] : hooks().scenes) {
        if (entry.factory) {
            width = std::max(width, entry.usage.size());
        }
    }
    std::string text;
    for (const auto& [name, entry] : hooks().scenes) {
        if (!entry.factory) {
            continue;
        }
        text += indent + entry.usage;
        if (!entry.about.empty()) {
            // Pads to a common column: with width 20, a usage of 11 letters gets 11 spaces and the
            // widest gets 2. As width is the largest size, the subtraction cannot go below zero.
            text += std::string(width + 2 - entry.usage.size(), ' ') + entry.about;
        }
        text += "\n";
    }
    return text;
}

engine::Scene* buildNamedScene(const Args& nameAndArgs, std::string* error) {
    if (nameAndArgs.empty()) {
        *error = "usage: scene NAME [ARGS]";
        return nullptr;
    }
    const std::string& name = nameAndArgs[0];
    auto it = hooks().scenes.find(name);
    if (it == hooks().scenes.end()) {
        *error = "unknown scene '" + name + "'; the scenes are:\n" + sceneListText("  ");
        // The list ends each line with a newline; the last one is dropped so that the message ends
        // like the others.
        if (!error->empty() && error->back() == '\n') {
            error->pop_back();
        }
        return nullptr;
    }
    if (!it->second.factory) {
        *error = "scene '" + name + "' is not built yet";
        return nullptr;
    }
    // Runs only once the name is known to have a factory, so a mistyped name costs no loading, and
    // before the factory, which may need the loaded data. Bad arguments show only after it.
    if (hooks().gameStartup && it->second.gameScene) {
        hooks().gameStartup();
    }
    // Collected apart from *error so that the usage can be put in front; a factory that fails
    // without a reason still gets a message.
    std::string reason;
    engine::Scene* scene = it->second.factory(Args(nameAndArgs.begin() + 1, nameAndArgs.end()), &reason);
    if (!scene) {
        *error = "scene " + it->second.usage + ": " +
                 (reason.empty() ? std::string("could not be built") : reason);
    }
    return scene;
}

} // namespace gemwall::host
