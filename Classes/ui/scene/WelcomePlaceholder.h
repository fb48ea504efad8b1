// A temporary welcome scene, run first until the real welcome screen exists: it loads the start screens'
// sheets, shows the background and starts the title music as the welcome screen does. Until the road of
// screens exists, a tap anywhere opens the first level's fight, whose restart and next play on.
#pragma once

#include "engine/scene/Scene.h"
#include "ui/scene/Road.h" // makeWelcomeScene() builds this scene until the real welcome screen lands

class WelcomePlaceholder : public engine::Scene {
public:
    static WelcomePlaceholder* create();
    bool init() override;
};
