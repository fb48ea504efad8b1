// StatusData: one running status (on a monster or inside a battlefield status) and the status kinds.
#pragma once

#include "datapool/ConfigSpriteSkillStatus.h"

// The kind of a status: the "type" attribute of a status row. Other values stay in the records and do
// nothing.
enum StatusType {
    STATUS_NONE = 0,     ///< no status (a record without a row)
    STATUS_ATTACK = 1,   ///< one point of damage a second (monster), or the strike companion (battlefield)
    STATUS_DIZZY = 2,    ///< the monster neither walks nor attacks
    STATUS_SHIELD = 4,   ///< a shield before the wall takes the monsters' blows
    STATUS_ICE = 5,      ///< an ice field where monsters walk at half speed
    STATUS_REPEL = 6,    ///< the monster walks away from the wall
    STATUS_OWN_USER = 7, ///< the monster changes sides
};

// One status: added (not applied), applied (m_bDeal), over (its run time reached the row's duration).
class StatusData {
public:
    // A null row is reported through the assertion log; such a status ends after 5 seconds.
    explicit StatusData(const ConfigSpriteSkillStatusItem* config);

    // The row's type; STATUS_NONE without a row.
    StatusType getStatusType() const;
    // The row's duration ("param1") is -1.
    bool infinite() const;
    // The run time has reached the duration; never for an infinite status.
    bool isOver() const;

    bool m_bDeal = false;                                   ///< the status's start has been carried out
    float m_fTime = 0;                                      ///< seconds it has run
    const ConfigSpriteSkillStatusItem* m_pConfig = nullptr; ///< the status row, not owned
};
