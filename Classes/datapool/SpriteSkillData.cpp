// SpriteSkillData: the skill bar's record of one hero skill.
#include "datapool/SpriteSkillData.h"

#include "datapool/DataPool.h"

// Keeps a pointer to one skill's table row from construction on and answers every query through
// it, with a null check in each method so that an unknown id gives neutral values.
SpriteSkillData::SpriteSkillData(unsigned skillId)
    : m_pConfig(DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(skillId)) {
    if (m_pConfig != nullptr) {
        m_fCoolTime = static_cast<float>(m_pConfig->cool_time);
    }
}

void SpriteSkillData::setLaunch() {
    if (m_pConfig != nullptr) {
        m_fCoolTime = static_cast<float>(m_pConfig->cool_time);
    }
}

int SpriteSkillData::getSkillId() const {
    return m_pConfig != nullptr ? m_pConfig->id : 0;
}

// The text belongs to the row, not to this record, so the pointer must not outlive it.
const char* SpriteSkillData::getTexture1() const {
    return m_pConfig != nullptr ? m_pConfig->tex1.c_str() : nullptr;
}

const char* SpriteSkillData::getTexture2() const {
    return m_pConfig != nullptr ? m_pConfig->tex2.c_str() : nullptr;
}
