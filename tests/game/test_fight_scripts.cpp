// Covers the fight as scripts drive it: `scene fight COPY [mineral]` and its errors, the dump's "fight" key,
// the sandbox commands acting on the fight's own board and monster layer, and their events recorded inside
// the fight. Run only these: game_tests --gtest_filter='FightScript*'
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/script_run.h"
#include "support/shipped_data.h"

using script_test::run;
using script_test::RunResult;

namespace {

// Compares whole lines, so an event with arguments has to be given with all of them. An empty list
// gives false.
bool hasEvent(const nlohmann::json& events, const std::string& line) {
    for (const auto& event : events) {
        if (event == line) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(FightScript, BadArgumentsAndCommandsWithoutAFightStopTheRunNamingTheLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"scene fight\n", "test:1: scene fight COPY [mineral]: COPY is a copy id"},
        {"scene fight one\n", "test:1: scene fight COPY [mineral]: COPY is a copy id"},
        {"scene fight 0\n", "test:1: scene fight COPY [mineral]: COPY is a copy id"},
        {"scene fight 3 minerals\n", "test:1: scene fight COPY [mineral]: COPY is a copy id"},
        {"scene fight 3 mineral extra\n", "test:1: scene fight COPY [mineral]: COPY is a copy id"},
        {"scene board 5\nenergy 10\n", "test:2: energy: there is no fight"},
        {"scene fight 3\nenergy 241\n", "test:2: energy: usage: energy N (N from 0 to 240)"},
        {"scene fight 3\nenergy -1\n", "test:2: energy: usage: energy N"},
        {"scene fight 3\nenergy\n", "test:2: energy: usage: energy N"},
        {"scene fight 3\nbot expert 0\n", "test:2: bot: usage: bot beginner|casual|expert [SECONDS]"},
        {"scene fight 3\nbot expert 86401\n", "test:2: bot: usage: bot beginner|casual|expert [SECONDS]"},
        {"scene fight 3\nbot expert nan\n", "test:2: bot: usage: bot beginner|casual|expert [SECONDS]"},
        {"scene fight 3\nbot expert 5s\n", "test:2: bot: usage: bot beginner|casual|expert [SECONDS]"},
        {"scene fight 3\nbot novice\n", "test:2: bot: usage: bot beginner|casual|expert [SECONDS]"},
        {"scene board 5\nbot casual 5\n", "test:2: bot: there is no fight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = run(c.script);
        EXPECT_EQ(r.status, 2);
        // Looks for the message inside the error text, so a case may give just its beginning, as
        // the shorter energy lines do.
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
}

// The energy is set to exactly the first threshold. The bot then plays 0.05 seconds, three frames
// at 60 per second, too short for other changes to blur the result: 60 - 60 = 0 if the skill was
// tapped, 60 if not.
TEST(FightScript, TheCasualBotTapsASkillTheMomentItLightsTheBeginnerNever) {
    const struct {
        const char* bot;
        int energyAfter; ///< the lit button's 60 spent, or kept
    } cases[] = {{"casual", 0}, {"beginner", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bot);
        // Three frames after the first button lit.
        const RunResult r =
            run(std::string("scene fight 3\nwait 3\nenergy 60\nbot ") + c.bot + " 0.05\ndump\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(r.dumps[0]["fight"]["energy"], c.energyAfter);
    }
}

TEST(FightScript, ACopyWithoutARowIsAnEmptyFightAndOneLogLine) {
    const RunResult r = run("scene fight 7777\nwait 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u);
    const nlohmann::json& d = r.dumps[0];
    EXPECT_EQ(d["scene"], "fight");
    EXPECT_EQ(d["fight"]["copy"], 7777);
    // In an empty fight the wall is present as null, while the board key is left out altogether.
    // Scripts that read the dump have to tell these two apart.
    EXPECT_TRUE(d["fight"]["wall"].is_null());
    EXPECT_FALSE(d.contains("board"));
    int lines = 0;
    for (const auto& line : d["log"]) {
        lines += line == "FightScene: no copy 7777" ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST(FightScript, TheFightKeyShowsTheScreenAndTheBoardAndFieldKeysDescribeTheFightsOwnParts) {
    const RunResult r = run("scene fight 3 mineral\n"
                            "dump\n"
                            "energy 130\n"
                            "wait 4.5\n"
                            "dump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    // The copy's wall, waves and skills and the props are the shipped rows.
    const DataPool& data = test_support::shippedData();
    const ConfigCopyItem* copy = data.m_configCopy.getConfigCopyItem(3);
    ASSERT_NE(copy, nullptr);
    std::vector<const ConfigCopySkillItem*> copySkills = data.m_configCopySkill.getConfigCopySkillItemList(3);
    // The skills are expected in the order of their row ids, which the list from the table need
    // not have. What the dump shows is skill_id, a different field from the id used for sorting.
    std::sort(copySkills.begin(), copySkills.end(),
              [](const ConfigCopySkillItem* a, const ConfigCopySkillItem* b) { return a->id < b->id; });
    nlohmann::json skills = nlohmann::json::array();
    for (const ConfigCopySkillItem* skill : copySkills) {
        skills.push_back({{"id", skill->skill_id}, {"glow", false}});
    }
    const nlohmann::json& start = r.dumps[0]["fight"];
    EXPECT_EQ(start["copy"], 3);
    EXPECT_EQ(start["mineral"], true);
    EXPECT_EQ(start["infinite"], false);
    // The expected values come from the shipped row, so a change of the copy's balance does not
    // break the test. A full wall is at stage 1, and no skill glows at 0 energy.
    EXPECT_EQ(start["wall"], (nlohmann::json{{"hp", copy->hp}, {"max", copy->hp}, {"stage", 1}}));
    EXPECT_EQ(start["waveCount"], copy->wave_count);
    EXPECT_EQ(start["energy"], 0);
    EXPECT_EQ(start["skills"], skills);
    EXPECT_EQ(start["props"].size(), data.m_configProp.getConfigPropItemList().size());
    EXPECT_EQ(start["props"][0], nlohmann::json::parse(R"({"id":1,"cooling":false,"blink":false})"));
    const nlohmann::json& later = r.dumps[1];
    EXPECT_EQ(later["fight"]["energy"], 130);
    // An energy of 130 has passed the thresholds 60 and 120 but not 180, so the first two skills
    // glow.
    EXPECT_EQ(later["fight"]["skills"][0]["glow"], true);
    EXPECT_EQ(later["fight"]["skills"][1]["glow"], true);
    EXPECT_EQ(later["fight"]["wave"], 1);
    // The wait of 4.5 seconds covers the announcement of the wave and the two seconds of its
    // banner. Event and monsters are both checked, since the announcement comes first and the
    // monsters later.
    EXPECT_TRUE(hasEvent(later["field"]["events"], "onNewWave 1 " + std::to_string(copy->wave_count)));
    EXPECT_FALSE(later["field"]["monsters"].empty()) << "the first wave came after its banner";
    EXPECT_EQ(later["board"]["rows"].size(), 7u);
}

TEST(FightScript, AFixtureLineAndAKillInsideTheFightBecomeScoreBulletsAndGold) {
    // Column 0 gets a line of 1s when its top cell (row 6) is swapped with its neighbour: drag it left to
    // right.
    const RunResult r = run("kv int user_gold 0\n"
                            "scene fight 1\n"
                            "wait 4.5\n"
                            "board 1 2 3 4 5 2 | 1 3 4 5 2 3 | 1 4 5 2 3 4 | 2 5 2 3 4 5 | 3 2 3 4 5 2 | 4 3 "
                            "4 5 2 3 | 5 1 5 2 3 4\n"
                            "dump\n"
                            "down 441 498\n"
                            "move 513 498\n"
                            "up 513 498\n"
                            "wait 0.5\n"
                            "dump\n"
                            "hit 1 1000 0\n"
                            "wait 3\n"
                            "dump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    const nlohmann::json& removal = r.dumps[1];
    EXPECT_TRUE(hasEvent(removal["board"]["events"], "onCombo 1")) << removal["board"]["events"].dump();
    // A lower bound, because the board may go on removing gems within the half second. One normal
    // line alone gives 50.
    EXPECT_GE(removal["fight"]["score"].get<double>(), 50.0);
    const nlohmann::json& kill = r.dumps[2];
    bool gold = false;
    for (const auto& e : kill["field"]["events"]) {
        // rfind with position 0 tests whether the line starts with this name. The argument behind
        // it is left open, so the test does not depend on which monster was hit.
        gold = gold || e.get<std::string>().rfind("onUserGoldChanged", 0) == 0;
    }
    EXPECT_TRUE(gold) << kill["field"]["events"].dump();
    // The stored gold was set to 0 before the fight, so what is found here was earned in it. The
    // user's gold must equal the fight's, or the display and the saved amount would have drifted
    // apart.
    EXPECT_GE(kill["fight"]["gold"].get<int>(), 50);
    EXPECT_EQ(kill["user"]["gold"], kill["fight"]["gold"]);
}

TEST(FightScript, TheBackKeyDoesNothingInAFight) {
    const RunResult r = run("scene fight 1\n"
                            "wait 4.5\n"
                            "dump\n"
                            "key back\n"
                            "wait 0.1\n"
                            "dump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dumps[1]["scene"], "fight") << "the back key does nothing in a fight";
    // The scene staying the same is not enough: the empty event list shows that the key did not
    // reach the fight's delegate either.
    EXPECT_TRUE(r.dumps[1]["fight"]["events"].empty());
}

TEST(FightScript, AFightLeftForTheBackgroundComesBackWithItsPausePopupOpen) {
    const RunResult r = run("scene fight 1\n"
                            "wait 1\n"
                            "background\n"
                            "foreground\n"
                            "wait 3\n"
                            "dump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const nlohmann::json& d = r.dumps[0];
    // Coming back to the foreground must not resume the fight by itself. The exact list also rules
    // out a second pause popup, and the pause is checked both for the whole run and in the fight's
    // own key.
    EXPECT_EQ(d["popups"], nlohmann::json::array({"MenuLayer"}));
    EXPECT_EQ(d["paused"], true);
    EXPECT_EQ(d["fight"]["paused"], true);
    EXPECT_TRUE(d["field"]["monsters"].empty()) << "nothing moved on while the player was away";
}
