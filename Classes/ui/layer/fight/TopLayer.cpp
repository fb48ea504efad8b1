// TopLayer: the top strip of the battle screen and the fight clock.
#include "ui/layer/fight/TopLayer.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "ui/layer/fight/WallRules.h"

namespace {

// Digits of the gold and of the waves: advance, cell, style, scale.
struct DigitLook {
    int advance;
    int cellWidth;
    int cellHeight;
    int style;
    float scale;
};
// The scale applies to the whole number, so the gold's advance of 26 at scale 0.5 puts its digits
// 13 units apart on the strip.
constexpr DigitLook kGoldDigits = {26, 29, 42, 8, 0.5f};
constexpr DigitLook kWaveDigits = {22, 25, 39, 7, 0.6f};

const engine::Vec2 kCoinsBgPos(264, 15);
const engine::Vec2 kGoldPos(312, 28);
const engine::Vec2 kMasterBgPos(264, -25);
const engine::Vec2 kWavePos(320, -13.5f);
// Sits between the current wave at x 320 and the number of waves at x 354; move the three
// together.
const engine::Vec2 kSeparatorPos(339, -9);
constexpr float kSeparatorScale = 0.7f;
const engine::Vec2 kWaveCountPos(354, -13.5f);
const engine::Vec2 kScoreCaptionPos(118, 3);
constexpr int kScoreCaptionZ = 10;

// A sprite of the frame, or an empty one when the frame is missing (the cache logs the name once).
engine::Sprite* spriteOrEmpty(const char* frameName) {
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        return engine::Sprite::createWithSpriteFrame(frame);
    }
    return engine::Sprite::create();
}

// Passes a failed creation on as null, so the caller has to test the result; init does so for its
// three numbers in one place.
QelNumber* makeNumber(int value, const DigitLook& look, const engine::Vec2& position) {
    QelNumber* number = QelNumber::create(value, look.advance, look.cellWidth, look.cellHeight, look.style);
    if (number != nullptr) {
        number->setScale(look.scale);
        number->setPosition(position);
    }
    return number;
}

// Values from the store and from callers pass through here before they are shown; what names the
// value in the log line.
int notBelowZero(int value, const char* what) {
    if (value < 0) {
        engine::log("TopLayer: %s %d below 0, shown as 0", what, value);
        return 0;
    }
    return value;
}

} // namespace

TopLayer* TopLayer::create(int hp, int waveCount, bool infinite) {
    return engine::createAutoreleased<TopLayer>(hp, waveCount, infinite);
}

bool TopLayer::init(int hp, int waveCount, bool infinite) {
    if (!Layer::init()) {
        return false;
    }
    // Clamped before anything is built, because m_nHp goes to the hit-point bar and m_nWaveCount
    // to a number display further down.
    m_nHp = notBelowZero(hp, "wall hit points");
    m_nWaveCount = notBelowZero(waveCount, "wave count");
    m_bInfinite = infinite;

    // The carrier of the hit-point bar: invisible, its size places the pause button.
    engine::Sprite* bar = spriteOrEmpty("fwtop_bar.png");
    engine::Sprite* coins = spriteOrEmpty("jmcoinsbg.png");
    engine::Sprite* master = spriteOrEmpty("jmmasterbg.png");
    engine::Sprite* separator = spriteOrEmpty("fwmn.png");
    engine::Sprite* caption = spriteOrEmpty("jmxscore.png");
    const int storedGold = engine::UserDefault::getInstance().getIntegerForKey(kGoldKey, 0);
    m_pGoldNumber = makeNumber(notBelowZero(storedGold, "stored gold"), kGoldDigits, kGoldPos);
    m_pWaveNumber = makeNumber(0, kWaveDigits, kWavePos);
    m_pWaveCountNumber = makeNumber(m_nWaveCount, kWaveDigits, kWaveCountPos);
    // The same value serves as current and full hit points, so the bar starts full and later falls
    // are measured against the starting wall.
    m_pWallHpLayer = WallHpLayer::create(m_nHp, m_nHp);
    // Everything that is needed is tested before the first addChild, so a failure leaves no partly
    // filled layer. The setters and getters use the number displays and the hit-point bar without
    // a null test and rely on this check.
    if (bar == nullptr || coins == nullptr || master == nullptr || separator == nullptr ||
        caption == nullptr || m_pGoldNumber == nullptr || m_pWaveNumber == nullptr ||
        m_pWaveCountNumber == nullptr || m_pWallHpLayer == nullptr) {
        return false;
    }

    bar->setAnchorPoint(engine::Vec2(0, 0));
    bar->setPosition(0, 0);
    bar->setOpacity(0);
    addChild(bar);

    coins->setAnchorPoint(engine::Vec2(0, 0));
    coins->setPosition(kCoinsBgPos);
    addChild(coins);
    addChild(m_pGoldNumber);

    master->setAnchorPoint(engine::Vec2(0, 0));
    master->setPosition(kMasterBgPos);
    addChild(master);
    addChild(m_pWaveNumber);

    separator->setScale(kSeparatorScale);
    separator->setAnchorPoint(engine::Vec2(0, 0));
    separator->setPosition(kSeparatorPos);
    addChild(separator);
    addChild(m_pWaveCountNumber);

    caption->setPosition(kScoreCaptionPos);
    addChild(caption, kScoreCaptionZ);

    const engine::Size barSize = bar->getContentSize();
    m_pPauseItem = engine::MenuItemSprite::createWithSpriteFrameNames(
        "jmpausebtn1.png", "jmpausebtn2.png", engine::menuCallback(this, &TopLayer::onPauseItem));
    // A missing pause picture doesn't fail the layer: the menu is then created empty and
    // getPauseItem returns null.
    engine::Menu* menu =
        m_pPauseItem != nullptr ? engine::Menu::create(m_pPauseItem) : engine::Menu::create();
    if (menu == nullptr) {
        return false;
    }
    // Placed from the size of the bar sprite, 50 units in from its right edge and 20 below its
    // middle. A bar 100 units high puts the menu at y 30, and the hit-point bar below at y 10.
    menu->setPosition(barSize.width - 50, barSize.height * 0.5f - 20);
    addChild(menu);

    // The clock starts with the layer's construction, not with the first wave; stopUpdate removes
    // this same selector.
    schedule(&TopLayer::update, kClockInterval);

    m_pWallHpLayer->setAnchorPoint(engine::Vec2(0, 0));
    // Set after creation, which is early enough because WallHpLayer reports only from
    // WallHpChange. From here on each change comes back through onWallhpCHange.
    m_pWallHpLayer->m_pDelegate = this;
    m_pWallHpLayer->setPosition(-5, barSize.height * 0.5f - 40);
    bar->addChild(m_pWallHpLayer);
    return true;
}

