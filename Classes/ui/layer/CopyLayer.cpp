// The level grid: pictures, level buttons, numbers, stars, locks, the endless button and the back action.
#include "ui/layer/CopyLayer.h"

#include "datapool/EndlessTables.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "shell/Leaf.h"
#include "shell/QelNumber.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/copy/CopyRules.h"
#include "ui/scene/Road.h"

namespace {

// Builds one theme's page of level buttons and turns taps into onCopyButtonClick calls on the
// delegate. init reads the theme from the shared settings, adds the decoration, the level buttons
// and the back button, and adds the endless button only for kEndlessTheme. Every handler asks
// isLeaving first, so input during a scene change is dropped. The level and endless handlers then
// check the lock again and store the choice in the settings before they call the delegate.
const engine::Color3B kPressedTint(200, 200, 200);
const engine::Vec2 kEndlessButton(770, 80);
constexpr float kNumberScale = 0.9f;

QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

engine::Menu* oneItemMenu(engine::MenuItem* item, const engine::Vec2& position) {
    // Null passes straight through, so a missing picture leads callers to skip addChild instead of
    // adding an empty menu.
    if (item == nullptr) {
        return nullptr;
    }
    // The item sits at the menu's origin and the menu carries the position.
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    return menu;
}

} // namespace

CopyLayer* CopyLayer::create(int mapId) {
    auto* layer = new CopyLayer();
    if (!layer->init(mapId)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CopyLayer::init(int mapId) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_nMapId = mapId;
    for (int i = 0; i < 3; ++i) {
        // The fraction is cut off: a random value of 0.5 gives 3 + 1 = 4.
        Leaf* leaf = Leaf::create(3 + static_cast<int>(3 * engine::sys::effectRandom01()));
        if (leaf == nullptr) {
            continue;
        }
        // The first leaf keeps the position it was created with; only the other two are moved.
        if (i == 1) {
            leaf->setPosition(400, 200);
        } else if (i == 2) {
            leaf->setPosition(600, 200);
        }
        addChild(leaf, 2);
    }
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("jmwelcomebg.png")) {
        background->setPosition(480, 320);
        addChild(background, 1);
    }
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("jmselectlevel.png")) {
        title->setPosition(480, 540);
        addChild(title, 1);
    }
    // Must be set before the loop, which numbers the buttons from it; onLevelButton later uses it
    // to reject levels outside this page.
    m_nFirstLevel = hub::firstLevelOfTheme(settings()->currentTheme);
    for (int i = 0; i < hub::kLevelsPerTheme; ++i) {
        addLevelButton(m_nFirstLevel + i, i);
    }
    // If the pictures are missing there is no back button, but the back key still reaches
    // backAction through keyBackClicked.
    if (engine::Menu* back =
            oneItemMenu(engine::MenuItemSprite::createWithSpriteFrameNames(
                            "jmbackbtn1.png", "jmbackbtn2.png", [this](engine::Ref*) { backAction(); }),
                        engine::Vec2(480, 80))) {
        addChild(back, kBackDepth);
    }
    if (settings()->currentTheme == hub::kEndlessTheme) {
        addEndlessButton();
    }
    setKeypadEnabled(true);
    setTouchEnabled(true);
    return true;
}

void CopyLayer::addLevelButton(int level, int index) {
    QelUserDefaultManager* manager = settings();
    LevelButton button;
    button.level = level;
    button.open = hub::levelOpen(level, manager->unlockedLevel);
    // A locked level is recorded with no stars, whatever the settings hold for it.
    button.stars = button.open ? hub::starsShown(manager->getLevelStarNumber(level)) : 0;
    // Recorded before the picture is looked up, so the list has an entry even for a level whose
    // button could not be made.
    m_vLevels.push_back(button);

    const engine::Vec2 position = hub::levelButtonPosition(index);
    char frame[32];
    if (button.open) {
        // The star count is part of the picture's name: two stars give jmslvl_star2.png.
        std::snprintf(frame, sizeof frame, "jmslvl_star%d.png", button.stars);
    } else {
        std::snprintf(frame, sizeof frame, "jmslvl_lock.png");
    }
    // The level is captured by value, since the callback runs long after this method has returned.
    // Locked levels get the same callback, which answers with the lock sound.
    engine::MenuItem* item = engine::MenuItemSprite::createWithSpriteFrameNameTinted(
        frame, kPressedTint, [this, level](engine::Ref*) { onLevelButton(level); });
    if (item == nullptr) {
        // Without its picture the level still shows its number; the button cannot be tapped.
        engine::log("CopyLayer: no picture %s for level %d", frame, level);
    } else {
        item->setTag(level);
        engine::Menu* menu = oneItemMenu(item, position);
        menu->setTag(level);
        addChild(menu, button.open ? kOpenDepth : kLockedDepth);
    }
    // The number is added apart from the button, and a locked level shows none.
    if (button.open) {
        if (QelNumber* number = QelNumber::create(level, 25, 29, 42, 6)) {
            number->setScale(kNumberScale);
            number->setPosition(position + hub::levelNumberOffset(level));
            addChild(number, kNumberDepth);
        }
    }
}

