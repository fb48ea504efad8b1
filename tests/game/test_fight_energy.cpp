// Covers the energy bar and the skill bar: the energy rules (clamping, glows per 60, the skill thresholds),
// the bar's glows after its animation and an animation replaced midway, the copy's skill buttons read from
// the shipped data, and a touch on a skill button (threshold, energy taken, free and refused skills).
// Run only these: game_tests --gtest_filter='FightEnergy*:EnergyRules*'
#include <climits>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "test_monster_fixtures.h"
#include "ui/layer/fight/EnergyLayer.h"
#include "ui/layer/fight/SkillLayer.h"
#include "ui/layer/fight/SkillRules.h"

using fieldtest::FieldTest;

namespace {

// The fight's side of both bars: thresholds from the rules, energy taken from the real bar, every call
// written down.
class FightStandIn : public SkillLayerDelegate, public EnergyLayerDelegate {
public:
    void onSkillClick(SpriteSkillResult* result) override {
        m_events.push_back("click " + std::to_string(result->m_eActionType) + " damage " +
                           std::to_string(result->m_nDamage) + " recovery " +
                           std::to_string(result->m_nRecovery));
    }
    // The question is written down before it is answered, so a refused touch leaves a trace too.
    // The answer uses the stored energy, not the percentage the bar shows.
    bool onGetEnabel(int skillId) override {
        m_events.push_back("enabled? " + std::to_string(skillId));
        return fight::skillEnabled(skillId, m_pEnergy->getMaxEnergy(), m_pEnergy->getEnergy());
    }
    // subEnergy() checks and takes in one step. Its result decides whether the skill fires, and
    // its report reaches the log after this "take" line.
    bool enableLaunch(int consume) override {
        m_events.push_back("take " + std::to_string(consume));
        return m_pEnergy->subEnergy(consume);
    }
    void onEnergyChanged(int maxEnergy, int energy) override {
        m_events.push_back("energy " + std::to_string(maxEnergy) + " " + std::to_string(energy));
        // Tests of the energy bar alone have no skill bar, so the report is passed on only when
        // one was added.
        if (m_pSkills != nullptr) {
            m_pSkills->countRunAnimateNum(maxEnergy, energy);
        }
    }

    EnergyLayer* m_pEnergy = nullptr; ///< the bar, not owned
    SkillLayer* m_pSkills = nullptr;  ///< the skill bar, not owned; may be null
    std::vector<std::string> m_events;
};

class FightEnergy : public FieldTest {
protected:
    // The fight's sheets loaded (through the field sandbox of a copy without waves) and an energy bar on it.
    void SetUp() override {
        FieldTest::SetUp();
        // The field has to start first: it supplies the scene and the sheets that the bar is built
        // from.
        ASSERT_NE(start(903), nullptr);
        m_energy = EnergyLayer::create();
        m_energy->m_pDelegate = &m_fight;
        m_fight.m_pEnergy = m_energy;
        m_scene->addChild(m_energy);
    }
    // The skill bar of a copy at (820, 100), wired like the fight does.
    SkillLayer* addSkills(int copyId) {
        SkillLayer* skills = SkillLayer::create(copyId);
        skills->setPosition(820, 100);
        skills->m_pDelegate = &m_fight;
        // From here on each energy change also reaches this skill bar. Changes made before
        // addSkills() are not passed on to it.
        m_fight.m_pSkills = skills;
        m_scene->addChild(skills);
        return skills;
    }
    // A tap in the middle of the button.
    void tap(SkillButton* button) {
        // The middle is worked out in the button's own coordinates and then turned into world
        // coordinates, so the tap lands wherever the layer and the button are placed.
        const engine::Size size = button->getContentSize();
        const engine::Vec2 at = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        engine::TouchDispatcher::getInstance().touchBegan(1, at);
        engine::TouchDispatcher::getInstance().touchEnded(1, at);
    }
    // Looks the button up by skill, because its place in the bar depends on the rows of the copy.
    SkillButton* buttonOf(SkillLayer* skills, int skillId) {
        for (SkillButton* button : skills->getButtons()) {
            if (button->m_nSkillId == skillId) {
                return button;
            }
        }
        ADD_FAILURE() << "no button for skill " << skillId;
        return nullptr;
    }
    std::vector<std::string> takeEvents() {
        std::vector<std::string> out;
        out.swap(m_fight.m_events);
        return out;
    }
    // Sets the energy and lets the bar's animation end.
    void energyTo(int energy) {
        // The wait is longer than the bar's animation, and the report of this change is thrown
        // away, so the next events a test reads come from its own action.
        m_energy->setEnergy(energy);
        seconds(0.3);
        takeEvents();
    }

