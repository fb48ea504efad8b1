// SpriteSkillData: the skill bar's record of one hero skill of the copy.
#pragma once

#include "datapool/ConfigSpriteSkill.h"

class SpriteSkillData {
public:
    // Looks the row up; without it the record has no row and a cool time of 0.
    explicit SpriteSkillData(unsigned skillId);

    void setLaunch();                // the cool time back to the row's "cool_time" (nothing without a row)
    int getSkillId() const;          // the row's id; 0 without
    const char* getTexture1() const; // the row's "tex1"; null without
    const char* getTexture2() const; // the row's "tex2"; null without

    float m_fCoolTime = 0;                            ///< seconds (carried; the energy bar decides launches)
    const ConfigSpriteSkillItem* m_pConfig = nullptr; ///< the row, not owned
};
