// Covers the fight's rules without a scene: the attack table read from the constants, the score with the
// chain's rate, the volley (doomed monsters, the excluded-id fallback, the 30-salvo guard), the bullet's
// flight and delay, and the combo chain. Run only these: game_tests --gtest_filter='FightRules*'
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datapool/MonsterData.h"
#include "ui/scene/FightRules.h"

namespace {

// The shipped constants' names with distinct values, so a wrong key shows.
int constant(const std::string& key) {
    static const std::map<std::string, int> kValues = {{"GEM_NORMAL_ATK_NUM", 2},
                                                       {"GEM_NORMAL_AGGRESSION", 10},
                                                       {"GEM_EXPLOSIVE_ATK_NUM", 3},
                                                       {"GEM_EXPLOSIVE_AGGRESSION", 30},
                                                       {"GEM_ROW_COLUMN_REMOVE_ATK_NUM", 4},
                                                       {"GEM_ROW_COLUMN_REMOVE_AGGRESSION", 40},
                                                       {"GEM_HYPERCUBE_ATK_NUM", 5},
                                                       {"GEM_HYPERCUBE_AGGRESSION", 50},
                                                       {"GEM_EXPLOSIVE_COMPOSE", 35},
                                                       {"GEM_ROW_COLUMN_REMOVE_COMPOSE", 45},
                                                       {"GEM_HYPERCUBE_COMPOSE", 55}};
    const auto it = kValues.find(key);
    // An unlisted key yields -1, a value no expectation in this file uses, so a lookup under the
    // wrong name fails a comparison instead of passing unnoticed.
    return it == kValues.end() ? -1 : it->second;
}

// A few monster records in battlefield order, with the target finder of the monster layer.
class Field {
public:
    // Ids start at 1 and follow the order of adding, because the size is read after the push. The
    // returned pointer stays valid as the list grows, since each record is a separate heap object
    // owned by the field. Hit points and pending hit points are set apart, so a test can describe
    // a monster that bullets in flight will already finish.
    MonsterData* add(int hp, int pending) {
        m_records.push_back(std::make_unique<MonsterData>(nullptr));
        MonsterData* data = m_records.back().get();
        data->m_nId = static_cast<int>(m_records.size());
        data->m_nHp = hp;
        data->m_nPendingHp = pending;
        return data;
    }
    // Captures the field itself, so the field must outlive the finder. Every call rereads the
    // records, which lets a drop in pending hit points made by one shot steer the choice for the
    // next.
    fight::TargetFinder finder() {
        return [this](const std::vector<int>& excluded) -> MonsterData* {
            MonsterData* last = nullptr;
            for (const auto& record : m_records) {
                MonsterData* data = record.get();
                // Both values must be positive: a monster still standing but with nothing pending
                // is no target, not even as the fallback.
                if (data->m_nHp <= 0 || data->m_nPendingHp <= 0) {
                    continue;
                }
                if (std::find(excluded.begin(), excluded.end(), data->m_nId) == excluded.end()) {
                    return data;
                }
                // Only a monster that could be hit but is excluded gets here. If the loop finds no
                // other, the last of these is returned; with none at all the result is null.
                last = data;
            }
            return last;
        };
    }
    // Counts by current hit points alone, so a monster with 20 hit points and 0 pending is alive
    // here although the finder skips it.
    int alive() const {
        return static_cast<int>(
            std::count_if(m_records.begin(), m_records.end(), [](const auto& r) { return r->m_nHp > 0; }));
    }

private:
    std::vector<std::unique_ptr<MonsterData>> m_records;
};

std::vector<int> targetIds(const fight::Volley& volley) {
    std::vector<int> ids;
    for (const fight::Shot& shot : volley.shots) {
        ids.push_back(shot.target->m_nId);
    }
    return ids;
}

std::vector<int> salvos(const fight::Volley& volley) {
    std::vector<int> out;
    for (const fight::Shot& shot : volley.shots) {
        out.push_back(shot.salvo);
    }
    return out;
}

} // namespace

// The two rows for a user's normal removal differ only in the multiplier: 1 gives 2 bullets, 4
// gives 4. The other types keep their constant's count even at 4 or 9. Compositions take the
// normal bullet count of 2 but their own damage constant.
TEST(FightRules, EachRemovalTypeReadsItsOwnConstantsAndScoreBase) {
    struct Case {
        int type;
        int multiplier;
        int bullets;
        int damage;
        // Rows expecting 7 are the automatic removal and the compositions, which keep the kind
        // passed in; the others replace it with 0 to 3.
        int kind; // with 7 as the kind left by an earlier event
        int scoreBase;
    } const cases[] = {
        {REMOVE_NORMAL_USER, 1, 2, 10, 0, 50},        {REMOVE_NORMAL_USER, 4, 4, 10, 0, 50},
        {REMOVE_EXPLOSIVE, 4, 3, 30, 1, 80},          {REMOVE_ROW_COLUMN, 9, 4, 40, 2, 120},
        {REMOVE_HYPERCUBE, 1, 5, 50, 3, 160},         {REMOVE_NORMAL_AUTO, 4, 2, 10, 7, 50},
        {REMOVE_EXPLOSIVE_COMPOSE, 4, 2, 35, 7, 80},  {REMOVE_ROW_COLUMN_COMPOSE, 1, 2, 45, 7, 120},
        {REMOVE_HYPERCUBE_COMPOSE, 1, 2, 55, 7, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " multiplier " + std::to_string(c.multiplier));
        const fight::Attack attack = fight::attackFor(c.type, c.multiplier, 7, constant);
        EXPECT_TRUE(attack.known);
        EXPECT_EQ(attack.bullets, c.bullets);
        EXPECT_EQ(attack.damage, c.damage);
        EXPECT_EQ(attack.bulletKind, c.kind);
        EXPECT_EQ(attack.scoreBase, c.scoreBase);
    }
    const fight::Attack unknown = fight::attackFor(8, 1, 2, constant);
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.scoreBase, 0);
}

