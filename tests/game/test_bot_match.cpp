// Bot fights played one after another in one process, as a balance worker plays them: a fight's record is
// the one it has as the first fight after the engine's start, and the report does not depend on the order
// in which the records come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/BalanceReport.h"
#include "bots/BotMatch.h"
#include "datapool/EndlessTables.h"
#include "datapool/LoadHelper.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "headless/EngineSetup.h"
#include "support/balance_worker.h"

namespace {

constexpr long long kClock = 1767225600; // 2026-01-01 00:00 UTC

using test_support::BalanceWorker;

struct Fight {
    int copy;
    bool mineral;
    bots::BotKind bot;
    long long clock;
    double maxSeconds;
};

std::string play(const Fight& f) {
    return bots::recordToJson(bots::playFight(f.copy, f.mineral, f.bot, f.clock, f.maxSeconds));
}

TEST(BotMatch, AFightEndsTheSameAfterOtherFightsAsItDoesFirst) {
    struct Case {
        const char* what;
        Fight probe;
        std::vector<Fight> before;
    };
    const Case cases[] = {
        // Won fights save the gold they earned; the expert buys props by the gold the top bar shows.
        {"expert after won fights",
         {13, false, bots::BotKind::Expert, kClock + 4, 300},
         {{5, false, bots::BotKind::Casual, kClock, 300}, {5, true, bots::BotKind::Expert, kClock + 1, 300}}},
        // The endless pace quickens over a fight and would carry on into the next endless fight.
        // The beginner's generator is its own, seeded from the start clock: nothing carries over.
        {"beginner after beginner",
         {13, false, bots::BotKind::Beginner, kClock + 5, 120},
         {{13, false, bots::BotKind::Beginner, kClock + 6, 60}}},
        {"endless after endless",
         {kInfiniteCopyId, false, bots::BotKind::Casual, kClock + 1, 300},
         {{kInfiniteCopyId, false, bots::BotKind::Casual, kClock, 300}}},
    };
    for (const Case& c : cases) {
        const BalanceWorker worker;
        const std::string first = play(c.probe);
        for (const Fight& f : c.before) {
            play(f);
        }
        EXPECT_EQ(play(c.probe), first) << c.what;
    }
}

TEST(BotMatch, AFightEndsTheSameWithOrWithoutTheLeafPictures) {
    // Copy 19 under the casual bot: the leaves fall all through the fight, and the monster-skill coin and the
    // board's refills come from the game's sequence.
    const Fight probe{19, false, bots::BotKind::Casual, kClock + 3, 60};
    const BalanceWorker worker;
    const std::string withLeaves = play(probe);
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.hasSpriteFrame("leaf1.png"));
    for (int i = 1; i <= 6; ++i) {
        frames.removeSpriteFrame("leaf" + std::to_string(i) + ".png");
    }
    const std::string withoutLeaves = play(probe);
    ASSERT_FALSE(frames.hasSpriteFrame("leaf1.png")) << "the fight loaded the leaves again";
    EXPECT_EQ(withoutLeaves, withLeaves);
}

TEST(BotMatch, EachPersonaKeepsItsPaceAndItsButtons) {
    // Up to two minutes of copy 13: the beginner swaps every 2.5 to 3.5 s, the casual player every 2.5 s (a
    // little later when the board is still moving then), the expert as soon as the board is still; only the
    // expert buys props, the beginner touches no button.
    const struct {
        bots::BotKind bot;
        double shortestPause, longestMeanPause; ///< game seconds between two swaps
        bool skills, props;
    } cases[] = {
        {bots::BotKind::Beginner, 2.5, 3.5, false, false},
        {bots::BotKind::Casual, 2.5, 3.0, true, false},
        {bots::BotKind::Expert, 0, 2.0, true, true},
    };
    const BalanceWorker worker;
    for (const auto& c : cases) {
        SCOPED_TRACE(bots::botName(c.bot));
        const bots::FightRecord r = bots::playFight(13, false, c.bot, kClock + 2, 120);
        // The top bar's clock starts after the opening banner (2 s) that the bot waits through as well.
        if (c.shortestPause > 0) {
            EXPECT_LE(r.moves, static_cast<int>((r.seconds + 2) / c.shortestPause)) << r.seconds << " s";
        }
        EXPECT_GE(r.moves, static_cast<int>(r.seconds / c.longestMeanPause)) << r.seconds << " s";
        EXPECT_EQ(r.skills > 0, c.skills);
        EXPECT_EQ(r.props > 0, c.props);
    }
}

TEST(BalanceRun, TheReportIsTheSameWhateverOrderTheRecordsCameIn) {
    // Walls left at shares whose sum in doubles depends on the order of the additions.
    std::vector<bots::FightRecord> records;
    for (int i = 0; i < 12; ++i) {
        bots::FightRecord r;
        r.copy = 3;
        r.bot = bots::BotKind::Expert;
        r.startClock = kClock + i;
        r.won = true;
        r.stars = 3;
        r.wallMax = 997;
        r.wallHp = 100 + 71 * i;
        r.seconds = 20 + 0.1 * i;
        records.push_back(r);
    }
    bots::BalanceRun inOrder;
    inOrder.addInFightOrder(records);
    std::vector<bots::FightRecord> shuffled = records;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    bots::BalanceRun reordered;
    reordered.addInFightOrder(shuffled);
    EXPECT_EQ(bots::balanceJson(reordered).dump(), bots::balanceJson(inOrder).dump());
}