    FightStandIn m_fight;
    EnergyLayer* m_energy = nullptr; ///< child of the scene
};

// A missing entry counts as dark. The size is tested first, so the index is never read beyond the
// list.
int bit(const std::vector<SkillLayer::SkillGlow>& glows, size_t index) {
    return index < glows.size() && glows[index].glow ? 1 : 0;
}

} // namespace

TEST(EnergyRules, EnergyStaysWithinTheBarWhateverTheChange) {
    struct Case {
        int energy, delta, expected;
    };
    // The result is held between 0 and 240: 235 + 10 = 245 becomes 240, and -30 + 10 = -20 becomes
    // 0. The sum 240 + INT_MAX does not fit in an int, so a plain addition before clamping would
    // fail here.
    const Case cases[] = {
        {235, 10, 240}, {0, -5, 0}, {100, 20, 120}, {240, INT_MAX, 240}, {10, INT_MIN, 0}, {-30, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fight::changedEnergy(c.energy, c.delta, fight::kMaxEnergy), c.expected)
            << c.energy << " + " << c.delta;
    }
}

TEST(EnergyRules, OneGlowPerSixtyEnergyAndNoMoreThanThePlaces) {
    // Whole sixties count: 179 / 60 gives 2. The ends are clamped, so -60 gives 0 and 900, which
    // holds fifteen sixties, still gives 4.
    const std::pair<int, int> cases[] = {{0, 0},   {59, 0},  {60, 1},  {179, 2},
                                         {239, 3}, {240, 4}, {-60, 0}, {900, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(fight::glowCount(c.first), c.second) << c.first << " energy";
    }
    EXPECT_EQ(fight::glowCount(240, 2), 2) << "two buttons light at most two glows";
}

TEST(EnergyRules, EachBarSkillNeedsItsShareOfTheMaximumAndNoOtherSkillFires) {
    struct Case {
        int skill, below, threshold;
    };
    // The skills need one to four quarters of the maximum, here 60, 120, 180 and 240. One point
    // less must refuse, and the threshold itself must already be enough.
    const Case cases[] = {{15, 59, 60}, {6, 119, 120}, {1, 179, 180}, {9, 239, 240}};
    for (const Case& c : cases) {
        EXPECT_EQ(fight::skillThreshold(c.skill, 240), c.threshold) << "skill " << c.skill;
        EXPECT_FALSE(fight::skillEnabled(c.skill, 240, c.below)) << "skill " << c.skill;
        EXPECT_TRUE(fight::skillEnabled(c.skill, 240, c.threshold)) << "skill " << c.skill;
    }
    // The division comes before the multiplication: a quarter of 242 is 60, three quarters 180.
    EXPECT_EQ(fight::skillThreshold(1, 242), 180);
    // Even a full bar does not enable a skill the bar does not know, and such a skill has no
    // picture either.
    for (int other : {0, 2, 7, -1}) {
        EXPECT_FALSE(fight::skillEnabled(other, 240, 240)) << "skill " << other;
        EXPECT_EQ(fight::skillButtonFrame(other), nullptr) << "skill " << other;
    }
    // The sign of the cost decides: below 0 refuses, 0 fires without taking energy, above 0 has to
    // be paid first.
    EXPECT_EQ(fight::launchKind(-1), fight::Launch::Refused);
    EXPECT_EQ(fight::launchKind(0), fight::Launch::Free);
    EXPECT_EQ(fight::launchKind(1), fight::Launch::Paid);
}

TEST_F(FightEnergy, TheGlowsFollowTheEnergyOnceTheBarsAnimationEnds) {
    struct Step {
        int add;    // energy added
        int energy; // stored afterwards
        int glows;  // glows shown after the animation
    };
    // The steps build on each other: 0 + 59, + 1 = 60, + 175 = 235, + 10 = 240. They stop on both
    // sides of a glow, as 59 lights none and 60 the first.
    const Step steps[] = {{59, 59, 0}, {1, 60, 1}, {175, 235, 3}, {10, 240, 4}};
    for (const Step& s : steps) {
        m_energy->addEnergy(s.add);
        EXPECT_EQ(m_energy->getEnergy(), s.energy);
        // The report goes out at once; the glows wait for the bar.
        EXPECT_EQ(takeEvents(), std::vector<std::string>{"energy 240 " + std::to_string(s.energy)});
        seconds(0.3);
        EXPECT_EQ(m_energy->getShownGlowCount(), s.glows) << "at " << s.energy;
        // The shown value is a share of 240, so 60 energy reads 25 percent.
        EXPECT_NEAR(m_energy->getShownPercentage(), s.energy * 100.0f / 240, 1e-3);
    }
}

TEST_F(FightEnergy, AddAndTakeRefuseAmountsBelowOneAndTakeNeverGoesBelowZero) {
    energyTo(60);
    m_energy->addEnergy(0);
    m_energy->addEnergy(-20);
    EXPECT_FALSE(m_energy->subEnergy(0));
    EXPECT_FALSE(m_energy->subEnergy(-5));
    // Taking 80 from 60 is refused as a whole; the 60 are not used up toward it.
    EXPECT_FALSE(m_energy->subEnergy(80));
    EXPECT_EQ(m_energy->getEnergy(), 60);
    EXPECT_TRUE(takeEvents().empty()) << "a refused change reports nothing";
    EXPECT_TRUE(m_energy->subEnergy(60));
    EXPECT_EQ(m_energy->getEnergy(), 0);
    // Setting clamps where adding and taking refuse: 1000 becomes 240 and -1 becomes 0.
    m_energy->setEnergy(1000);
    EXPECT_EQ(m_energy->getEnergy(), 240);
    m_energy->setEnergy(-1);
    EXPECT_EQ(m_energy->getEnergy(), 0);
}

TEST_F(FightEnergy, AChangeDuringTheBarsAnimationStartsFromTheShownPercentage) {
    m_energy->addEnergy(120); // toward 50 %
    frames(7);                // part of the way
    const float shown = m_energy->getShownPercentage();
    // Both asserts make sure the bar is really on its way between 0 and 50 percent. Outside that
    // span the comparisons below would prove nothing about replacing an animation.
    ASSERT_GT(shown, 5.0f);
    ASSERT_LT(shown, 45.0f);
    m_energy->addEnergy(120); // now toward 100 %
    frames(1);
    const float next = m_energy->getShownPercentage();
    EXPECT_GE(next, shown) << "the bar does not jump back to 0";
    EXPECT_LT(next, shown + 10.0f) << "nor forward to where the first animation was heading";
    // The first animation would have lit two glows at 120 energy. As it was replaced, its end must
    // not run, and the four glows of 240 appear only with the second one.
    EXPECT_EQ(m_energy->getShownGlowCount(), 0) << "the replaced animation never ended";
    seconds(0.3);
    EXPECT_FLOAT_EQ(m_energy->getShownPercentage(), 100.0f);
    EXPECT_EQ(m_energy->getShownGlowCount(), 4);
}

TEST_F(FightEnergy, ACopyWithTwoSkillsHasTwoButtonsFromTheBottomAndAtMostTwoGlows) {
    // Copy 3 is the first shipped copy with two skills.
    const auto rows = fieldtest::pool()->m_configCopySkill.getConfigCopySkillItemList(3);
    ASSERT_EQ(rows.size(), 2u);
    SkillLayer* skills = addSkills(3);
    const std::vector<SkillButton*> buttons = skills->getButtons();
    ASSERT_EQ(buttons.size(), 2u);
    // The order of the rows sets the order of the buttons, each 123 above the one before: the
    // first at 0, the second at 123.
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->m_nSkillId, rows[i]->skill_id);
        EXPECT_EQ(buttons[i]->getPosition(), engine::Vec2(0, 123.0f * static_cast<float>(i)));
    }
    struct Case {
        int energy, bottom, second;
    };
    for (const Case& c : {Case{59, 0, 0}, Case{60, 1, 0}, Case{240, 1, 1}}) {
        // Sets the energy directly and reads the glows without waiting. Unlike the energy bar's
        // own glows, these follow the report, which goes out at once. At 240 four sixties are
        // full, but two buttons can light only two.
        m_energy->setEnergy(c.energy);
        const auto glows = skills->getSkillGlows();
        ASSERT_EQ(glows.size(), 2u);
        EXPECT_EQ(bit(glows, 0), c.bottom) << "at " << c.energy;
        EXPECT_EQ(bit(glows, 1), c.second) << "at " << c.energy;
    }
}