TEST(FightRules, ACompositionAfterARowBlastCarriesTheRowBlastsBulletKind) {
    const fight::Attack row = fight::attackFor(REMOVE_ROW_COLUMN, 1, 0, constant);
    const fight::Attack compose = fight::attackFor(REMOVE_EXPLOSIVE_COMPOSE, 1, row.bulletKind, constant);
    EXPECT_EQ(compose.bulletKind, 2);
}

TEST(FightRules, TheChainsRateRaisesTheScoreAndATypeThreeAtRateThreeTenthsGives208) {
    // 160 * (1 + 0.3) = 208. Going through float first rounds off a tiny error in the product,
    // which a direct cast to int could cut down to 207.
    EXPECT_EQ(static_cast<int>(static_cast<float>(fight::scoreGain(160, fight::chainRate(3)))), 208);
    EXPECT_DOUBLE_EQ(fight::scoreGain(50, fight::chainRate(0)), 50.0);
    EXPECT_FLOAT_EQ(fight::chainRate(5), 0.5f);
    // The rate stops growing at level 5, so level 9 still gives 0.5.
    EXPECT_FLOAT_EQ(fight::chainRate(9), 0.5f);
}

TEST(FightRules, BulletFilesFollowTheRemovalType) {
    EXPECT_STREQ(fight::bulletParticleFile(REMOVE_ROW_COLUMN), "ice.plist");
    EXPECT_STREQ(fight::bulletParticleFile(REMOVE_HYPERCUBE), "guang.plist");
    EXPECT_STREQ(fight::bulletParticleFile(REMOVE_NORMAL_USER), "fire.plist");
    EXPECT_STREQ(fight::bulletParticleFile(REMOVE_HYPERCUBE_COMPOSE), "fire.plist");
}

