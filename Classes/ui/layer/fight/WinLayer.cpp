// The win popup: pictures, level and score lines, stars, the stored progress and the three buttons.
#include "ui/layer/fight/WinLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/fight/PopupRules.h"

namespace {

const engine::Vec2 kMissedLine(480, 508); ///< the missed-star line, between the stars and the frame's top
constexpr float kMissedLineFontSize = 20;

} // namespace

// Builds in two steps because initWithScore can fail. Until autorelease is called the new layer
// has no other owner, so the failure path deletes it directly; after that call the caller must
// keep the popup by adding it to a parent or holding a reference.
WinLayer* WinLayer::create(unsigned int stars, unsigned int score, int infinite) {
    WinLayer* layer = new WinLayer();
    if (!layer->initWithScore(stars, score, infinite)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The endless fields are set before initWithScore because that method already branches on
// m_bEndless and prints both counts. A negative wave count becomes 0, and the best is raised to
// this fight's result when it lies below: 12 waves with a best of 9 shows 12 and 12. Stars are
// passed as 0 since none are shown or stored.
WinLayer* WinLayer::createEndless(unsigned int score, int wavesSurvived, int bestWaves) {
    WinLayer* layer = new WinLayer();
    layer->m_bEndless = true;
    layer->m_nWaves = wavesSurvived > 0 ? wavesSurvived : 0;
    layer->m_nBestWaves = bestWaves > layer->m_nWaves ? bestWaves : layer->m_nWaves;
    if (!layer->initWithScore(0, score, 1)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Builds the whole popup and, for a won level, also saves the progress. The saving happens here
// and not on a button press, so the stars and the unlock are kept whichever button follows, and
// each successful call for a level stores them once more.
bool WinLayer::initWithScore(unsigned int stars, unsigned int score, int infinite) {
    if (!BaseLayer::init()) {
        return false;
    }
    // Set before anything is built: addStars and storeProgress take no arguments and read the star
    // count from the member.
    m_nStarNum = stars;
    m_nGold = score;
    m_bInfinite = infinite;
    engine::log("m_nGold : %d", fight::scoreShown(score));
    engine::log("infinite : %d", infinite);
    engine::log("starNum : %d", static_cast<int>(fight::starsShown(stars)));

    const engine::Size window = engine::Director::getInstance().getWinSize();
    fight::addDimmer(this, 0);
    fight::addFrameSprite(this, "jmgameoverbg.png", engine::Vec2(window.width / 2, window.height / 2), 0);
    fight::addFrameSprite(this, "jmwin.png", engine::Vec2(window.width / 2, 360), 0);

    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    if (m_bEndless) {
        addEndlessLines();
    } else {
        fight::addLevelAndScore(this, settings->currentTheme, settings->selectedLevel,
                                fight::scoreShown(score));
    }

    // The three buttons stand 110 apart around x = 480. Their handlers share the guard in
    // choose(), so the first press decides for all of them.
    fight::addButton(this, "jmmenubtn1.png", "jmmenubtn2.png", engine::Vec2(370, 155), kButtonZOrder,
                     [this](engine::Ref*) { menuFun(); });
    fight::addButton(this, "jmrestartbtn1.png", "jmrestartbtn2.png", engine::Vec2(480, 155), kButtonZOrder,
                     [this](engine::Ref*) { retryFun(); });
    fight::addButton(this, "jmnextbtn1.png", "jmnextbtn2.png", engine::Vec2(590, 155), kButtonZOrder,
                     [this](engine::Ref*) { nextlevelFun(); });

    if (!m_bEndless) {
        addStars();
        storeProgress();
    }
    fight::offerWallThenBanner();
    return true;
}

// Takes the place of the level and score lines. Each row is a caption, two spaces and the number,
// such as "Waves  12"; a label that cannot be created is left out and the other row still appears.
void WinLayer::addEndlessLines() {
    const struct {
        const char* caption;
        int value;
        float y;
    } lines[] = {{"Waves", m_nWaves, 293}, {"Best", m_nBestWaves, 242}};
    for (const auto& line : lines) {
        const std::string text = std::string(line.caption) + "  " + std::to_string(line.value);
        if (engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", 32)) {
            label->setPosition(480, line.y);
            addChild(label, 2);
        }
    }
}

// Lays out the empty places first, then queues one timed sequence per star won. The sequences all
// start together, and the different starDelay of each index is what spaces the landings.
void WinLayer::addStars() {
    using SoundFn = void (WinLayer::*)();
    // Indexed with the star's number below, so the count from starsShown must not exceed
    // kMaxStars.
    const SoundFn sounds[fight::kMaxStars] = {&WinLayer::playStarSound1, &WinLayer::playStarSound2,
                                              &WinLayer::playStarSound3};
    const int shown = fight::starsShown(m_nStarNum);
    // Every place shows: the stars won land on theirs, the others stay empty.
    for (int k = 0; k < fight::kMaxStars; ++k) {
        // One z-order below the stars (599 against 600), so a star covers its empty place. A
        // missing picture just leaves the place out, since nothing waits on it.
        if (engine::Sprite* slot = engine::Sprite::createWithSpriteFrameName("jmstar0.png")) {
            slot->setPosition(fight::starPosition(k));
            addChild(slot, kStarZOrder - 1, kTagFirstSlot + k);
        }
    }
    for (int k = 0; k < shown; ++k) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("jmstar1.png");
        if (star == nullptr) {
            // Without its picture the star still lands with its sound; an empty sprite keeps the timing.
            star = engine::Sprite::create();
        }
        // The star begins invisible at ten times its size. After its delay it fades in for 0.1 s,
        // the sound starts, and it shrinks to normal size over the next 0.5 s, so it rests 0.6 s
        // after the delay.
        star->setScale(kStarStartScale);
        star->setOpacity(0);
        star->setPosition(fight::starPosition(k));
        // The tag is how getStar finds the sprite later: index 0 is 601, index 2 is 603. An index
        // beyond the stars won has no such child and gives null.
        addChild(star, kStarZOrder, kTagFirstStar + k);
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(fight::starDelay(k)), engine::FadeIn::create(kStarFadeSeconds),
            engine::CallFunc::create(this, sounds[k]), engine::ScaleTo::create(kStarShrinkSeconds, 1.0f)));
    }
}

// Removes the old line before adding a new one, so repeated calls replace the text instead of
// stacking labels under one tag. An empty text therefore clears the line.
void WinLayer::showMissedStar(const std::string& line) {
    removeChildByTag(kTagMissedLine);
    if (line.empty()) {
        return;
    }
    // Above the stars, inside the frame.
    if (engine::LabelTTF* label = engine::LabelTTF::create(line, "Arial", kMissedLineFontSize)) {
        label->setPosition(kMissedLine);
        addChild(label, kStarZOrder, kTagMissedLine);
    }
}

// The label itself is the store of the text. The cast gives null both for a missing child and for
// one that is no label, and both cases read as "".
std::string WinLayer::getMissedLine() const {
    const auto* label = dynamic_cast<const engine::LabelTTF*>(getChildByTag(kTagMissedLine));
    return label != nullptr ? label->getString() : std::string();
}

void WinLayer::storeProgress() {
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    // Only the game's own levels keep stars and unlock a next one.
    if (fight::isStoredLevel(settings->selectedLevel)) {
        // The stars and the unlock are one fact: written together (and with the rest of the win when the
        // fight scene holds a transaction open around the popup).
        engine::UserDefault::Transaction save;
        // Both writes must stay inside the scope of `save`, which ends with this block. Winning
        // level 5 with two stars stores 2 for level 5 and unlocks level 6.
        settings->saveLevelStarNumber(settings->selectedLevel, fight::starsShown(m_nStarNum));
        settings->setLevelUnlocked(settings->selectedLevel + 1);
    } else {
        engine::log("WinLayer: level %d is not a level of the game, no stars stored",
                    settings->selectedLevel);
    }
    engine::log("QelUserDefaultManager::sharedQelUserDefaultManager()->currentLevel : %d",
                settings->currentLevel);
}

// One handler per star, so that addStars can give each sequence its own entry of the sounds table;
// all three play the same file.
void WinLayer::playStarSound1() {
    fight::playEffect(kStarSound);
}
void WinLayer::playStarSound2() {
    fight::playEffect(kStarSound);
}
void WinLayer::playStarSound3() {
    fight::playEffect(kStarSound);
}

// Nothing sets the flag back, so a popup takes one choice in its lifetime. Every button handler
// must call this first and return on false, otherwise two quick presses could start two scene
// changes.
bool WinLayer::choose() {
    if (m_bChosen) {
        return false;
    }
    m_bChosen = true;
    return true;
}

void WinLayer::menuFun() {
    if (!choose()) {
        return;
    }
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    if (!m_bEndless) { // an endless fight is no level: the theme stays
        // Derived from the level just won and written before goToWelcome, so the new theme is in
        // the settings by the time the scene changes.
        settings->currentTheme = fight::menuThemeAfterWin(settings->selectedLevel, settings->currentTheme);
    }
    fight::goToWelcome();
    AAABridge::showBanner();
}

void WinLayer::retryFun() {
    if (!choose()) {
        return;
    }
    // The delegate may drop the popup while it handles the call; this reference keeps the object
    // alive until the method returns.
    const engine::RefPtr<WinLayer> keep(this);
    if (m_pDelegate != nullptr) {
        m_pDelegate->onRestartCopyClick();
    }
    AAABridge::hideBanner();
}

void WinLayer::nextlevelFun() {
    if (!choose()) {
        return;
    }
    const engine::RefPtr<WinLayer> keep(this);
    if (m_bEndless) {
        // No level follows an endless fight: back to the hub.
        if (m_pDelegate != nullptr) {
            m_pDelegate->onExitCopyClick();
        }
        return;
    }
    // The delegate call carries no level, so the next level and its theme must be in the settings
    // before onNextCopyClick. When no level follows, the same two writes prepare the welcome
    // screen and the delegate is not told.
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    const fight::NextLevel next = fight::nextLevelAfter(settings->selectedLevel);
    settings->selectedLevel = next.level;
    settings->currentTheme = next.theme;
    if (next.toWelcome) {
        fight::goToWelcome();
        return;
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->onNextCopyClick();
    }
    AAABridge::hideBanner();
}
