// Game data the game cannot play: levelcheck reports each stored value outside its playable range, and the
// monster records clamp what they read so that no row takes gold away or walks a monster off the screen.
// Run only these: build/dev/bin/game_tests --gtest_filter='DataLimits*'
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datapool/ConfigMonster.h"
#include "datapool/LevelRules.h"
#include "datapool/MonsterData.h"
#include "engine/base/Log.h"
#include "support/shipped_data.h"
#include "ui/rules/MonsterRules.h"

namespace {

// The shipped document with the first `attribute` inside the table element `table` set to `value`.
std::string withValue(const std::string& table, const std::string& attribute, const std::string& value) {
    std::string doc = test_support::shippedDataText();
    const size_t tableAt = doc.find("<" + table + ">");
    const size_t at = doc.find(" " + attribute + "=\"", tableAt);
    EXPECT_NE(tableAt, std::string::npos) << table;
    EXPECT_NE(at, std::string::npos) << attribute;
    const size_t start = at + attribute.size() + 3;
    doc.replace(start, doc.find('"', start) - start, value);
    return doc;
}

struct RangeCase {
    const char* table;     ///< table element
    const char* attribute; ///< attribute of its first row
    const char* value;     ///< the value the game cannot play
    const char* rule;      ///< the rule levelcheck reports
};

TEST(DataLimits, LevelcheckRejectsEveryStoredValueTheGameCannotPlay) {
    const RangeCase cases[] = {
        {"monster", "hp", "0", "range"},
        {"monster", "hp", "-100", "range"},
        {"monster", "atk_pos", "3.5", "range"},
        {"monster", "atk_pos", "-1", "range"},
        {"monster", "speed", "-5", "range"},
        {"monster", "speed", "0", "range"},
        {"monster", "weight", "0", "range"},
        {"monster", "interval", "0", "range"},
        {"monster", "aggression", "-20", "range"},
        {"wavemonster", "row_index", "7", "row_index"},
        {"wavemonster", "row_index", "-1", "row_index"},
        {"copy", "hp", "0", "range"},
        {"spriteskill", "power", "-50", "range"},
        {"spriteskill", "recovery", "-50", "range"},
    };
    engine::setLogEcho(false);
    ASSERT_TRUE(checkLevelData(test_support::shippedDataText(), nullptr, nullptr).empty())
        << "the shipped data passes";
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.attribute + "=" + c.value);
        const std::vector<LevelProblem> problems =
            checkLevelData(withValue(c.table, c.attribute, c.value), nullptr, nullptr);
        bool found = false;
        for (const LevelProblem& p : problems) {
            found = found || (p.rule == c.rule && p.message.find(c.attribute) != std::string::npos);
        }
        EXPECT_TRUE(found) << (problems.empty() ? "no problem reported" : problems.front().message);
    }
    engine::setLogEcho(true);
}

TEST(DataLimits, AMonsterRowWithoutHitPointsMakesAMonsterThatPaysNoNegativeGold) {
    for (int hp : {0, -100, -2147483647}) {
        SCOPED_TRACE(hp);
        ConfigMonsterItem row;
        row.hp = hp;
        const MonsterData data(&row);
        EXPECT_EQ(data.m_nMaxHp, 1);
        EXPECT_EQ(data.m_nHp, 1);
        EXPECT_GE(monster::goldReward(data.m_nMaxHp, false), 0);
    }
    // The reward itself never goes below 0, whatever record it is given.
    EXPECT_EQ(monster::goldReward(-100, false), 0);
    EXPECT_EQ(monster::goldReward(-100, true), 0);
    EXPECT_EQ(monster::goldReward(1000, false), 50);
}

TEST(DataLimits, AMonsterRecordReadsItsWalkAndAttackNumbersInsideTheBattlefield) {
    ConfigMonsterItem row;
    row.speed = -5;
    row.weight = 0;
    row.atk_pos = 3.5f;
    row.aggression = -20;
    row.interval = 0;
    MonsterData data(&row);
    EXPECT_EQ(data.getMoveVelocity(), 1.0f);
    EXPECT_EQ(data.getWeight(), 1.0f);
    EXPECT_EQ(data.getLaunchPosPercent(), 1.0f);
    EXPECT_EQ(data.getAggress(), 0);
    EXPECT_FALSE(data.enableLaunch()) << "an interval of 0 reads as one node update";
    row.atk_pos = std::nanf("");
    EXPECT_EQ(data.getLaunchPosPercent(), 0.0f);
    // Values inside the ranges are read as stored.
    row.speed = 24;
    row.atk_pos = 0.8f;
    EXPECT_EQ(data.getMoveVelocity(), 24.0f);
    EXPECT_FLOAT_EQ(data.getLaunchPosPercent(), 0.8f);
}

} // namespace
