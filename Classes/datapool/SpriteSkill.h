// The hero skill kinds (attack, recovery, status, attack with status) and SpriteSkillManager, which picks the
// kind from a "spriteskill" row and builds the skill's result.
#pragma once

#include "datapool/ConfigSpriteSkill.h"
#include "datapool/SpriteSkillResult.h"
#include "engine/base/Ref.h"

// A skill kind: turns a row into a new result (the caller owns one reference of it).
class SpriteSkill : public engine::Ref {
public:
    virtual SpriteSkillResult* getSpriteSkillResult(const ConfigSpriteSkillItem* config) = 0;
};

// Damage = "power".
class AttackSpriteSkill : public SpriteSkill {
public:
    SpriteSkillResult* getSpriteSkillResult(const ConfigSpriteSkillItem* config) override;
};

// Wall hit points restored = "recovery".
class RecoverySpriteSkill : public SpriteSkill {
public:
    SpriteSkillResult* getSpriteSkillResult(const ConfigSpriteSkillItem* config) override;
};

// The statuses named by "status1" then "status2" that exist in "spriteskillstatus".
class StatusSpriteSkill : public SpriteSkill {
public:
    SpriteSkillResult* getSpriteSkillResult(const ConfigSpriteSkillItem* config) override;
};

// The status kind's result with damage = "power".
class AttackStatusSpriteSkill : public StatusSpriteSkill {
public:
    SpriteSkillResult* getSpriteSkillResult(const ConfigSpriteSkillItem* config) override;
};

// Chooses the kind of a hero skill from its row and builds its result.
class SpriteSkillManager {
public:
    static SpriteSkillManager* shareInstance();

    // The result of the skill (the caller owns one reference), or null: an unknown id (reported through the
    // assertion log) or a row without recovery, power or status1 (silently).
    SpriteSkillResult* getSkillResult(unsigned skillId);
};
