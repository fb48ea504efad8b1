// MonsterDataManager: the monsters of one wave.
#include "datapool/MonsterDataManager.h"

#include <algorithm>

// Lists a wave's monsters, keeps them alive, and tests whether any still has hit points.
bool MonsterDataManager::isOver() const {
    return std::none_of(m_vMonsterData.begin(), m_vMonsterData.end(),
                        [](const MonsterData* data) { return data->m_nHp > 0; });
}

void MonsterDataManager::addMonster(const std::shared_ptr<MonsterData>& data) {
    if (data == nullptr) {
        return;
    }
    // Held first, so the plain pointer listed next already has its share.
    m_vHeld.push_back(data);
    m_vMonsterData.push_back(data.get());
}