TEST(BalanceReport, RateIntervalsAreWilsonsAndHonestAtTheEnds) {
    const struct {
        long long k, n;
        double low, high;
    } cases[] = {
        {0, 0, 0, 1},               // no fights: nothing known
        {0, 10, 0, 0.2775},         // never: the interval still reaches above 0
        {10, 10, 0.7225, 1},        // always
        {1, 1, 0.2065, 1},          // one fight
        {5, 10, 0.2366, 0.7634},    // a half
        {50, 1000, 0.0381, 0.0653}, // many fights: narrow, and not symmetric about 5 %
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n));
        const bots::RateInterval i = bots::wilsonInterval(c.k, c.n);
        EXPECT_NEAR(i.low, c.low, 5e-5);
        EXPECT_NEAR(i.high, c.high, 5e-5);
    }
}

TEST(BalanceReport, TheLevelsFollowTheGridLossesSayHowTheyCameAndTheEndlessCopyIsNeverWon) {
    const BalanceWorker worker;
    auto record = [](int copy, bool mineral, long long clock) {
        bots::FightRecord r;
        r.copy = copy;
        r.mineral = mineral;
        r.bot = bots::BotKind::Beginner;
        r.startClock = clock;
        r.wallMax = 1000;
        r.seconds = 50;
        return r;
    };
    std::vector<bots::FightRecord> records;
    bots::FightRecord won = record(1, false, kClock);
    won.won = true;
    won.stars = 3;
    won.wallHp = 1000;
    won.skills = 4;
    records.push_back(won);
    bots::FightRecord wallFell = record(1, false, kClock + 1);
    wallFell.lost = true;
    records.push_back(wallFell);
    bots::FightRecord buried = record(1, true, kClock); // the minerals reached the top, the wall stood
    buried.lost = true;
    buried.wallHp = 400;
    records.push_back(buried);
    bots::FightRecord endlessEnd = record(kInfiniteCopyId, false, kClock);
    endlessEnd.won = true; // what the fight calls its end: the wall fell
    endlessEnd.wave = 40;
    records.push_back(endlessEnd);
    bots::FightRecord endlessLimit = record(kInfiniteCopyId, false, kClock + 1);
    endlessLimit.timedOut = true;
    endlessLimit.wallHp = 10;
    endlessLimit.wave = 90;
    records.push_back(endlessLimit);
    bots::BalanceRun run;
    run.addInFightOrder(records);
    const nlohmann::json report = bots::balanceJson(run);

    const nlohmann::json& levels = report["levels"];
    ASSERT_EQ(levels.size(), static_cast<size_t>(bots::kGridLevels));
    const struct {
        int level, copy;
        const char* version;
    } grid[] = {{1, 1, "normal"}, {2, 1, "mineral"}, {3, 1, "normal"}, {4, 2, "mineral"}, {45, 22, "normal"}};
    for (const auto& g : grid) {
        SCOPED_TRACE(g.level);
        const nlohmann::json& row = levels[static_cast<size_t>(g.level - 1)];
        EXPECT_EQ(row["level"], g.level);
        EXPECT_EQ(row["copy"], g.copy);
        EXPECT_EQ(row["version"], g.version);
    }
    const nlohmann::json& level1 = levels[0]["bots"]["beginner"];
    EXPECT_EQ(levels[2]["bots"], levels[0]["bots"]) << "levels 1 and 3 both play copy 1 normal";
    EXPECT_EQ(level1["fights"], 2);
    EXPECT_EQ(level1["losses"], (nlohmann::json{{"wall", 1}, {"minerals", 0}}));
    EXPECT_DOUBLE_EQ(level1["winRate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(level1["skillsPerFight"].get<double>(), 2);
    EXPECT_EQ(levels[1]["bots"]["beginner"]["losses"], (nlohmann::json{{"wall", 0}, {"minerals", 1}}));
    EXPECT_TRUE(levels[3]["bots"].empty()) << "copy 2 mineral was not played";

    const nlohmann::json& endless = report["copies"][std::to_string(kInfiniteCopyId)]["normal"]["beginner"];
    EXPECT_FALSE(endless.contains("wins"));
    EXPECT_FALSE(endless.contains("winRate"));
    EXPECT_EQ(endless["wallFell"], 1);
    EXPECT_EQ(endless["survivedToTimeLimit"], 1);
    EXPECT_DOUBLE_EQ(endless["waves"]["mean"].get<double>(), 65);
    const std::string page = bots::balanceHtml(run);
    EXPECT_NE(page.find("wall fell %"), std::string::npos);
}

} // namespace
