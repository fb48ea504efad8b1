// What the start screens (welcome, help, theme selection) share: the falling leaves, the title music, the
// gated sounds and the fades between them.
#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace road {

constexpr const char* kClickSound = "sounds/btnsnd.mp3";
constexpr const char* kTitleMusic = "sounds/mainsnd.mp3";
constexpr float kFadeSeconds = 0.8f;     ///< welcome to help or theme selection, help back to welcome
constexpr float kBackFadeSeconds = 0.5f; ///< the theme selection back to welcome
constexpr int kLeafDepth = 2;

// Three falling-leaf layers of 3 to 5 leaves each (one random draw each) at (0, 0), (400, 200), (600, 200).
void addFallingLeaves(engine::Node* parent);
// Plays an effect when the player's sound-effect switch is on.
void playEffect(const char* file);
// Starts the title music (looped) when music is switched on and no start screen has switched it yet.
void startTitleMusic();
// A scene named `name` holding `layer`; null (and the layer dropped) when either is null.
engine::Scene* sceneWith(engine::Node* layer, const char* name);
// Replaces the running scene by `scene` through a fade of `seconds`; false (nothing asked) for a null scene.
bool fadeTo(engine::Scene* scene, float seconds);

} // namespace road
