// The fight's prop bar: building the buttons, a touch on one, the rest overlay, the hint blink, the counts.
#include "ui/layer/fight/PropLayer.h"

#include <climits>
#include <string>

#include "datapool/ConfigProp.h"
#include "datapool/DataPool.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/fight/PopupRules.h"
#include "ui/sprite/FrameNames.h"

namespace {

const char* const kDashes = "----------------------------------------------------------------";
constexpr float kRestStartPercent = 99.0f;    ///< the rest overlay starts almost full and runs down to 0
const engine::Vec2 kBlinkPosition(40, 41);    ///< the blink's centre on prop 1's button
const engine::Vec2 kParticlePosition(40, 42); ///< the glow of the mushroom prop (4) on its button
// The held count's top-right corner on a button: at the top, away from the price beside the button's foot,
// so that a count of 1 beside a price of 100 never reads as "1001".
const engine::Vec2 kCountPosition(78, 82);
constexpr int kMushroomPropId = 4; ///< the prop whose button glows

} // namespace

// ---- PropButton ----

PropButton* PropButton::create(int propId, int count, const char* frameName) {
    PropButton* button = new PropButton();
    if (frameName == nullptr || !button->initWithSpriteFrameName(frameName)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    button->m_nPropId = propId;
    button->setHeldCount(count);
    return button;
}

void PropButton::setHeldCount(int n) {
    const int shown = n > 0 ? n : 0;
    if (shown == m_nHeldCount && (shown == 0) == (getHeldCountLabel() == nullptr)) {
        return;
    }
    m_nHeldCount = shown;
    removeChildByTag(kTagHeldCount);
    const std::string text = fight::heldCountText(shown);
    if (text.empty()) {
        return;
    }
    // The prop digits' character map; a plain label when the map is missing, so the count still shows.
    engine::Node* label = engine::LabelAtlas::create(text, "propNum.plist");
    if (label == nullptr) {
        label = engine::LabelTTF::create(text, "Arial", 22);
    }
    if (label == nullptr) {
        return;
    }
    label->setAnchorPoint(engine::Vec2(1, 1));
    label->setPosition(kCountPosition);
    addChild(label, 3, kTagHeldCount);
}

// ---- PropLayer ----

PropLayer* PropLayer::create(int copyId) {
    return engine::createAutoreleased<PropLayer>(copyId);
}

PropLayer::~PropLayer() = default;

bool PropLayer::init(int copyId) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_nCopyId = copyId;
    loadUserPropData();
    buildButtons();
    return true;
}

int PropLayer::heldCount(int propId) {
    if (propId <= 0) {
        return 0;
    }
    const unsigned count = DataPool::shareInstance()->m_userData.getPropNum(static_cast<unsigned>(propId));
    return count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

void PropLayer::loadUserPropData() {
    DataPool* pool = DataPool::shareInstance();
    m_vPropData.clear();
    for (const auto& entry : pool->m_userData.getPropNumList()) {
        if (pool->m_configProp.getConfigPropItem(entry.first) == nullptr) {
            continue;
        }
        const int count =
            entry.second > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(entry.second);
        m_vPropData.push_back(std::make_unique<PropData>(static_cast<int>(entry.first), count));
    }
}

void PropLayer::buildButtons() {
    for (const ConfigPropItem* item : DataPool::shareInstance()->m_configProp.getConfigPropItemList()) {
        const std::string frame = fight::propFrameName(item->id);
        engine::log("%s", kDashes);
        engine::log("pCfgPropItem->texture.c_str() : %s", item->texture.c_str());
        engine::log("(*propItemIter)->id : %d", item->id);
        engine::log("UserPropNum : %d", frame.empty() ? 0 : heldCount(item->id));
        engine::log("%s", kDashes);
        PropButton* button =
            frame.empty() ? nullptr : PropButton::create(item->id, heldCount(item->id), frame.c_str());
        if (button == nullptr) {
            // Only props 1 to 4 have an effect; a row without a picture gets no button.
            engine::log("PropLayer: prop %d has no button picture, no button", item->id);
            continue;
        }
        button->m_pDelegate = this;
        button->registerControlEvent();
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setPosition(fight::propButtonPosition(m_nItemCount));
        ++m_nItemCount;
        addChild(button, kButtonZOrder);
        if (item->id == kMushroomPropId) {
            if (engine::ParticleSystem* glow = engine::ParticleSystem::create("sheng.plist")) {
                glow->setPosition(kParticlePosition);
                button->addChild(glow, -1);
            }
        }
    }
}

void PropLayer::onTouchUp(Button* button) {
    PropButton* propButton = dynamic_cast<PropButton*>(button);
    if (propButton == nullptr || m_pDelegate == nullptr) {
        return;
    }
    const int propId = propButton->m_nPropId;
    const bool cooling = propButton->getChildByTag(kTagCoolDown) != nullptr;
    // The removal question is asked only for the hint prop, and only for a ready button.
    const bool removing = !cooling && propId == fight::kFirstPropId && m_pDelegate->onIsUserRemovegemNow();
    if (!fight::propTouchAccepted(propId, cooling, removing)) {
        return;
    }
    // The fight scene may change the tree while it uses the prop; the bar stays alive until this returns.
    const engine::RefPtr<PropLayer> keepBar(this);
    const engine::RefPtr<PropButton> keepButton(propButton);
    createPropClickRest(propButton);
    m_pDelegate->onPropClick(propId);
    // A held unit may have been spent: the count on the buttons follows the user data.
    setPropNum();
    if (propId == fight::kFirstPropId && m_bHintBlinking) {
        m_bHintBlinkStop = true;
        if (m_pDelegate != nullptr) {
            m_pDelegate->onFirstPropShanCloseSendToFight();
        }
    }
}

void PropLayer::createPropClickRest(PropButton* button) {
    engine::Node* overlay = nullptr;
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("skillProgress.png")) {
        if (engine::ProgressTimer* timer = engine::ProgressTimer::create(picture)) {
            timer->setType(engine::ProgressTimerType::Radial);
            timer->setReverseProgress(true);
            timer->setPercentage(kRestStartPercent);
            overlay = timer;
        }
    }
    engine::FiniteTimeAction* runDown = nullptr;
    if (overlay != nullptr) {
        runDown = engine::ProgressTo::create(fight::kPropCoolDown, 0);
    } else {
        // Without its picture the rest still lasts its 2 s: an empty node keeps the button resting.
        overlay = engine::Node::create();
        runDown = engine::DelayTime::create(fight::kPropCoolDown);
    }
    overlay->setAnchorPoint(engine::Vec2(0, 0));
    overlay->setPosition(0, 0);
    button->addChild(overlay, 2, kTagCoolDown);
    overlay->runAction(engine::Sequence::create(
        runDown, engine::CallFuncN::create([](engine::Node* node) { propClickRestCallback(node); })));
}

