// Stand-ins for the help screen and the theme selection until those screens exist: plain named scenes.
#include "engine/scene/Scene.h"
#include "ui/scene/Road.h"

namespace {

engine::Scene* namedScene(const char* name) {
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr) {
        scene->setName(name);
    }
    return scene;
}

} // namespace

engine::Scene* makeHelpScene() {
    return namedScene("help");
}

engine::Scene* makeThemeSelectScene() {
    return namedScene("theme");
}
