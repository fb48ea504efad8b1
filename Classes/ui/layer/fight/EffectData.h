// EffectData: one fired hero skill with the monsters it hits.
#pragma once

#include <vector>

#include "datapool/SpriteSkillResult.h"
#include "engine/base/Ref.h"

class MonsterNode;

// The targets are held by reference: the effect plays for a while, and a target that leaves the battlefield
// meanwhile stays a valid object (the receiver checks MonsterNode::isOnBattlefield before hitting it).
// The record also holds one reference of its result.
class EffectData {
public:
    EffectData();
    virtual ~EffectData();
    EffectData(const EffectData&) = delete;
    EffectData& operator=(const EffectData&) = delete;

    ActionType getActionType() const;                       // the result's action type; 0 without a result
    bool isGroup() const;                                   // false without a result
    engine::Vec2 getGroupPos() const;                       // the origin without a result
    std::vector<MonsterNode*> getBeAttackedMonster() const; // the targets (entries may be null)
    int getDamage() const;                                  // 0 without a result
    int getRecovery() const;                                // 0 without a result
    bool statusEmpty() const; // the result has no status; false without a result
    std::vector<ConfigSpriteSkillStatusItem*> getSkillStatus() const; // a copy; empty without a result

    void addBeAttackedMonster(MonsterNode* monster); // appends a target (null is kept as an empty slot)
    void setSkillResult(SpriteSkillResult* result);  // retains the new result, releases the old one

    std::vector<engine::RefPtr<MonsterNode>> m_vBeAttackedMonster; ///< the monsters hit, retained
    SpriteSkillResult* m_pSkillResult = nullptr;                   ///< the fired skill, retained
};
