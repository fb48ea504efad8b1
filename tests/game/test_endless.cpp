// Covers the endless-mode generator of the configuration store: batch sizes by pace factor, lanes, the boss
// cycle across batches, the wave times and the fall of the pace factor, and the lifetime of batch rows. Run
// alone with `game_tests --gtest_filter='EndlessWaves*'`.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "datapool/DataPool.h"
#include "engine/base/Sys.h"
#include "support/fresh_world.h"

namespace {

// A fresh store (the generator's state starts as at process start) with a fixed random seam and wall clock.
class EndlessWaves : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::sys::fixRandom(7);
        engine::sys::fixClock(1700000000);
    }

    // One batch the way the monster layer asks for it: monsters first, then the waves.
    std::vector<ConfigCopyWaveItem*> nextBatch(float startTime = 0) {
        engine::sys::advanceClock(37); // batches come minutes apart; the generator reseeds from the clock
        pool.createWaveMonsterForInfiniti(kInfiniteCopyId);
        return pool.createCopyWaveForInfiniti(kInfiniteCopyId, startTime);
    }

    std::vector<size_t> waveSizes() const {
        std::vector<size_t> sizes;
        for (int w = 0; w < 10; ++w) {
            sizes.push_back(pool.getCurWaveMonsterItem(w).size());
        }
        return sizes;
    }

    DataPool pool;
};

} // namespace

TEST_F(EndlessWaves, OtherCopiesGetNothingAndLeaveThePaceAlone) {
    nextBatch();
    const float level = pool.m_infiniteLevel;
    const int counter = pool.m_infiniteWaveCounter;
    const int bossStep = pool.m_infiniteBossStep;
    EXPECT_TRUE(pool.createWaveMonsterForInfiniti(24).empty());
    EXPECT_TRUE(pool.m_infiniteWaveMonsters.empty()); // the current list is still emptied
    EXPECT_TRUE(pool.createCopyWaveForInfiniti(3, 10.0f).empty());
    EXPECT_TRUE(pool.m_infiniteCopyWaves.empty());
    EXPECT_EQ(pool.m_infiniteLevel, level);
    EXPECT_EQ(pool.m_infiniteWaveCounter, counter);
    EXPECT_EQ(pool.m_infiniteBossStep, bossStep);
}

TEST_F(EndlessWaves, AFirstBatchHasNineOrdinaryWavesAndABossWave) {
    const std::vector<ConfigWaveMonsterItem*> monsters = pool.createWaveMonsterForInfiniti(kInfiniteCopyId);
    EXPECT_EQ(monsters, pool.m_infiniteWaveMonsters);
    const std::set<int> ordinary = {2, 10, 11, 12, 19};
    for (size_t i = 0; i < monsters.size(); ++i) {
        EXPECT_EQ(monsters[i]->id, static_cast<int>(i)); // running number from 0
    }
    for (int w = 0; w < 9; ++w) {
        const auto wave = pool.getCurWaveMonsterItem(w);
        EXPECT_GE(wave.size(), 1u);
        EXPECT_LE(wave.size(), 4u);
        for (const ConfigWaveMonsterItem* m : wave) {
            EXPECT_TRUE(ordinary.count(m->monster_id)) << "wave " << w << " monster " << m->monster_id;
        }
    }
    const auto bossWave = pool.getCurWaveMonsterItem(9);
    ASSERT_EQ(bossWave.size(), 1u);
    EXPECT_EQ(bossWave[0]->monster_id, 18);
    EXPECT_TRUE(pool.getCurWaveMonsterItem(10).empty());
    EXPECT_TRUE(pool.getCurWaveMonsterItem(-1).empty());
}

TEST_F(EndlessWaves, NoTwoMonstersOfAWaveShareALane) {
    for (int batch = 0; batch < 12; ++batch) {
        nextBatch();
        for (int w = 0; w < 10; ++w) {
            std::set<int> lanes;
            for (const ConfigWaveMonsterItem* m : pool.getCurWaveMonsterItem(w)) {
                EXPECT_GE(m->row_index, 0);
                EXPECT_LE(m->row_index, 3);
                EXPECT_TRUE(lanes.insert(m->row_index).second) << "batch " << batch << " wave " << w;
            }
        }
    }
}

