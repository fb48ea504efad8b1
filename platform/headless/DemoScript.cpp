// The headless demo tour.
#include "DemoScript.h"

#include "Hooks.h"

namespace gemwall::host {

std::string demoScript(const std::vector<std::string>& scene) {
    std::string start;
    if (!scene.empty()) {
        start = "scene";
        for (const auto& word : scene) {
            start += " " + word;
        }
    } else {
        // Registration must come before makeApplication is tested, because registerGameHooks is
        // what sets it. Calling both again later does no harm, since each returns early after its
        // first run. The words board and 5 would give "scene board 5".
        registerEngineHooks();
        registerGameHooks();
        start = hooks().makeApplication ? "launch" : "scene engine-demo";
    }
    return start + "\n"
                   "wait 1\n"
                   "dump\n"
                   "tap 480 320\n"
                   "wait 2\n"
                   "dump\n";
}

} // namespace gemwall::host
