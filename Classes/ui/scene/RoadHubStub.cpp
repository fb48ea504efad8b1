// Stand-in for the hub until its branch lands: an empty scene named "hub" (removed when the hub merges).
#include "engine/scene/Scene.h"
#include "ui/scene/Road.h"

engine::Scene* makeHubScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr) {
        scene->setName("hub");
    }
    return scene;
}
