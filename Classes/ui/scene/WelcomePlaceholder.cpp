// The temporary welcome scene.
#include "ui/scene/WelcomePlaceholder.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "shell/TextureKey.h"
#include "ui/scene/FightScene.h"
#include "ui/scene/SceneSheets.h"

namespace {

constexpr float kFadeSeconds = 0.8f; // as the start screens fade to the next one
constexpr int kFirstCopy = 1;        // the tap plays the first level

// Stands in for the hub until the road exists: a fight's restart and next replace it by the fight asked for.
class PlaceholderRoad : public FightSceneDelegate {
public:
    void onNextCopy(int copyId, bool mineralMode) override { play(copyId, mineralMode); }
    void onRestartCopy(int copyId, bool mineralMode) override { play(copyId, mineralMode); }

    static PlaceholderRoad& instance() {
        static PlaceholderRoad road;
        return road;
    }
    static engine::Scene* fight(int copyId, bool mineralMode) {
        return FightScene::scene(copyId, mineralMode, &instance());
    }

private:
    static void play(int copyId, bool mineralMode) {
        if (engine::Scene* scene = fight(copyId, mineralMode)) {
            engine::Director::getInstance().replaceScene(scene);
        }
    }
};

// Opens the first level's fight on a tap anywhere (the touch ends on the screen).
class TapToPlay : public engine::Layer {
public:
    static TapToPlay* create() { return engine::createAutoreleased<TapToPlay>(); }
    void registerWithTouchDispatcher() override {
        engine::TouchDispatcher::getInstance().addTargetedDelegate(this, 0, true);
    }
    bool onTouchBegan(engine::Touch*) override { return !m_bOpened; }
    void onTouchEnded(engine::Touch*) override {
        if (m_bOpened) {
            return;
        }
        QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
        settings->selectedLevel = 1;
        settings->currentLevel = kFirstCopy;
        settings->currentTheme = 1;
        engine::Scene* fight = PlaceholderRoad::fight(kFirstCopy, false);
        if (fight == nullptr) {
            return;
        }
        m_bOpened = true;
        SoundManager::shareSoundManager()->playEffect("sounds/btnsnd.mp3");
        engine::Director::getInstance().replaceSceneWithFade(fight, kFadeSeconds);
    }

private:
    bool m_bOpened = false; ///< the fight was asked for already
};

} // namespace

WelcomePlaceholder* WelcomePlaceholder::create() {
    return engine::createAutoreleased<WelcomePlaceholder>();
}

bool WelcomePlaceholder::init() {
    if (!Scene::init()) {
        return false;
    }
    setName("welcome");
    applyTextureKey();
    loadSheetsForScene("welcome");
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("jmwelcomebg.png")) {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(engine::Vec2(480, 320));
        addChild(background, 0);
    }
    if (engine::LabelTTF* title = engine::LabelTTF::create("gemwall", "Arial", 72)) {
        title->setPosition(engine::Vec2(480, 420));
        title->setColor(engine::Color3B(60, 40, 20));
        addChild(title, 1);
    }
    if (engine::LabelTTF* hint = engine::LabelTTF::create("Tap to play", "Arial", 32)) {
        hint->setPosition(engine::Vec2(480, 250));
        hint->setColor(engine::Color3B(40, 40, 40));
        addChild(hint, 1);
    }
    TapToPlay* tap = TapToPlay::create();
    tap->setTouchEnabled(true);
    addChild(tap, 2);
    // The title music starts once: not again after a start screen already switched it.
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    if (settings->musicOn && settings->musicState != 1) {
        engine::SimpleAudio::getInstance().playBackgroundMusic("sounds/mainsnd.mp3", true);
        settings->musicState = 1;
    }
    return true;
}

engine::Scene* makeWelcomeScene() {
    return WelcomePlaceholder::create();
}
