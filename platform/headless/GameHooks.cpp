// Wires the game's scenes, sandbox commands and dump sections into the hosts.
#include "Hooks.h"

namespace gemwall::host {

void registerGameHooks() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Hooks& h = hooks();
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
