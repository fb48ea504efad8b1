// EffectData: one fired hero skill with its targets.
#include "ui/layer/fight/EffectData.h"

#include "ui/sprite/MonsterNode.h"

EffectData::EffectData() = default;

EffectData::~EffectData() {
    // Gives back the reference to the result. The targets are released by their own smart pointers
    // when the vector is destroyed.
    setSkillResult(nullptr);
}

ActionType EffectData::getActionType() const {
    return m_pSkillResult != nullptr ? m_pSkillResult->m_eActionType : 0;
}

bool EffectData::isGroup() const {
    return m_pSkillResult != nullptr && m_pSkillResult->m_bGroup;
}

engine::Vec2 EffectData::getGroupPos() const {
    return m_pSkillResult != nullptr ? m_pSkillResult->m_obGroupPos : engine::Vec2();
}

// Order, duplicates and null slots are kept. The pointers are borrowed, so they are sure to stay
// valid only while this record, or another owner, holds the monsters.
std::vector<MonsterNode*> EffectData::getBeAttackedMonster() const {
    std::vector<MonsterNode*> out;
    out.reserve(m_vBeAttackedMonster.size());
    for (const auto& monster : m_vBeAttackedMonster) {
        out.push_back(monster.get());
    }
    return out;
}

int EffectData::getDamage() const {
    return m_pSkillResult != nullptr ? m_pSkillResult->m_nDamage : 0;
}

int EffectData::getRecovery() const {
    return m_pSkillResult != nullptr ? m_pSkillResult->m_nRecovery : 0;
}

bool EffectData::statusEmpty() const {
    // Without a result this is false although getSkillStatus() is then empty, so the two answers
    // are not interchangeable.
    return m_pSkillResult != nullptr && m_pSkillResult->m_vStatus.empty();
}

std::vector<ConfigSpriteSkillStatusItem*> EffectData::getSkillStatus() const {
    return m_pSkillResult != nullptr ? m_pSkillResult->m_vStatus
                                     : std::vector<ConfigSpriteSkillStatusItem*>();
}

void EffectData::addBeAttackedMonster(MonsterNode* monster) {
    // The smart pointer takes the reference. A monster added twice is kept twice, and the effect
    // layer goes through the entries one by one.
    m_vBeAttackedMonster.emplace_back(monster);
}

void EffectData::setSkillResult(SpriteSkillResult* result) {
    // The new result is retained before the old one is released, so setting the same object again
    // cannot drop its last reference: a count of 1 goes to 2 and back to 1.
    if (result != nullptr) {
        result->retain();
    }
    if (m_pSkillResult != nullptr) {
        m_pSkillResult->release();
    }
    m_pSkillResult = result;
}
