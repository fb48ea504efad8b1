// The welcome screen: its pictures and buttons, the switches, and the slides of the exit dialog and the
// more-games panel.
#include "ui/layer/welcome/LayerWelcome.h"

#include "engine/action/Actions.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "shell/AAABridge.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/TextureKey.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/welcome/LayerExitGame.h"
#include "ui/layer/welcome/RoadScreens.h"
#include "ui/scene/Road.h"
#include "ui/scene/SceneSheets.h"

namespace {

// Higher depths draw in front. The falling leaves use depth 2 (road::kLeafDepth), so they pass in
// front of the one monster at depth 1 and behind the title and the other monsters at 3, the play
// button and the rest of the buttons.
constexpr int kMonsterDepth = 3;
constexpr int kBackMonsterDepth = 1;
constexpr int kPlayDepth = 5;
constexpr int kButtonDepth = 11;
constexpr int kSwitchDepth = 13;
constexpr float kSoundOffScale = 0.8f;
const engine::Color3B kSwitchPressedTint(200, 200, 200);

// The exit dialog's slide: it is laid out on the window and scaled about its centre, and these name where
// its lower-left corner would sit unscaled.
const engine::Vec2 kExitHidden(-960, 107);
const engine::Vec2 kExitShown(95, 107);
// One window width of 960 to the right of the shown corner: the dialog comes in from the left and
// leaves on the right, while the panel comes up from below and goes back down.
const engine::Vec2 kExitGone(1055, 107);
// Stretches 800 by 480 to 960 by 640: 800 * 1.2 = 960 and 480 * 1.3333 = 640.
constexpr float kOverlayScaleX = 1.2f; ///< the dialog and the panel are drawn for 800 by 480
constexpr float kOverlayScaleY = 1.3333334f;
const engine::Vec2 kPanelHidden(0, -640);
const engine::Vec2 kPanelShown(0, 0);

// The dialog's position (its centre, the anchor) for a corner position of the slide.
engine::Vec2 dialogPosition(const engine::Vec2& corner) {
    const engine::Size window = engine::Director::getInstance().getWinSize();
    return corner + engine::Vec2(window.width / 2, window.height / 2);
}

// Builds the eased move shared by the dialog and the panel, with an optional step that runs once
// the move has ended. The closing methods pass their removal as that step, so nothing is removed
// while still in view.
engine::Action* slide(const engine::Vec2& to, engine::FiniteTimeAction* then = nullptr) {
    engine::Action* action = engine::Sequence::create(
        engine::EaseSineIn::create(engine::MoveTo::create(LayerWelcome::kSlideSeconds, to)), then);
    // The tag lets a close find and stop a slide in that is still running.
    action->setTag(LayerWelcome::kTagSlide);
    return action;
}

// A looping sway between two points, starting at the first.
void sway(engine::Node* node, const engine::Vec2& via, const engine::Vec2& back) {
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(2.0f, via), engine::MoveTo::create(2.0f, back))));
}

// Returns null when the item can't be made, so the four switch members may be null; showSwitch
// checks for that.
engine::Menu* addSwitch(engine::Node* parent, const char* frame, const engine::Vec2& position,
                        engine::MenuCallback callback, float scale = 1.0f) {
    engine::MenuItem* item = engine::MenuItemSprite::createWithSpriteFrameNameTinted(
        frame, kSwitchPressedTint, std::move(callback));
    if (item == nullptr) {
        return nullptr;
    }
    item->setScale(scale);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, kSwitchDepth);
    return menu;
}

} // namespace

engine::Scene* LayerWelcome::scene() {
    return road::sceneWith(create(), "welcome");
}

// Lets another screen, such as the help screen on its way back, ask for a welcome scene without
// knowing this class.
engine::Scene* makeWelcomeScene() {
    return LayerWelcome::scene();
}

LayerWelcome* LayerWelcome::create() {
    return engine::createAutoreleased<LayerWelcome>();
}