TEST_F(FightEnergy, ASkillIdWithoutAPictureGetsNoButtonAndOneLogLine) {
    ASSERT_TRUE(fieldtest::pool()->loadTablesFromXml(
        R"(<basedata><copyskill><item id="9001" copy_id="901" skill_id="15"/>
           <item id="9002" copy_id="901" skill_id="7"/><item id="9003" copy_id="901" skill_id="6"/>
           </copyskill></basedata>)"));
    // Clears what loading the rows may have logged, so the count below belongs to the making of
    // the bar.
    m_log.clear();
    SkillLayer* skills = addSkills(901);
    ASSERT_EQ(skills->getButtons().size(), 2u);
    // Skill 6 is the third row but the second button, so it sits at 123 and not at 246.
    EXPECT_EQ(skills->getButtons()[1]->m_nSkillId, 6);
    EXPECT_EQ(skills->getButtons()[1]->getPositionY(), 123.0f) << "the missing button leaves no gap";
    EXPECT_EQ(
        fieldtest::count(m_log, "SkillLayer: skill 7 of copy 901 has no button picture; it gets no button"),
        1);
}

TEST_F(FightEnergy, SkillNineAt239EnergyDoesNothingAndAt240ItHealsAndTakesItsConsume) {
    SkillLayer* skills = addSkills(10); // skills 15, 6, 1, 9
    ASSERT_EQ(skills->getButtons().size(), 4u);
    const auto* row = fieldtest::pool()->m_configSpriteSkill.getConfigSpriteSkillItem(9);
    energyTo(239);
    tap(buttonOf(skills, 9));
    // At 239 the touch stops at the question: no "take" follows, so no energy can be lost on a
    // skill that does not fire.
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"enabled? 9"});
    EXPECT_EQ(m_energy->getEnergy(), 239);

    energyTo(240);
    tap(buttonOf(skills, 9));
    // The order matters: the energy is taken and reported before the skill is handed on, so the
    // fight never receives an unpaid skill.
    const std::vector<std::string> expected = {"enabled? 9", "take " + std::to_string(row->consume),
                                               "energy 240 " + std::to_string(240 - row->consume),
                                               "click " + std::to_string(row->action_type) +
                                                   " damage 0 recovery " + std::to_string(row->recovery)};
    EXPECT_EQ(takeEvents(), expected);
}