void TopLayer::setUserGold(int gold) {
    m_pGoldNumber->setNumberWithAnimation(notBelowZero(gold, "gold"));
}

void TopLayer::setWave(int wave, int count) {
    (void)count; // the number of waves stays as built
    wave = notBelowZero(wave, "wave");
    // The place depends on the number about to be shown, so it is chosen before the digits change.
    if (fight::waveNumberNeedsWidePlace(wave)) {
        m_pWaveNumber->setPositionX(fight::kWaveNumberWideX);
    }
    m_pWaveNumber->setNumber(wave);
}

void TopLayer::setHp(int oldHp, int newHp, int maxHp) {
    (void)maxHp; // the bar keeps the full hit points it was built with
    // Widened and clamped: the fall of two outside values may not fit an int.
    const long long fall = static_cast<long long>(oldHp) - newHp;
    // The bar takes a difference, not a new value. Going from 100 to 70 passes 30 and lowers it;
    // going from 70 to 100 passes -30, which also starts the healing flash. The bar then reports
    // back, so a call to setHp ends in the delegate's onWallHpChange.
    m_pWallHpLayer->WallHpChange(static_cast<int>(std::clamp<long long>(fall, INT_MIN + 1LL, INT_MAX)));
}

void TopLayer::stopUpdate() {
    // Only the ticking ends; the time counted so far stays readable through getElapsedTime.
    unschedule(&TopLayer::update);
}

// Middle link of the chain: WallHpLayer reports its new hit points here and they go on unchanged
// to this layer's own delegate. Without a delegate the report ends here, though the bar has
// already moved.
void TopLayer::onWallhpCHange(float hp) {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onWallHpChange(hp);
    }
}

void TopLayer::pausefun() {
    // The paused test keeps a second press from sending another menu request and showing the
    // banner again while the game stands still.
    if (engine::Director::getInstance().isPaused() || m_pDelegate == nullptr) {
        return;
    }
    // The delegate hears of the press before the banner is requested.
    m_pDelegate->onMenuButtonClick();
    AAABridge::showBanner();
}

void TopLayer::onPauseItem(engine::Ref* sender) {
    (void)sender;
    pausefun();
}

void TopLayer::update(float dt) {
    // Adds the reported time instead of counting ticks, so a late tick of 1.2 seconds counts as
    // 1.2. The total moves only when a tick arrives and can lag behind by about one interval.
    m_fElapsedTime += dt;
}

int TopLayer::getGold() const {
    // This is the target of the count, so it can differ from getShownGold while the display is
    // still counting up.
    return m_pGoldNumber->getCurrentNumber();
}

int TopLayer::getShownGold() const {
    return m_pGoldNumber->getShownNumber();
}

int TopLayer::getWave() const {
    return m_pWaveNumber->getCurrentNumber();
}

bool TopLayer::isClockRunning() const {
    // Asks the scheduler itself, so there is no separate flag to keep in step with schedule and
    // stopUpdate.
    return isScheduled(&TopLayer::update);
}
