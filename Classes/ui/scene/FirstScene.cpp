// The game opens at the welcome screen.
#include "shell/FirstScene.h"

#include "ui/scene/Road.h"

engine::Scene* makeFirstScene() {
    return makeWelcomeScene();
}
