// The first scene the platform centre runs at launch. The shell only declares it, so that it needs nothing of
// the scenes; the scene layer defines it (ui/scene/FirstScene.cpp).
#pragma once

namespace engine {
class Scene;
}

// Makes the scene the game opens with (the welcome screen); null when it cannot be made.
engine::Scene* makeFirstScene();
