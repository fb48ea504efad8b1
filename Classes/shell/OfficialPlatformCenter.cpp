// The first scene of the plain release.
#include "shell/OfficialPlatformCenter.h"

#include "engine/scene/Director.h"
#include "ui/scene/Road.h"

void OfficialPlatformCenter::goLoginScene() {
    engine::Scene* scene = makeWelcomeScene();
    if (scene) {
        engine::Director::getInstance().runWithScene(scene);
    }
}
