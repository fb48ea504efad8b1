// The hero skill kinds and SpriteSkillManager.
#include "datapool/SpriteSkill.h"

#include "datapool/DataPool.h"
#include "engine/base/Log.h"

namespace {

// Turns a hero skill row into a fresh result object. The manager finds the row by id, picks one of
// four kinds by which columns are non-zero, and lets that kind fill in damage, healing or
// statuses. Each kind starts from a result carrying only the row's action type and group flag, and
// the caller ends up with one reference to release.
SpriteSkillResult* baseResult(const ConfigSpriteSkillItem* config) {
    return SpriteSkillResult::create(config->action_type, config->group);
}

void appendStatus(SpriteSkillResult* result, int statusId) {
    if (statusId == 0) {
        return;
    }
    const ConfigSpriteSkillStatusItem* row =
        DataPool::shareInstance()->m_configSpriteSkillStatus.getSpriteSkillStatusItem(
            static_cast<unsigned>(statusId));
    // An id without a row is skipped silently, so the list can be shorter than the number of
    // status columns filled in.
    if (row != nullptr) {
        // The table's rows are read-only; the result's list keeps the record type the effect layer expects.
        result->m_vStatus.push_back(const_cast<ConfigSpriteSkillStatusItem*>(row));
    }
}

} // namespace

SpriteSkillResult* AttackSpriteSkill::getSpriteSkillResult(const ConfigSpriteSkillItem* config) {
    SpriteSkillResult* result = baseResult(config);
    result->m_nDamage = config->power;
    return result;
}

SpriteSkillResult* RecoverySpriteSkill::getSpriteSkillResult(const ConfigSpriteSkillItem* config) {
    SpriteSkillResult* result = baseResult(config);
    result->m_nRecovery = config->recovery;
    return result;
}

SpriteSkillResult* StatusSpriteSkill::getSpriteSkillResult(const ConfigSpriteSkillItem* config) {
    SpriteSkillResult* result = baseResult(config);
    appendStatus(result, config->status1);
    appendStatus(result, config->status2);
    return result;
}

SpriteSkillResult* AttackStatusSpriteSkill::getSpriteSkillResult(const ConfigSpriteSkillItem* config) {
    SpriteSkillResult* result = StatusSpriteSkill::getSpriteSkillResult(config);
    result->m_nDamage = config->power;
    return result;
}

SpriteSkillManager* SpriteSkillManager::shareInstance() {
    static SpriteSkillManager instance;
    return &instance;
}

SpriteSkillResult* SpriteSkillManager::getSkillResult(unsigned skillId) {
    const ConfigSpriteSkillItem* row =
        DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(skillId);
    if (row == nullptr) {
        engine::logAssert(__FILE__, "getSkillResult", __LINE__, "hero skill row is missing");
        return nullptr;
    }
    SpriteSkill* skill = nullptr;
    // The order of the tests settles mixed rows: recovery wins, so a row with recovery 50, power
    // 30 and status1 2 only heals. The combined kind must be tested before plain power, which
    // would otherwise take its rows.
    if (row->recovery != 0) {
        skill = new RecoverySpriteSkill();
    } else if (row->power != 0 && row->status1 != 0) {
        skill = new AttackStatusSpriteSkill();
    } else if (row->power != 0) {
        skill = new AttackSpriteSkill();
    } else if (row->status1 != 0) {
        skill = new StatusSpriteSkill();
    } else {
        return nullptr;
    }
    // The kind object is needed only for the call below, so the pool releases it later; the result
    // holds its own extra reference.
    skill->autorelease();
    return skill->getSpriteSkillResult(row);
}
