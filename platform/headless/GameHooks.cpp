// Wires the game's scenes, sandbox commands and dump sections into the hosts.
#include "Hooks.h"

#include "datapool/LoadHelper.h"
#include "datapool/UserDataJson.h"

namespace gemwall::host {

void registerGameHooks() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Hooks& h = hooks();
    // What a scene started by name needs from the launch: the configuration and the user data.
    h.gameStartup = [] { LoadHelper::load(); };
    h.sections.emplace_back("user", [] { return userDataJson(); });

    // Scenes of the road, registered as they are built; a null factory answers "not built yet".
    for (const char* usage : {"welcome", "help", "theme", "hub", "fight COPY [mineral]", "board GEMKINDS [mineral]",
                              "field COPY"}) {
        const std::string text = usage;
        const std::string name = text.substr(0, text.find(' '));
        if (!h.scenes.count(name)) {
            h.scenes[name] = SceneEntry{text, nullptr};
        }
    }
}

} // namespace gemwall::host
