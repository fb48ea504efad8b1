// SpriteSkillResult: the description of a fired hero skill.
#include "datapool/SpriteSkillResult.h"

SpriteSkillResult* SpriteSkillResult::create(ActionType actionType, bool group) {
    auto* result = new SpriteSkillResult();
    result->m_eActionType = actionType;
    result->m_bGroup = group;
    result->autorelease();
    result->retain();
    return result;
}
