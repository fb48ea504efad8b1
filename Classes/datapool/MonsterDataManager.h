// MonsterDataManager: the monsters of one wave and when the wave is due.
#pragma once

#include <memory>
#include <vector>

#include "datapool/MonsterData.h"

// The monster layer owns its waves; a wave holds a share of each record it lists (addMonster), so the record
// lives at least as long as its wave, and longer while its sprite holds it too.
class MonsterDataManager {
public:
    // No monster of the wave has hit points left (an empty wave is over).
    bool isOver() const;
    // Appends the record to the wave and keeps a share of it (null is ignored).
    void addMonster(const std::shared_ptr<MonsterData>& data);

    std::vector<MonsterData*> m_vMonsterData; ///< the wave's monsters in creation order
    float m_fTime = 0;                        ///< seconds after the copy's start at which the wave is due
    bool m_bAppear = false;                   ///< the wave's sprites were created

private:
    std::vector<std::shared_ptr<MonsterData>> m_vHeld; ///< the shares behind the records added by addMonster
};
