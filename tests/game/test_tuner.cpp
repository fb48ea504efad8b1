// The tuner: its edits of the game data text, its target file, and its bisections (on a measure made up from
// the knobs, and on a couple of real bot fights).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/balance_worker.h"
#include "support/shipped_data.h"
#include "tune/Measure.h"
#include "tune/TuneData.h"
#include "tune/Tuner.h"

namespace {

// Four monsters (the wolf casts a skill) and a boss; copy 4 has two plain waves and a boss wave, copy 5 one
// wave with the wolf.
const char* const kDoc = R"(<basedata>
  <copy>
    <item id="4" name="Wolf Run" hp="1000" one_star_sec="100" two_star_sec="75" three_star_sec="60" one_star_hp="400" two_star_hp="600" three_star_hp="800" monster_count="5"/>
    <item id="5" name="Glade" hp="1300" one_star_sec="135" two_star_sec="105" three_star_sec="75" one_star_hp="520" two_star_hp="780" three_star_hp="1040" monster_count="2"/>
  </copy>
  <monster>
    <item id="2" name="Slime"
          hp="30" aggression="8" boss="0"/>
    <item id="10" name="Goblin"
          hp="45" aggression="36" boss="0"/>
    <item id="3" name="Wolf"
          hp="40" aggression="30" skill_id="7" boss="0"/>
    <item id="18" name="King"
          hp="2000" aggression="135" boss="1"/>
  </monster>
  <copywave>
    <item id="7" copy_id="4" copy_wave_index="1" copy_wave_time="2"/>
    <item id="8" copy_id="4" copy_wave_index="2" copy_wave_time="6"/>
    <item id="9" copy_id="4" copy_wave_index="3" copy_wave_time="9"/>
    <item id="10" copy_id="5" copy_wave_index="1" copy_wave_time="2"/>
  </copywave>
  <wavemonster>
    <item id="1" wave_id="7" monster_id="2" row_index="0"/>
    <item id="2" wave_id="7" monster_id="2" row_index="1"/>
    <item id="3" wave_id="8" monster_id="10" row_index="1"/>
    <item id="4" wave_id="8" monster_id="2" row_index="1"/>
    <item id="5" wave_id="9" monster_id="18" row_index="1"/>
    <item id="6" wave_id="10" monster_id="3" row_index="2"/>
    <item id="12" wave_id="10" monster_id="10" row_index="0"/>
  </wavemonster>
</basedata>
)";

TEST(TuneData, TheWallMovesItsStarWallsAndNothingElse) {
    std::string doc = kDoc;
    ASSERT_TRUE(tune::setWall(&doc, 4, 2500));
    tune::CopyRow row;
    ASSERT_TRUE(tune::readCopyRow(doc, 4, &row));
    EXPECT_EQ(row.hp, 2500);
    EXPECT_EQ(row.oneStarHp, 1000);
    EXPECT_EQ(row.twoStarHp, 1500);
    EXPECT_EQ(row.threeStarHp, 2000);
    EXPECT_EQ(row.threeStarSec, 60);
    // Setting the wall back gives the document back, byte for byte (copy 5 untouched throughout).
    ASSERT_TRUE(tune::setWall(&doc, 4, 1000));
    EXPECT_EQ(doc, kDoc);
    EXPECT_FALSE(tune::setWall(&doc, 6, 1000));
}