bool LayerWelcome::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Director& director = engine::Director::getInstance();
    m_visibleSize = director.getVisibleSize();
    m_origin = director.getVisibleOrigin();
    m_centre = m_origin + engine::Vec2(m_visibleSize.width / 2, m_visibleSize.height / 2);
    applyTextureKey();
    // The sheets come before the first picture, because the pictures and buttons below are asked
    // for by frame name.
    loadSheetsForScene("welcome");

    fight::addFrameSprite(this, "jmwelcomebg.png", m_centre, 0);
    if (engine::Sprite* title =
            fight::addFrameSprite(this, "jmtitle.png", engine::Vec2(480, 480), kMonsterDepth)) {
        title->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(2.0f, 0.9f), engine::ScaleTo::create(2.0f, 1.0f))));
    }
    if (engine::Sprite* m =
            fight::addFrameSprite(this, "m_srm_move (1).png", engine::Vec2(200, 340), kMonsterDepth)) {
        // A negative x scale mirrors the picture, so the two monsters made from this frame are
        // mirror images.
        m->setScaleX(-1);
        sway(m, engine::Vec2(240, 300), engine::Vec2(200, 340));
    }
    if (engine::Sprite* m =
            fight::addFrameSprite(this, "m_srm_move (1).png", engine::Vec2(760, 340), kMonsterDepth)) {
        sway(m, engine::Vec2(720, 300), engine::Vec2(760, 320));
    }
    if (engine::Sprite* m =
            fight::addFrameSprite(this, "m_blood_move (1).png", engine::Vec2(295, 106), kMonsterDepth)) {
        m->setScaleX(-1);
    }
    if (engine::Sprite* m =
            fight::addFrameSprite(this, "m_dij_move (1).png", engine::Vec2(643, 224), kMonsterDepth)) {
        m->setScale(0.8f);
    }
    if (engine::Sprite* m =
            fight::addFrameSprite(this, "m_ss5000_move (1).png", engine::Vec2(335, 284), kBackMonsterDepth)) {
        m->setScaleX(-0.6f);
        m->setScaleY(0.6f);
    }

    fight::addButton(this, "jmplaybtn1.png", "jmplaybtn2.png", engine::Vec2(480, 300), kPlayDepth,
                     [this](engine::Ref*) { startFun(); });
    fight::addButton(this, "jmmorebtn1.png", "jmmorebtn2.png", engine::Vec2(760, 120), kButtonDepth,
                     [this](engine::Ref*) { moreFun(); });
    fight::addButton(this, "jmhelpbtn1.png", "jmhelpbtn2.png", engine::Vec2(200, 120), kButtonDepth,
                     [this](engine::Ref*) { helpFun(); });
    // The two buttons of a pair share one position. Both are made here, and onEnter then hides the
    // one that doesn't match the stored setting.
    m_pMusicOnMenu =
        addSwitch(this, "jmmusicon.png", engine::Vec2(573, 120), [this](engine::Ref*) { musicOn(); });
    m_pMusicOffMenu =
        addSwitch(this, "jmmusicoff.png", engine::Vec2(573, 120), [this](engine::Ref*) { musicOff(); });
    m_pSoundOnMenu =
        addSwitch(this, "jmsoundon.png", engine::Vec2(386, 120), [this](engine::Ref*) { soundOn(); });
    m_pSoundOffMenu = addSwitch(
        this, "jmsoundoff.png", engine::Vec2(386, 120), [this](engine::Ref*) { soundOff(); }, kSoundOffScale);

    road::addFallingLeaves(this);
    setKeypadEnabled(true);
    return true;
}

// Reads the settings on entering and not in init, so the buttons match what is stored when the
// screen appears, even if the scene was built earlier.
void LayerWelcome::onEnter() {
    engine::Layer::onEnter();
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    if (settings->musicOn) {
        showSwitch(m_pMusicOnMenu, m_pMusicOffMenu);
    } else {
        showSwitch(m_pMusicOffMenu, m_pMusicOnMenu);
    }
    if (settings->soundEffectOn) {
        showSwitch(m_pSoundOnMenu, m_pSoundOffMenu);
    } else {
        showSwitch(m_pSoundOffMenu, m_pSoundOnMenu);
    }
    // The music and the banner wait for the screen to show: a welcome scene made ahead of its fade does not
    // act before it is seen.
    road::startTitleMusic();
    AAABridge::showBanner();
}

void LayerWelcome::showSwitch(engine::Menu* shown, engine::Menu* hidden) {
    if (shown != nullptr) {
        shown->setVisible(true);
    }
    if (hidden != nullptr) {
        hidden->setVisible(false);
    }
}

// Makes the scene change a one-time step. The flag is set only when the fade was really asked for,
// so a null scene leaves the buttons working.
bool LayerWelcome::leaveFor(engine::Scene* scene) {
    if (m_bLeaving || scene == nullptr) {
        return false;
    }
    m_bLeaving = road::fadeTo(scene, road::kFadeSeconds);
    return m_bLeaving;
}

void LayerWelcome::startFun() {
    road::playEffect(road::kClickSound);
    // Checked before the call as well, so a repeated tap doesn't build a whole scene that leaveFor
    // would refuse.
    if (!m_bLeaving) {
        leaveFor(makeThemeSelectScene());
    }
}

void LayerWelcome::helpFun() {
    road::playEffect(road::kClickSound);
    if (!m_bLeaving) {
        leaveFor(makeHelpScene());
    }
}

void LayerWelcome::rateFun() {
    road::playEffect(road::kClickSound);
}

void LayerWelcome::musicOn() {
    road::playEffect(road::kClickSound);
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    // Both switches are saved in one call, effects first and music second, so the one that doesn't
    // change is passed back with its current value.
    settings->saveSoundSetting(settings->soundEffectOn, false);
    engine::SimpleAudio::getInstance().pauseBackgroundMusic();
    // The value startTitleMusic checks for: with it set, entering a start screen doesn't start the
    // title track again.
    settings->musicState = 1;
    showSwitch(m_pMusicOffMenu, m_pMusicOnMenu);
}

