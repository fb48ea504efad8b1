// MonsterDataManager: the monsters of one wave.
#include "datapool/MonsterDataManager.h"

#include <algorithm>

bool MonsterDataManager::isOver() const {
    return std::none_of(m_vMonsterData.begin(), m_vMonsterData.end(),
                        [](const MonsterData* data) { return data->m_nHp > 0; });
}
