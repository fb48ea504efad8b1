// The fight popups' shared pieces.
#include "ui/layer/fight/PopupParts.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/base/Sys.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "shell/QelNumber.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/fight/PopupRules.h"
#include "ui/scene/Road.h"

namespace fight {

namespace {

// Builds the nodes the popups have in common and hangs them on the parent the caller passes, so
// the scene tree holds them and the returned pointers are only for further setup. Buttons and
// switches make their items differently and meet in addItemMenu, while pictures go through
// addFrameSprite. A missing frame leaves that one piece out and the rest of the popup is still
// built. Sounds, the offer wall and the way to the welcome screen go through shared engine and
// shell objects; no state is kept here.
constexpr float kDimmerScale = 1.4f;
constexpr uint8_t kDimmerOpacity = 200;
constexpr float kSwitchScale = 0.7f;
const engine::Color3B kSwitchPressedTint(200, 200, 200);

engine::Vec2 windowCentre() {
    const engine::Size window = engine::Director::getInstance().getWinSize();
    return engine::Vec2(window.width / 2, window.height / 2);
}

engine::Menu* addItemMenu(engine::Node* parent, engine::MenuItem* item, const engine::Vec2& position,
                          int zOrder) {
    // One check serves both addButton and addSwitch, whose item is null when its frame is missing.
    if (item == nullptr) {
        return nullptr;
    }
    // The menu carries the position and the item stays at its origin; an offset on both would
    // shift the button twice.
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, zOrder);
    return menu;
}

} // namespace

void addDimmer(engine::Node* popup, int zOrder) {
    if (engine::Sprite* dimmer = addFrameSprite(popup, "exit/bgbg.png", windowCentre(), zOrder)) {
        dimmer->setScale(kDimmerScale);
        dimmer->setOpacity(kDimmerOpacity);
    }
}

engine::Sprite* addFrameSprite(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                               int zOrder) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        return nullptr;
    }
    sprite->setPosition(position);
    parent->addChild(sprite, zOrder);
    return sprite;
}

engine::Menu* addButton(engine::Node* parent, const std::string& normal, const std::string& pressed,
                        const engine::Vec2& position, int zOrder, engine::MenuCallback callback) {
    return addItemMenu(parent, engine::MenuItemSprite::createWithSpriteFrameNames(normal, pressed, callback),
                       position, zOrder);
}

engine::Menu* addSwitch(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                        int zOrder, engine::MenuCallback callback) {
    engine::MenuItem* item =
        engine::MenuItemSprite::createWithSpriteFrameNameTinted(frame, kSwitchPressedTint, callback);
    // The scale is set before addItemMenu makes its own null check, so it needs this one.
    if (item != nullptr) {
        item->setScale(kSwitchScale);
    }
    return addItemMenu(parent, item, position, zOrder);
}

// Captions and numbers are added independently, so a missing caption does not hold back its
// number. The tags let later code find a number among the popup's children.
void addLevelAndScore(engine::Node* popup, int theme, int level, int score) {
    addFrameSprite(popup, "jmlevel.png", engine::Vec2(435, 293), 0);
    if (QelNumber* number = QelNumber::create(theme, 25, 29, 42, 6)) {
        number->setPosition(495, 271);
        popup->addChild(number, 2, kTagThemeNumber);
    }
    addFrameSprite(popup, "jmlvlgg.png", engine::Vec2(535, 292), 0);
    if (QelNumber* number = QelNumber::create(level, 25, 29, 42, 6)) {
        number->setPosition(549, 271);
        popup->addChild(number, 2, kTagLevelNumber);
    }
    addFrameSprite(popup, "jmscore.png", engine::Vec2(429, 242), 0);
    if (QelNumber* number = QelNumber::create(score, 26, 29, 42, 8)) {
        number->setPosition(496, 219);
        popup->addChild(number, 2, kTagScoreNumber);
    }
}

void playEffect(const char* file) {
    // The switch is read on each call, so a change applies from the next sound on.
    if (QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(file);
    }
}

void offerWallThenBanner() {
    // A random 0.185 draws 19 and skips the wall; 0.195 draws 20 and shows it. The banner follows
    // in both cases.
    if (drawShowsOfferWall(offerWallDraw(engine::sys::random01()))) {
        AAABridge::showOfferWall();
    }
    AAABridge::showBanner();
}

void goToWelcome() {
    engine::Director& director = engine::Director::getInstance();
    // The fight sits on the hub: the whole stack gives way to the welcome screen, or a hub would stay below
    // it after every round. One departure only, even when two buttons act in the same frame.
    if (director.hasPendingSceneChange() || director.isInTransition()) {
        return;
    }
    engine::Scene* welcome = makeWelcomeScene();
    // Checked before the stack is touched, so a failed creation leaves the player where they were.
    if (welcome == nullptr) {
        return;
    }
    // The replacement swaps only the running scene, so the stack must first be cut down to its
    // root.
    director.popToRootScene();
    director.replaceSceneWithFade(welcome, kWelcomeFadeSeconds);
}

} // namespace fight