TEST(TuneData, MonstersAreAddedAndTakenOffTheCopysPlainWaves) {
    struct Case {
        const char* what;
        int copy;
        int delta;
        int moved;
        std::vector<std::string> present; // rows the document then has
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        // The last plain wave takes them (a rush); the goblin is the strongest kind; the least used lane (the
        // lowest of equals).
        {"two added",
         4,
         2,
         2,
         {R"(<item id="13" wave_id="8" monster_id="10" row_index="0"/>)",
          R"(<item id="14" wave_id="8" monster_id="10" row_index="2"/>)", R"(monster_count="7")"},
         {R"(wave_id="7" monster_id="10")", R"(wave_id="9" monster_id="10")"}},
        // A kind that casts comes before a stronger one that does not.
        {"a caster added", 5, 1, 1, {R"(<item id="13" wave_id="10" monster_id="3" row_index="1"/>)"}, {}},
        // The fullest wave gives its last monster, the last wave of equals first; a wave keeps one.
        {"two taken off",
         4,
         -2,
         -2,
         {R"(<item id="1" wave_id)", R"(<item id="3" wave_id)", R"(monster_count="3")"},
         {R"(<item id="2" wave_id)", R"(<item id="4" wave_id)"}},
        {"no more to take", 4, -5, -2, {R"(<item id="5" wave_id)", R"(<item id="6" wave_id)"}, {}},
    };
    for (const Case& c : cases) {
        std::string doc = kDoc;
        const int other = c.copy == 4 ? 5 : 4;
        const int before = tune::countMonsters(doc, c.copy);
        EXPECT_EQ(tune::addMonsters(&doc, c.copy, c.delta), c.moved) << c.what;
        for (const std::string& row : c.present) {
            EXPECT_NE(doc.find(row), std::string::npos) << c.what << ": " << row;
        }
        for (const std::string& row : c.absent) {
            EXPECT_EQ(doc.find(row), std::string::npos) << c.what << ": " << row;
        }
        EXPECT_EQ(tune::countMonsters(doc, c.copy), before + c.moved) << c.what;
        EXPECT_EQ(tune::countMonsters(doc, other), tune::countMonsters(kDoc, other)) << c.what;
    }
}

TEST(TuneTargets, LevelsMapToCopiesAndVersions) {
    const struct {
        int level;
        int copy;
        bool mineral;
    } cases[] = {{1, 1, false}, {2, 1, true},   {3, 1, false},  {4, 2, true},
                 {16, 8, true}, {17, 8, false}, {45, 22, false}};
    for (const auto& c : cases) {
        const tune::Level l = tune::levelCopy(c.level);
        EXPECT_EQ(l.copy, c.copy) << c.level;
        EXPECT_EQ(l.mineral, c.mineral) << c.level;
    }
}

TEST(TuneTargets, LinesParseOrSayWhatIsWrong) {
    std::vector<tune::Target> targets;
    std::string error;
    ASSERT_TRUE(
        tune::parseTargets("# curve\nwin casual 43-45 35 60\n\nwin expert 7 90 100 95 80  # aim, floor\n"
                           "wall casual 4-45 0.85\nstars casual 10-45 60 15\nendless casual 10 25\n"
                           "casts casual 1-45 0.3\n",
                           &targets, &error))
        << error;
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[0].firstLevel, 43);
    EXPECT_EQ(targets[0].lastLevel, 45);
    EXPECT_DOUBLE_EQ(targets[0].aim, 47.5);
    EXPECT_DOUBLE_EQ(targets[0].floor, 35);
    EXPECT_DOUBLE_EQ(targets[1].aim, 95);
    EXPECT_DOUBLE_EQ(targets[1].floor, 80);
    EXPECT_EQ(targets[1].line, 4);
    EXPECT_EQ(targets[2].kind, tune::Target::Kind::Wall);
    EXPECT_DOUBLE_EQ(targets[3].high, 60);
    EXPECT_DOUBLE_EQ(targets[3].low, 15);
    EXPECT_EQ(targets[4].kind, tune::Target::Kind::Endless);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"win nobody 1 90 100", "line 1: no such bot 'nobody'"},
        {"\nwin casual 5-3 90 100", "line 2: levels '5-3' are not a level or a range A-B"},
        {"win casual 0 90 100", "line 1: levels '0' are not a level or a range A-B"},
        {"win casual 4294967297 90 100", "line 1: levels '4294967297' are not a level or a range A-B"},
        {"win casual 4 90", "line 1: 'win' with 1 numbers is not a target"},
        {"win casual 4 90 x", "line 1: a number was expected"},
        {"win casual 4 90 80", "line 1: the band's low end is above its high end"},
        {"lose casual 4 1", "line 1: 'lose' with 1 numbers is not a target"},
    };
    for (const auto& b : bad) {
        std::vector<tune::Target> none;
        EXPECT_FALSE(tune::parseTargets(b.text, &none, &error)) << b.text;
        EXPECT_EQ(error, b.error) << b.text;
    }
}

