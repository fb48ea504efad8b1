// MonsterDataManager: the monsters of one wave and when the wave is due.
#pragma once

#include <vector>

#include "datapool/MonsterData.h"

// The records are owned by the monster layer; the wave only lists them.
class MonsterDataManager {
public:
    // No monster of the wave has hit points left (an empty wave is over).
    bool isOver() const;

    std::vector<MonsterData*> m_vMonsterData; ///< the wave's monsters in creation order, not owned
    float m_fTime = 0;                        ///< seconds after the copy's start at which the wave is due
    bool m_bAppear = false;                   ///< the wave's sprites were created
};