TEST_F(FightEnergy, ASkillFiresOnlyWhenItsEnergyWasTakenFreeSkillsFireAndNegativeOnesNever) {
    SkillLayer* skills = addSkills(1); // skill 15 alone
    struct Case {
        int consume;
        bool fires;
        bool asks; // enableLaunch is called
    };
    // At 60 energy skill 15 has just reached its threshold, so only the cost decides. 80 is asked
    // for and refused, 60 empties the bar, 0 fires without asking, and -5 neither asks nor fires.
    const Case cases[] = {{80, false, true}, {60, true, true}, {0, true, false}, {-5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("consume " + std::to_string(c.consume));
        const std::string row =
            "<basedata><spriteskill><item id=\"15\" consume=\"" + std::to_string(c.consume) +
            "\" cool_time=\"4\" action_type=\"10\" status1=\"1\" status2=\"2\" group=\"1\"/>"
            "</spriteskill></basedata>";
        // The row changes while the button already exists, so the cost has to be looked up at the
        // touch and not remembered from the making of the bar.
        ASSERT_TRUE(fieldtest::pool()->loadTablesFromXml(row.c_str()));
        // Fills the bar again for each case, since the one before may have emptied it.
        energyTo(60);
        tap(buttonOf(skills, 15));
        const std::vector<std::string> seen = takeEvents();
        EXPECT_EQ(fieldtest::contains(seen, "take "), c.asks);
        EXPECT_EQ(fieldtest::contains(seen, "click "), c.fires);
        EXPECT_EQ(m_energy->getEnergy(), 60 - (c.fires ? c.consume : 0));
    }
}