TEST_F(EndlessWaves, TheBossCyclesAcrossBatches) {
    std::vector<int> bosses;
    for (int batch = 0; batch < 5; ++batch) {
        nextBatch();
        bosses.push_back(pool.getCurWaveMonsterItem(9).at(0)->monster_id);
    }
    EXPECT_EQ(bosses, (std::vector<int>{18, 21, 22, 23, 18}));
}

TEST_F(EndlessWaves, WavesGrowAsThePaceFactorFalls) {
    // Batches are made with the factor as the previous batch left it: 1.2, 1.1, 1.0, ..., then below 0.2.
    for (int batch = 0; batch < 12; ++batch) {
        const float level = pool.m_infiniteLevel;
        nextBatch();
        const std::vector<size_t> sizes = waveSizes();
        const size_t least = level <= 0.5f ? 3 : (level <= 1.0f ? 2 : 1);
        for (int w = 0; w < 9; ++w) {
            EXPECT_GE(sizes[w], least) << "pace " << level << " wave " << w;
        }
        EXPECT_EQ(sizes[9], 1u);
    }
}

TEST_F(EndlessWaves, WaveTimesFollowTheMonsterWeightsTimesThePace) {
    const std::vector<ConfigCopyWaveItem*> waves = nextBatch(50.0f);
    ASSERT_EQ(waves.size(), 10u);
    EXPECT_FLOAT_EQ(waves[0]->copy_wave_time, 50.0f);
    for (int w = 0; w < 10; ++w) {
        EXPECT_EQ(waves[w]->id, w);
        EXPECT_EQ(waves[w]->copy_wave_index, w);
        EXPECT_EQ(waves[w]->copy_id, kInfiniteCopyId);
    }
    // The first batch runs at 1.2 until its tenth wave, where the factor drops to 1.1.
    for (int w = 0; w < 9; ++w) {
        float weight = 0;
        for (const ConfigWaveMonsterItem* m : pool.getCurWaveMonsterItem(w)) {
            EXPECT_GT(endless::weightOfMonster(m->monster_id), 0) << "monster " << m->monster_id;
            weight += endless::weightOfMonster(m->monster_id);
        }
        EXPECT_NEAR(waves[w + 1]->copy_wave_time - waves[w]->copy_wave_time, weight * 1.2f, 1e-3f)
            << "wave " << w;
    }
    EXPECT_NEAR(pool.m_infiniteLevel, 1.1f, 1e-6f);
    EXPECT_EQ(pool.m_infiniteWaveCounter, 0);
}

TEST_F(EndlessWaves, ThePaceFactorStopsJustUnderPointTwo) {
    std::vector<float> levels;
    for (int batch = 0; batch < 13; ++batch) {
        nextBatch();
        levels.push_back(pool.m_infiniteLevel);
    }
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_NEAR(levels[i - 1] - levels[i], 0.1f, 1e-5f);
    }
    EXPECT_LT(levels[9], 0.2f);
    EXPECT_GT(levels[9], 0.19f);
    EXPECT_EQ(levels[12], levels[9]);
    EXPECT_GT(pool.m_infiniteWaveCounter, 9); // the counter keeps rising once the factor stays
}

TEST_F(EndlessWaves, RowsOfThePreviousBatchStayReadableWhileTheNextIsMade) {
    nextBatch();
    const std::vector<ConfigWaveMonsterItem*> oldMonsters = pool.m_infiniteWaveMonsters;
    const std::vector<ConfigCopyWaveItem*> oldWaves = pool.m_infiniteCopyWaves;
    std::vector<int> before;
    for (const ConfigWaveMonsterItem* m : oldMonsters) {
        before.push_back(m->monster_id);
    }
    nextBatch();
    // Reading freed rows would trip the address sanitizer.
    std::vector<int> after;
    for (const ConfigWaveMonsterItem* m : oldMonsters) {
        after.push_back(m->monster_id);
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(oldWaves.size(), 10u);
    EXPECT_EQ(oldWaves[9]->copy_wave_index, 9);
    EXPECT_NE(pool.m_infiniteWaveMonsters, oldMonsters);
}
