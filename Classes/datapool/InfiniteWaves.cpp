// The endless-mode generator of DataPool: ten waves a batch, a boss closing each batch, a pace that quickens.
#include "datapool/DataPool.h"

#include "engine/base/Sys.h"

namespace {

constexpr int kWavesPerBatch = 10;
constexpr int kLanes = 4;
// Boss monster ids, one per batch in this order.
constexpr int kBossCycle[4] = {18, 21, 22, 23};

long draw(long modulo) {
    return engine::sys::lrand48() % modulo;
}

// The monster id of an ordinary kind drawn from 0 to 6.
int monsterOfKind(long kind, float level) {
    switch (kind) {
    case 0:
        return level <= 0.1f ? 19 : 2;
    case 1:
        return 2;
    case 2:
        return 10;
    case 3:
        return 11;
    case 4:
    case 6:
        return 12;
    default:
        return 19;
    }
}

// Moves the current batch to the previous slot and frees the batch that was there.
template <class Row> void retire(std::vector<Row*>& current, std::vector<Row*>& previous) {
    for (Row* row : previous) {
        delete row;
    }
    previous.swap(current);
    current.clear();
}

} // namespace

std::vector<ConfigWaveMonsterItem*> DataPool::getCurWaveMonsterItem(int waveId) const {
    std::vector<ConfigWaveMonsterItem*> out;
    for (ConfigWaveMonsterItem* row : m_infiniteWaveMonsters) {
        if (row->wave_id == waveId) {
            out.push_back(row);
        }
    }
    return out;
}

void DataPool::resetInfinitePace() {
    m_infiniteLevel = kInfiniteStartLevel;
    m_infiniteWaveCounter = 0;
    m_infiniteBossStep = 0;
}

std::vector<ConfigWaveMonsterItem*> DataPool::createWaveMonsterForInfiniti(int copyId) {
    retire(m_infiniteWaveMonsters, m_infinitePrevWaveMonsters);
    engine::sys::srand48(static_cast<long>(engine::sys::time()));
    if (copyId != kInfiniteCopyId) {
        return m_infiniteWaveMonsters;
    }
    int rowId = 0;
    int bossCountdown = 0;
    const float level = m_infiniteLevel;
    for (int wave = 0; wave < kWavesPerBatch; ++wave) {
        ++bossCountdown;
        long size = draw(4) + 1;
        if (level <= 0.5f && size <= 2) {
            size = 3;
        } else if (level <= 1.0f && size == 1) {
            size = 2;
        }
        bool laneUsed[kLanes] = {false, false, false, false};
        for (long made = 0; made < size; ++made) {
            const long kind = draw(7);
            long lane = draw(kLanes);
            int monsterId = 0;
            bool boss = false;
            if (bossCountdown > 9) {
                boss = true;
                monsterId = kBossCycle[m_infiniteBossStep];
                m_infiniteBossStep = (m_infiniteBossStep + 1) % 4;
                size = 1;
                bossCountdown = 0;
            }
            // At most four monsters a wave, so a free lane always remains; after a run of unlucky draws the
            // first free lane is taken, so the loop cannot spin on a bad generator.
            for (int tries = 0; laneUsed[lane]; ++tries) {
                if (tries >= 32) {
                    for (lane = 0; laneUsed[lane]; ++lane) {
                    }
                    break;
                }
                lane = draw(kLanes);
            }
            laneUsed[lane] = true;
            if (!boss) {
                monsterId = monsterOfKind(kind, level);
            }
            ConfigWaveMonsterItem* row = new ConfigWaveMonsterItem();
            row->id = rowId++;
            row->wave_id = wave;
            row->monster_id = monsterId;
            row->row_index = static_cast<int>(lane);
            m_infiniteWaveMonsters.push_back(row);
        }
    }
    return m_infiniteWaveMonsters;
}

std::vector<ConfigCopyWaveItem*> DataPool::createCopyWaveForInfiniti(int copyId, float startTime) {
    retire(m_infiniteCopyWaves, m_infinitePrevCopyWaves);
    if (copyId != kInfiniteCopyId) {
        return m_infiniteCopyWaves;
    }
    float time = startTime;
    for (int wave = 0; wave < kWavesPerBatch; ++wave) {
        ++m_infiniteWaveCounter;
        if (m_infiniteWaveCounter > 9 && m_infiniteLevel >= 0.2f) {
            m_infiniteLevel -= 0.1f;
            m_infiniteWaveCounter = 0;
        }
        ConfigCopyWaveItem* row = new ConfigCopyWaveItem();
        row->id = wave;
        row->copy_id = kInfiniteCopyId;
        row->copy_wave_index = wave;
        row->copy_wave_time = time;
        m_infiniteCopyWaves.push_back(row);
        for (const ConfigWaveMonsterItem* monster : m_infiniteWaveMonsters) {
            if (monster->wave_id == wave) {
                time += endless::weightOfMonster(monster->monster_id) * m_infiniteLevel;
            }
        }
    }
    return m_infiniteCopyWaves;
}
