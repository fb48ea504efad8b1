// A temporary welcome scene, run first until the real welcome screen exists: it loads the start screens'
// sheets, shows the background and starts the title music as the welcome screen does. Until the road of
// screens exists, a tap anywhere opens the first level's fight, whose restart and next play on.
#pragma once

#include "engine/scene/Scene.h"

class WelcomePlaceholder : public engine::Scene {
public:
    static WelcomePlaceholder* create();
    bool init() override;
};

// The welcome screen's scene (named "welcome"); the one place to switch when the real screen lands.
engine::Scene* makeWelcomeScene();
