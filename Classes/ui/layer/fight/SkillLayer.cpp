// SkillLayer: the skill buttons, their glows, and the way from a touch to a fired skill.
#include "ui/layer/fight/SkillLayer.h"

#include "datapool/DataPool.h"
#include "datapool/SpriteSkill.h"
#include "engine/base/Log.h"
#include "ui/layer/fight/SkillRules.h"
#include "ui/sprite/FrameNames.h"

namespace {

constexpr float kItemStep = 123;   ///< height of one place on the bar
constexpr float kGlowDelay = 0.1f; ///< seconds per frame of a glow

} // namespace

// ---- SkillButton ----

SkillButton* SkillButton::createWithSpriteFrameName(const char* name) {
    SkillButton* button = new SkillButton();
    if (name != nullptr && button->initWithSpriteFrameName(name)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// ---- SkillLayer ----

SkillLayer* SkillLayer::create(int copyId) {
    return engine::createAutoreleased<SkillLayer>(copyId);
}

bool SkillLayer::init(int copyId) {
    if (!Layer::init()) {
        return false;
    }
    m_nCopyId = copyId;
    for (const ConfigCopySkillItem* row :
         DataPool::shareInstance()->m_configCopySkill.getConfigCopySkillItemList(copyId)) {
        if (row->skill_id < 0) {
            engine::log("SkillLayer: copy %d lists skill %d, which is not a skill id", copyId, row->skill_id);
            continue;
        }
        m_vSkills.push_back(std::make_unique<SpriteSkillData>(static_cast<unsigned>(row->skill_id)));
        m_vSkillIds.push_back(row->skill_id);
    }
    return true;
}

void SkillLayer::onEnter() {
    Layer::onEnter();
    if (!m_bBuilt) {
        m_bBuilt = true;
        createSkillItem();
    }
    // A button leaves the touch dispatcher whenever it leaves the stage; it takes touches again here.
    for (SkillButton* button : m_vButtons) {
        button->registerControlEvent();
    }
}

engine::Vec2 SkillLayer::getItemPoint() const {
    return engine::Vec2(0, kItemStep * static_cast<float>(m_nItemCount));
}

engine::Action* SkillLayer::getSkillCanUseAnimateAction() {
    return engine::RepeatForever::create(
        frameAnimation(numberedFrameNames("skillRotatebg%d.png", 1, 4), kGlowDelay));
}

void SkillLayer::createSkillItem() {
    for (size_t i = 0; i < m_vSkills.size(); ++i) {
        // A skill without its "spriteskill" row keeps the configured id, for the log line.
        const int id = m_vSkills[i]->m_pConfig != nullptr ? m_vSkills[i]->getSkillId() : m_vSkillIds[i];
        if (m_nItemCount >= fight::kGlowSlots) {
            engine::log("SkillLayer: copy %d has more than %d skills; skill %d gets no button", m_nCopyId,
                        fight::kGlowSlots, id);
            continue;
        }
        const char* frame = fight::skillButtonFrame(id);
        SkillButton* button = frame != nullptr ? SkillButton::createWithSpriteFrameName(frame) : nullptr;
        if (button == nullptr) {
            // An id without a button, or its picture is not loaded.
            engine::log("SkillLayer: skill %d of copy %d has no button picture; it gets no button", id,
                        m_nCopyId);
            continue;
        }
        button->m_pDelegate = this;
        button->m_nSkillId = id;
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setPosition(getItemPoint());

        // A glow without its picture is left out; the button works without it.
        if (engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("skillRotatebg1.png")) {
            glow->setAnchorPoint(engine::Vec2(0, 0));
            glow->setPosition(-7, 20);
            glow->setVisible(false);
            glow->runAction(getSkillCanUseAnimateAction());
            button->addChild(glow);
            m_pCanUseGlow[m_nItemCount] = glow;
        }
        ++m_nItemCount;
        addChild(button);
        m_vButtons.push_back(button);
    }
}

void SkillLayer::countRunAnimateNum(int /*maxEnergy*/, int energy) {
    const int lit = fight::glowCount(energy, m_nItemCount);
    for (int i = 0; i < fight::kGlowSlots; ++i) {
        if (m_pCanUseGlow[i] != nullptr) {
            m_pCanUseGlow[i]->setVisible(i < lit);
        }
    }
}

void SkillLayer::onTouchUp(Button* button) {
    auto* skillButton = dynamic_cast<SkillButton*>(button);
    if (skillButton == nullptr || m_pDelegate == nullptr) {
        return;
    }
    const int id = skillButton->m_nSkillId;
    if (id <= 0) {
        return;
    }
    const ConfigSpriteSkillItem* row =
        DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(static_cast<unsigned>(id));
    if (row == nullptr || !m_pDelegate->onGetEnabel(id)) {
        return;
    }
    const fight::Launch launch = fight::launchKind(row->consume);
    if (launch == fight::Launch::Refused) {
        engine::log("SkillLayer: skill %d has a negative consume %d; it does not fire", id, row->consume);
        return;
    }
    // The result comes first, so that a skill without one (a row that does nothing) takes no energy.
    SpriteSkillResult* result =
        SpriteSkillManager::shareInstance()->getSkillResult(static_cast<unsigned>(id));
    if (result == nullptr) {
        return;
    }
    // A skill fires only once its energy was taken; a skill of consume 0 is free.
    if (launch == fight::Launch::Paid && !m_pDelegate->enableLaunch(row->consume)) {
        result->release();
        return;
    }
    m_pDelegate->onSkillClick(result);
    result->release();
}

std::vector<SkillLayer::SkillGlow> SkillLayer::getSkillGlows() const {
    std::vector<SkillGlow> glows;
    for (size_t i = 0; i < m_vButtons.size(); ++i) {
        const engine::Sprite* glow = i < 4 ? m_pCanUseGlow[i] : nullptr;
        glows.push_back({m_vButtons[i]->m_nSkillId, glow != nullptr && glow->isVisible()});
    }
    return glows;
}

std::vector<SkillButton*> SkillLayer::getButtons() const {
    return m_vButtons;
}