void LayerWelcome::musicOff() {
    road::playEffect(road::kClickSound);
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    settings->saveSoundSetting(settings->soundEffectOn, true);
    // Asks for the title track as a new looped playback and doesn't resume the one that musicOn
    // paused.
    engine::SimpleAudio::getInstance().playBackgroundMusic(road::kTitleMusic, true);
    showSwitch(m_pMusicOnMenu, m_pMusicOffMenu);
}

// The click is asked for before the switch is stored, so it is still heard on the tap that turns
// effects off. In soundOff the same order keeps the tap silent.
void LayerWelcome::soundOn() {
    road::playEffect(road::kClickSound);
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    settings->saveSoundSetting(false, settings->musicOn);
    showSwitch(m_pSoundOffMenu, m_pSoundOnMenu);
}

void LayerWelcome::soundOff() {
    road::playEffect(road::kClickSound);
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    settings->saveSoundSetting(true, settings->musicOn);
    showSwitch(m_pSoundOnMenu, m_pSoundOffMenu);
}

// Also called by the exit dialog, which does so only while no panel exists; a call with a panel
// present closes it.
void LayerWelcome::moreFun() {
    road::playEffect(road::kClickSound);
    if (m_bLeaving) {
        return;
    }
    if (m_pMoreGames != nullptr) {
        closeShowMoreGames();
        return;
    }
    MoreGamesPanel* panel = MoreGamesPanel::create(kMoreGamesSource);
    if (panel == nullptr) {
        return;
    }
    // The panel reports its taps through this pointer to onMoreGamesPanelTapped, which closes it.
    panel->m_pDelegate = this;
    panel->setScaleX(kOverlayScaleX);
    panel->setScaleY(kOverlayScaleY);
    panel->setPosition(kPanelHidden);
    // The depth lies above the exit dialog's, so a panel opened from the dialog covers it.
    addChild(panel, kMoreGamesDepth);
    m_pMoreGames = panel;
    m_bPanelClosing = false;
    panel->runAction(slide(kPanelShown));
}

void LayerWelcome::closeShowMoreGames() {
    // A panel already on its way out is not sent out again.
    if (m_pMoreGames == nullptr || m_bPanelClosing) {
        return;
    }
    m_bPanelClosing = true;
    // The slide in may still be running; stopped first, it can't pull against the move out, which
    // starts from wherever the panel is now.
    m_pMoreGames->stopActionByTag(kTagSlide);
    m_pMoreGames->runAction(
        slide(kPanelHidden, engine::CallFunc::create(this, &LayerWelcome::removeShowMoreGames)));
    road::playEffect(road::kClickSound);
    setKeypadEnabled(true);
}

void LayerWelcome::removeShowMoreGames() {
    if (m_pMoreGames == nullptr) {
        return;
    }
    // The delegate is cleared while the panel is surely alive; after removeFromParent the pointer
    // must not be used, so it is reset at once. A null pointer also lets moreFun open a new panel.
    m_pMoreGames->m_pDelegate = nullptr;
    m_pMoreGames->removeFromParent();
    m_pMoreGames = nullptr;
    m_bPanelClosing = false;
    AAABridge::showBanner();
}

void LayerWelcome::onMoreGamesPanelTapped() {
    closeShowMoreGames();
}

// Closes one thing per press, topmost first: the panel, then the dialog. While either is still
// sliding out, the press is used up without effect, because the pointer stays set until the slide
// ends.
void LayerWelcome::keyBackClicked() {
    if (m_bLeaving) {
        return;
    }
    if (m_pMoreGames != nullptr) {
        closeShowMoreGames();
        return;
    }
    if (m_pExitGame != nullptr) {
        closeExitGame();
        return;
    }
    AAABridge::showOfferWall();
    LayerExitGame* dialog = LayerExitGame::create();
    if (dialog == nullptr) {
        return;
    }
    // Position and scale both refer to the centre, which is what dialogPosition computes; another
    // anchor would shift the scaled dialog off the window.
    dialog->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dialog->setScaleX(kOverlayScaleX);
    dialog->setScaleY(kOverlayScaleY);
    dialog->setPosition(dialogPosition(kExitHidden));
    addChild(dialog, kExitGameDepth);
    m_pExitGame = dialog;
    m_bExitClosing = false;
    dialog->runAction(slide(dialogPosition(kExitShown)));
}

// The dialog's cancel button calls this from its own handler. The removal waits for the end of the
// slide, so the dialog still exists when that handler returns.
void LayerWelcome::closeExitGame() {
    // A dialog already on its way out is not sent out again.
    if (m_pExitGame == nullptr || m_bExitClosing) {
        return;
    }
    m_bExitClosing = true;
    m_pExitGame->stopActionByTag(kTagSlide);
    m_pExitGame->runAction(
        slide(dialogPosition(kExitGone), engine::CallFunc::create(this, &LayerWelcome::removeExitGame)));
    road::playEffect(road::kClickSound);
}

void LayerWelcome::removeExitGame() {
    if (m_pExitGame == nullptr) {
        return;
    }
    // The pointer and the flag are reset together with the removal, so the next back key press
    // builds a new dialog that can be closed again.
    m_pExitGame->removeFromParent();
    m_pExitGame = nullptr;
    m_bExitClosing = false;
}
