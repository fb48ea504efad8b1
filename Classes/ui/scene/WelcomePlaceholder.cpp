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
#include "ui/layer/BoardLayer.h"
#include "ui/scene/BattleView.h"
#include "ui/scene/SceneSheets.h"

namespace {

constexpr int kBoardGemKinds = 5;           // the board of the first theme
constexpr float kFadeSeconds = 0.8f;        // as the start screens fade to the next one
const engine::Vec2 kBoardPosition(405, 30); // where the fight places its board

// Deals a new board whenever the settled one has no move left, so that play never gets stuck.
class RefreshWhenImmobile : public BoardLayerDelegate {
public:
    void onBoardImmobile() override {
        if (m_pBoard != nullptr) {
            m_pBoard->refresh();
        }
    }

    BoardLayer* m_pBoard = nullptr; ///< the board refreshed, not owned
};

// The board alone (named "board"), opened by the tap until the fight scene takes its place.
class BoardAloneScene : public engine::Scene, public BattleView {
public:
    static BoardAloneScene* create() { return engine::createAutoreleased<BoardAloneScene>(); }
    bool init() override {
        if (!Scene::init()) {
            return false;
        }
        setName("board");
        m_pBoard = BoardLayer::create(kBoardGemKinds, false);
        if (m_pBoard == nullptr) {
            return false;
        }
        m_pBoard->setPosition(kBoardPosition);
        m_pBoard->m_pDelegate = &m_delegate;
        m_delegate.m_pBoard = m_pBoard;
        addChild(m_pBoard);
        m_pBoard->start();
        return true;
    }
    ~BoardAloneScene() override {
        // The board may outlive the scene for a moment (autorelease); it must not call a dead delegate.
        if (m_pBoard != nullptr) {
            m_pBoard->m_pDelegate = nullptr;
        }
    }

    BoardLayer* battleBoard() const override { return m_pBoard; }
    MonsterLayer* battleField() const override { return nullptr; }

private:
    RefreshWhenImmobile m_delegate; ///< the board's delegate
    BoardLayer* m_pBoard = nullptr; ///< child of the scene
};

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
        engine::Scene* board = BoardAloneScene::create();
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
