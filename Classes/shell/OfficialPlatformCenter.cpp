// The first scene of the plain release.
#include "shell/OfficialPlatformCenter.h"

#include "engine/scene/Director.h"
#include "shell/FirstScene.h"

void OfficialPlatformCenter::goLoginScene() {
    engine::Scene* scene = makeFirstScene();
    if (scene) {
        engine::Director::getInstance().runWithScene(scene);
    }
}
