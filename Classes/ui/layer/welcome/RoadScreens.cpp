// The start screens' shared pieces.
#include "ui/layer/welcome/RoadScreens.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/base/Sys.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "shell/Leaf.h"
#include "shell/QelUserDefaultManager.h"

namespace road {

namespace {

constexpr int kMusicSwitchedByStartScreen = 1; ///< musicState once a start screen played or paused it
constexpr int kLeastLeaves = 3;
constexpr int kLeafSpread = 3; ///< 3 + whole part of 3 r: 3, 4 or 5 leaves

} // namespace

void addFallingLeaves(engine::Node* parent) {
    const engine::Vec2 positions[] = {engine::Vec2(0, 0), engine::Vec2(400, 200), engine::Vec2(600, 200)};
    for (const engine::Vec2& position : positions) {
        // The cast drops the fraction: a draw of 0.5 gives 3 * 0.5 = 1.5, cut to 1, so 4 leaves.
        const int count = kLeastLeaves + static_cast<int>(kLeafSpread * engine::sys::effectRandom01());
        if (Leaf* leaf = Leaf::create(count)) {
            leaf->setPosition(position);
            parent->addChild(leaf, kLeafDepth);
        }
    }
}

void playEffect(const char* file) {
    // The setting is read on each call, so a changed switch counts from the next sound on.
    if (QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(file);
    }
}

void startTitleMusic() {
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    // The state outlives a single screen: coming back from help builds a new welcome layer, and
    // this check lets the playing track run on without starting over.
    if (settings->musicOn && settings->musicState != kMusicSwitchedByStartScreen) {
        engine::SimpleAudio::getInstance().playBackgroundMusic(kTitleMusic, true);
        settings->musicState = kMusicSwitchedByStartScreen;
    }
}

// Takes the result of a layer's create() directly, so a failed layer becomes a null scene, which
// fadeTo and leaveFor turn down.
engine::Scene* sceneWith(engine::Node* layer, const char* name) {
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) {
        return nullptr;
    }
    scene->setName(name);
    scene->addChild(layer);
    return scene;
}

// True means only that the change was asked for; callers store it as their leaving flag to ignore
// further input during the fade.
bool fadeTo(engine::Scene* scene, float seconds) {
    if (scene == nullptr) {
        return false;
    }
    engine::Director::getInstance().replaceSceneWithFade(scene, seconds);
    return true;
}

} // namespace road
