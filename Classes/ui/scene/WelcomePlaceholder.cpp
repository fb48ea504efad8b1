// The temporary welcome scene.
#include "ui/scene/WelcomePlaceholder.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "shell/TextureKey.h"
#include "ui/layer/BoardSandbox.h"

namespace {

// The sheets the start screens draw from, loaded by the welcome screen.
const char* const kWelcomeSheets[] = {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist",
                                      "jmeffect.plist", "jmmonsters.plist"};

constexpr int kBoardGemKinds = 5;    // the board of the first theme
constexpr float kFadeSeconds = 0.8f; // as the start screens fade to the next one

// Opens the board on a tap anywhere (the touch ends on the screen).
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
        engine::Scene* board = createBoardSandboxScene(kBoardGemKinds, false);
        if (board == nullptr) {
            return;
        }
        m_bOpened = true;
        SoundManager::shareSoundManager()->playEffect("sounds/btnsnd.mp3");
        engine::Director::getInstance().replaceSceneWithFade(board, kFadeSeconds);
    }

private:
    bool m_bOpened = false; ///< the board was asked for already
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
    for (const char* sheet : kWelcomeSheets) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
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
    if (engine::LabelTTF* hint = engine::LabelTTF::create("Tap to play the board", "Arial", 32)) {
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
