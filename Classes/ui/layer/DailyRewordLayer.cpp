// The daily-reward popup.
#include "ui/layer/DailyRewordLayer.h"

#include <string>

#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

// Builds a popup from a background, a gold amount with its coin and two image buttons, and passes
// the player's choice to the delegate. Both buttons and the back key go through close(), whose
// flag lets just the first of them act. The handler that gets through removes the popup first and
// calls the delegate afterwards: taking reports the click and then the closing, declining reports
// the closing alone.
void addImageButton(engine::Node* parent, const char* normal, const char* selected,
                    const engine::Vec2& position, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, std::move(callback));
    if (item == nullptr) {
        return;
    }
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, 2);
}

} // namespace

DailyRewordLayer* DailyRewordLayer::create(int gold) {
    auto* layer = new DailyRewordLayer();
    if (!layer->init(gold)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DailyRewordLayer::init(int gold) {
    if (!BaseLayer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    m_nGold = gold;
    if (engine::Sprite* background = engine::Sprite::create("dailyRewardBG.png")) {
        background->setPosition(480, 320);
        addChild(background, 1);
    }
    // The amount with its coin, the two centred together.
    engine::LabelTTF* amount = engine::LabelTTF::create("+" + std::to_string(gold), "Arial", 48);
    engine::Sprite* coin = engine::Sprite::create("gold.png");
    constexpr float kGap = 8;
    const float coinWidth = coin != nullptr ? coin->getContentSize().width : 0;
    const float amountWidth = amount != nullptr ? amount->getContentSize().width : 0;
    // With a coin 40 wide and an amount 112 wide the pair measures 40 + 8 + 112 = 160, so left is
    // 400, the coin's centre 420 and the text's start 448. A missing picture counts as width 0.
    const float left = 480 - (coinWidth + kGap + amountWidth) / 2;
    if (coin != nullptr) {
        coin->setPosition(left + coinWidth / 2, 330);
        addChild(coin, 2);
    }
    if (amount != nullptr) {
        // Anchored at its left middle, so the x below is where the text starts, however many
        // digits it has.
        amount->setAnchorPoint(engine::Vec2(0, 0.5f));
        amount->setPosition(left + coinWidth + kGap, 330);
        addChild(amount, 2);
    }
    addImageButton(this, "dailyTake1.png", "dailyTake2.png", engine::Vec2(380, 210),
                   [this](engine::Ref*) { onTakeButton(); });
    addImageButton(this, "dailyLater1.png", "dailyLater2.png", engine::Vec2(580, 210),
                   [this](engine::Ref*) { onLaterButton(); });
    return true;
}

bool DailyRewordLayer::close() {
    if (m_bClosed) {
        return false;
    }
    m_bClosed = true;
    return true;
}

void DailyRewordLayer::onTakeButton() {
    if (!close()) {
        return; // two taps in one frame take the reward once
    }
    // The parent may hold the last reference; without this one the popup could be freed before
    // m_pDelegate is read below.
    const engine::RefPtr<DailyRewordLayer> keep(this);
    removeFromParent();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onDailyRewordButtonClick();
        m_pDelegate->onDailyRewordClosed();
    }
}

void DailyRewordLayer::keyBackClicked() {
    onLaterButton();
}

void DailyRewordLayer::onLaterButton() {
    if (!close()) {
        return;
    }
    // Held for the same reason as in onTakeButton().
    const engine::RefPtr<DailyRewordLayer> keep(this);
    removeFromParent();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onDailyRewordClosed();
    }
}