void CopyLayer::addEndlessButton() {
    // This value chooses the picture here; onEndlessButton asks the settings again when tapped.
    m_bEndlessOpen = hub::endlessOpen(settings()->unlockedLevel);
    engine::MenuItem* item =
        m_bEndlessOpen
            ? static_cast<engine::MenuItem*>(engine::MenuItemImage::create(
                  "hubEndless1.png", "hubEndless2.png", [this](engine::Ref*) { onEndlessButton(); }))
            : static_cast<engine::MenuItem*>(engine::MenuItemImage::create(
                  "hubEndlessLock.png", "", [this](engine::Ref*) { onEndlessButton(); }));
    m_pEndlessMenu = oneItemMenu(item, kEndlessButton);
    if (m_pEndlessMenu != nullptr) {
        addChild(m_pEndlessMenu, kBackDepth, kTagEndless);
    }
}

void CopyLayer::playEffect(const char* file) const {
    if (settings()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(file);
    }
}

bool CopyLayer::isLeaving() const {
    const engine::Director& director = engine::Director::getInstance();
    // backAction sets m_bLeaving itself, while the director's tests cover scene changes begun
    // elsewhere, for example by the delegate. Disabled menus count as leaving too, which also
    // stops the back key.
    return m_bLeaving || !m_bMenusEnabled || !isRunning() || director.hasPendingSceneChange() ||
           director.isInTransition();
}

void CopyLayer::onLevelButton(int level) {
    if (isLeaving()) {
        return; // a second tap in the frame of the first: one fight only, with the first level's settings
    }
    QelUserDefaultManager* manager = settings();
    // The lock is read afresh from the settings, and the level must lie in this page's range,
    // whose upper end is excluded. A refused tap changes no setting.
    if (!hub::levelOpen(level, manager->unlockedLevel) || level < m_nFirstLevel ||
        level >= m_nFirstLevel + hub::kLevelsPerTheme) {
        playEffect("sounds/levelclocksnd.mp3");
        return;
    }
    playEffect("sounds/btnsnd.mp3");
    manager->currentLevel = level;
    manager->selectedLevel = level;
    engine::log("QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme : %d",
                manager->currentTheme);
    engine::log("QelUserDefaultManager::sharedQelUserDefaultManager()->currentLevel : %d",
                manager->currentLevel);
    engine::log("item->getTag() : %d", level);
    const LevelCopy copy = copyOfLevel(level);
    // Replaces the tapped level stored a few lines above with the copy's id, before the delegate
    // is told. selectedLevel still holds the level that was tapped.
    manager->currentLevel = copy.copyId;
    if (m_pDelegate != nullptr) {
        m_pDelegate->onCopyButtonClick(copy.copyId, copy.mineral);
    }
}

void CopyLayer::onEndlessButton() {
    if (isLeaving()) {
        return;
    }
    QelUserDefaultManager* manager = settings();
    if (!hub::endlessOpen(manager->unlockedLevel)) {
        playEffect("sounds/levelclocksnd.mp3");
        return;
    }
    playEffect("sounds/btnsnd.mp3");
    // The endless fight draws the last theme's night background; it is no level, so the chosen level stays.
    manager->currentTheme = hub::kEndlessTheme;
    // The endless id takes the place of a copy id, and the delegate receives the same value, with
    // minerals off.
    manager->currentLevel = kInfiniteCopyId;
    if (m_pDelegate != nullptr) {
        m_pDelegate->onCopyButtonClick(kInfiniteCopyId, false);
    }
}

void CopyLayer::backAction() {
    if (isLeaving()) {
        return; // the back key pressed twice: one replacement only
    }
    // The new scene is made before the flag is set. If that fails, the method returns with nothing
    // changed and the page stays usable.
    engine::Scene* theme = makeThemeSelectScene();
    if (theme == nullptr) {
        return;
    }
    m_bLeaving = true;
    playEffect("sounds/btnsnd.mp3");
    engine::Director::getInstance().replaceSceneWithFade(theme, kBackFadeSeconds);
}

void CopyLayer::keyBackClicked() {
    backAction();
}

void CopyLayer::setMenusEnabled(bool enabled) {
    // Stored as well as applied to the menus, because the back key does not pass through a menu
    // and is held back only by isLeaving.
    m_bMenusEnabled = enabled;
    for (engine::Node* child : getChildren()) {
        // Only direct children are checked, which is enough because this layer adds its menus
        // directly to itself. Leaves, sprites and numbers fail the cast.
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
            menu->setEnabled(enabled);
        }
    }
}
