// SpriteSkillResult: what one fired hero skill does (effect kind, damage, healing, group flag, statuses).
#pragma once

#include <vector>

#include "datapool/ConfigSpriteSkillStatus.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// The number from a hero skill's "action_type"; the skill effect layer gives it its meaning.
using ActionType = int;

// Reference counted: create() hands the caller one reference of its own, which the caller releases when done.
class SpriteSkillResult : public engine::Ref {
public:
    // Autoreleased and retained once more: the result outlives the frame until its owner releases it.
    static SpriteSkillResult* create(ActionType actionType, bool group);
    ~SpriteSkillResult() override = default;

    ActionType m_eActionType = 0;                        ///< the row's "action_type"
    int m_nDamage = 0;                                   ///< damage to each monster hit
    int m_nRecovery = 0;                                 ///< wall hit points restored
    engine::Vec2 m_obGroupPos;                           ///< position of a group effect; always the origin
    bool m_bGroup = false;                               ///< hits every live monster instead of one
    std::vector<ConfigSpriteSkillStatusItem*> m_vStatus; ///< statuses applied (status1, status2), not owned
};