TEST(FightRules, OneMonsterOfTenHitPointsTakesThreeSalvosOfOneBulletAndOnlyTheFirstLeavesAtOnce) {
    Field field;
    MonsterData* monster = field.add(10, 10);
    std::vector<int> pending;
    // Wraps the field's finder to note the pending hit points before each shot. With one monster
    // alive each salvo holds one bullet, so three bullets make three salvos.
    const fight::Volley volley = fight::planVolley(3, 4, field.alive(), 0, [&](const std::vector<int>& ex) {
        MonsterData* target = field.finder()(ex);
        pending.push_back(monster->m_nPendingHp);
        return target;
    });
    EXPECT_EQ(targetIds(volley), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(salvos(volley), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pending, (std::vector<int>{10, 6, 2}));
    // The pending value goes 10, 6, 2 and then stops at 0, not at 2 - 4 = -2.
    EXPECT_EQ(monster->m_nPendingHp, 0);
    EXPECT_EQ(volley.bulletsLeft, 0);
    EXPECT_FLOAT_EQ(fight::bulletDelay(1), 0.0f);
    EXPECT_FLOAT_EQ(fight::bulletDelay(2), 0.5f);
    EXPECT_FLOAT_EQ(fight::bulletDelay(3), 0.5f);
}

TEST(FightRules, AMonsterDoomedByItsCurrentHitPointsEndsTheVolleyAfterOneBullet) {
    Field field;
    field.add(3, 3);
    // The first bullet's 4 damage covers all 3 hit points, so the other five bullets stay unspent
    // and the guard plays no part.
    const fight::Volley volley = fight::planVolley(6, 4, field.alive(), 0, field.finder());
    EXPECT_EQ(volley.shots.size(), 1u);
    EXPECT_EQ(volley.bulletsLeft, 5);
    EXPECT_FALSE(volley.guardTripped);
}

TEST(FightRules, AVolleyThatFindsNoTargetEndsByTheGuardAfterThirtySalvos) {
    Field field;
    field.add(20, 0); // bullets already in flight will leave nothing
    const fight::Volley volley = fight::planVolley(2, 4, field.alive(), 0, field.finder());
    EXPECT_TRUE(volley.shots.empty());
    EXPECT_TRUE(volley.guardTripped);
    // The reported salvo count ends one below the guard constant, and both bullets remain because
    // no shot was planned.
    EXPECT_EQ(volley.salvos, fight::kVolleyGuard - 1);
    EXPECT_EQ(volley.bulletsLeft, 2);
}

TEST(FightRules, ASalvoSpreadsOverDifferentMonstersAndFallsBackToTheLastWhenAllAreExcluded) {
    {
        Field field;
        field.add(50, 50);
        field.add(50, 50);
        field.add(50, 50);
        // Monster 1 still has 46 pending after the first bullet, so only its exclusion within the
        // salvo sends the second bullet to monster 2.
        const fight::Volley volley = fight::planVolley(2, 4, field.alive(), 0, field.finder());
        EXPECT_EQ(targetIds(volley), (std::vector<int>{1, 2}));
        EXPECT_EQ(salvos(volley), (std::vector<int>{1, 1}));
    }
    {
        Field field;
        field.add(50, 0);
        field.add(50, 50);
        // Two monsters are alive, so one salvo holds both bullets, but only monster 2 can be
        // targeted. The second bullet finds it excluded and gets it again through the finder's
        // fallback.
        const fight::Volley volley = fight::planVolley(2, 4, field.alive(), 0, field.finder());
        EXPECT_EQ(targetIds(volley), (std::vector<int>{2, 2}));
        EXPECT_EQ(salvos(volley), (std::vector<int>{1, 1}));
    }
}

TEST(FightRules, TheSalvoCounterRunsOnAcrossTheEntriesOfOneEvent) {
    Field field;
    field.add(100, 100);
    // The fourth argument is the salvo count reached so far: starting from 1, the only shot
    // belongs to salvo 2.
    const fight::Volley volley = fight::planVolley(1, 4, field.alive(), 1, field.finder());
    EXPECT_EQ(salvos(volley), (std::vector<int>{2}));
}

TEST(FightRules, ABulletAcceleratesAtThreeThousandPointsPerSecondSquared) {
    // From rest, t = sqrt(2d / 3000): 1500 points take 1 s, and the 180 by 240 offset is 300
    // points, so sqrt(0.2) s.
    EXPECT_FLOAT_EQ(fight::bulletFlightSeconds(0, 0, 1500, 0), 1.0f);
    EXPECT_FLOAT_EQ(fight::bulletFlightSeconds(100, 100, 100 + 180, 100 + 240), 0.4472136f); // d = 300
    EXPECT_FLOAT_EQ(fight::bulletFlightSeconds(5, 5, 5, 5), 0.0f);
}

TEST(FightRules, TheFirstSwapArmsTheChainEachLaterSwapAddsALevelUpToFiveAndCascadesOnlyResetTheTimer) {
    fight::Chain chain;
    // The result tells whether the level rose, so the arming swap returns false.
    EXPECT_FALSE(fight::chainOnRemoval(chain, true));
    EXPECT_TRUE(chain.armed);
    EXPECT_EQ(chain.level, 0);
    chain.time = 1.0f;
    EXPECT_FALSE(fight::chainOnRemoval(chain, false));
    EXPECT_EQ(chain.level, 0);
    EXPECT_FLOAT_EQ(chain.time, 0.0f);
    for (int level = 1; level <= 5; ++level) {
        EXPECT_TRUE(fight::chainOnRemoval(chain, true));
        EXPECT_EQ(chain.level, level);
    }
    // At level 5 a further swap returns false and leaves the level alone.
    EXPECT_FALSE(fight::chainOnRemoval(chain, true));
    EXPECT_EQ(chain.level, 5);
}

TEST(FightRules, AGapOfOnePointSevenSecondsReturnsTheChainToIdle) {
    fight::Chain chain;
    fight::chainOnRemoval(chain, true);
    fight::chainOnRemoval(chain, true);
    ASSERT_EQ(chain.level, 1);
    // 169 ticks add up to about 1.69 s, just short of the limit. The next tick of 0.011 brings
    // 1.701 s, a margin that absorbs float rounding in the sum.
    for (int i = 0; i < 169; ++i) {
        ASSERT_FALSE(fight::chainTick(chain, 0.01f)) << "tick " << i;
    }
    EXPECT_TRUE(fight::chainTick(chain, 0.011f));
    EXPECT_EQ(chain.level, 0);
    EXPECT_FALSE(chain.armed);
    EXPECT_FLOAT_EQ(chain.time, 0.0f);
}

TEST(FightRules, TheEnergyOfAnEventCountsTheGemsOfEveryList) {
    std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed;
    EXPECT_EQ(fight::energyOf(removed), 0);
    removed[REMOVE_NORMAL_USER] = {};
    EXPECT_EQ(fight::energyOf(removed), 0);
    // The lists hold null pointers, so the energy must come from their sizes without touching a
    // gem: 7 + 3 = 10.
    removed[REMOVE_EXPLOSIVE] = std::vector<GemCellEx*>(7, nullptr);
    removed[REMOVE_HYPERCUBE] = std::vector<GemCellEx*>(3, nullptr);
    EXPECT_EQ(fight::energyOf(removed), 10);
}