// A made-up game: the fights of a copy lose 40 hit points of wall for every monster beyond four, and a win
// needs a wall above the loss; the fight clock is 10 s a monster.
std::vector<bots::FightRecord> modelFights(const std::string& doc, const std::vector<tune::Job>& jobs) {
    std::vector<bots::FightRecord> records;
    for (const tune::Job& job : jobs) {
        tune::CopyRow row;
        tune::readCopyRow(doc, job.copy, &row);
        const int monsters = tune::countMonsters(doc, job.copy);
        // Start clocks spread the loss by up to a fifth.
        const int loss =
            std::max(0, monsters - 4) * 40 * (100 + static_cast<int>(job.startClock % 5) * 5) / 100;
        bots::FightRecord r;
        r.copy = job.copy;
        r.won = loss < row.hp;
        r.wallMax = row.hp;
        r.wallHp = r.won ? row.hp - loss : 0;
        r.seconds = 10.0 * monsters + static_cast<double>(job.startClock % 3);
        records.push_back(r);
    }
    return records;
}

TEST(Tuner, MovesTheWallThenTheMonstersAndTheStars) {
    std::vector<tune::Target> targets;
    std::string error;
    ASSERT_TRUE(tune::parseTargets("win casual 8-9 90 100\nwall casual 8-9 0.6\nstars casual 8-9 60 15\n",
                                   &targets, &error));
    tune::TuneOptions options;
    options.seeds = 10;
    const tune::TuneResult result = tune::tuneCopies(kDoc, targets, options, modelFights, nullptr);
    tune::CopyRow row;
    ASSERT_TRUE(tune::readCopyRow(result.doc, 4, &row));
    const int monsters = tune::countMonsters(result.doc, 4);
    // Five monsters hardly touch the wall: monsters are added until the smallest wall that wins is left at
    // under 60 % after a win.
    EXPECT_GT(monsters, 5);
    const int loss = (monsters - 4) * 40 * 120 / 100; // the worst start clock
    EXPECT_GT(row.hp, loss);
    EXPECT_LT(row.hp, loss * 2);
    EXPECT_LE(row.threeStarSec, row.twoStarSec);
    EXPECT_NE(result.report.find("copy 4: wall 1000 -> " + std::to_string(row.hp)), std::string::npos)
        << result.report;
    EXPECT_EQ(result.report.find("NOT MET"), std::string::npos) << result.report;
    // The same targets and clocks give the same document and report.
    const tune::TuneResult again = tune::tuneCopies(kDoc, targets, options, modelFights, nullptr);
    EXPECT_EQ(again.doc, result.doc);
    EXPECT_EQ(again.report, result.report);
}

TEST(TunerFights, AWallTooWeakForTheBotIsRaisedTheSameWayEveryTime) {
    const test_support::BalanceWorker worker;
    // Copy 4's wolves reach the wall: a wall of 20 falls, the shipped wall stands.
    std::string doc = test_support::shippedDataText();
    ASSERT_TRUE(tune::setWall(&doc, 4, 20));
    std::vector<tune::Target> targets;
    std::string error;
    ASSERT_TRUE(tune::parseTargets("win casual 9 100 100\n", &targets, &error)) << error;
    tune::TuneOptions options;
    options.seeds = 1;
    options.wallRange = 64;
    options.wallStep = 0.5;
    const tune::TuneResult first = tune::tuneCopies(doc, targets, options, tune::inProcessMeasure(), nullptr);
    tune::CopyRow row;
    ASSERT_TRUE(tune::readCopyRow(first.doc, 4, &row));
    EXPECT_GT(row.hp, 20);
    EXPECT_LE(row.hp, 1280);
    EXPECT_NE(first.report.find("level 9 casual: win 100.0 %"), std::string::npos) << first.report;
    const tune::TuneResult second =
        tune::tuneCopies(doc, targets, options, tune::inProcessMeasure(), nullptr);
    EXPECT_EQ(second.doc, first.doc);
    EXPECT_EQ(second.report, first.report);
}

} // namespace