void PropLayer::propClickRestCallback(engine::Node* overlay) {
    overlay->removeFromParent();
}

void PropLayer::setShowHintPropBlink() {
    if (m_bHintBlinking) {
        return;
    }
    PropButton* hintButton = getPropButton(fight::kFirstPropId);
    if (hintButton == nullptr) {
        return;
    }
    engine::Sprite* blink = engine::Sprite::createWithSpriteFrameName("jmpropfindbg2.png");
    if (blink == nullptr) {
        blink = engine::Sprite::create();
    }
    blink->setPosition(kBlinkPosition);
    hintButton->addChild(blink, -1, kTagHintBlink);

    // Without its frames the cycle is a pause of the same length (a cycle of no length would repeat forever
    // within one frame).
    engine::FiniteTimeAction* cycle =
        frameAnimation(numberedFrameNames("jmpropfindbg%d.png", 1, 2), kBlinkFrame);
    blink->runAction(engine::RepeatForever::create(engine::Sequence::create(
        cycle, engine::CallFuncN::create(this, &PropLayer::firstPropActionCallback))));
    m_bHintBlinking = true;
}

void PropLayer::setFirstPropShanDown(bool) {
    if (m_bHintBlinking) {
        m_bHintBlinkStop = true;
    }
}

void PropLayer::firstPropActionCallback(engine::Node* blink) {
    if (!m_bHintBlinkStop) {
        return;
    }
    blink->stopAllActions();
    blink->removeFromParent();
    m_bHintBlinkStop = false;
    m_bHintBlinking = false;
}

void PropLayer::setPropNum() {
    for (engine::Node* child : getChildren()) {
        if (PropButton* button = dynamic_cast<PropButton*>(child)) {
            button->setHeldCount(heldCount(button->m_nPropId));
        }
    }
}

PropButton* PropLayer::getPropButton(int propId) const {
    for (engine::Node* child : getChildren()) {
        PropButton* button = dynamic_cast<PropButton*>(child);
        if (button != nullptr && button->m_nPropId == propId) {
            return button;
        }
    }
    return nullptr;
}

PropData* PropLayer::getPropData(int propId) const {
    for (const auto& data : m_vPropData) {
        if (data->getId() == propId) {
            return data.get();
        }
    }
    return nullptr;
}

std::vector<PropLayer::PropState> PropLayer::getPropStates() const {
    std::vector<PropState> states;
    for (engine::Node* child : getChildren()) {
        if (PropButton* button = dynamic_cast<PropButton*>(child)) {
            states.push_back({button->m_nPropId, button->getChildByTag(kTagCoolDown) != nullptr,
                              button->getChildByTag(kTagHintBlink) != nullptr});
        }
    }
    return states;
}
