// Covers the fight's prop bar: the buttons of the prop table (none for ids without a picture), touches that
// use a prop, the 2-second rest, the hint prop refused while the board removes gems, the hint blink that ends
// with its cycle, the held counts on the buttons, and the bar's pure rules. Driven in whole frames with
// touches at design points. Run only these: game_tests --gtest_filter='PropBar*:PropRules*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LabelAtlas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "test_fight_popup_fixtures.h"
#include "ui/layer/fight/PopupRules.h"
#include "ui/layer/fight/PropLayer.h"

using popuptest::count;
using popuptest::pool;

namespace {

// The fight scene's side of the bar: records every request; spends a held unit as the fight does.
class RecordingFight : public PropLayerDelegate {
public:
    void onPropClick(int propId) override {
        events.push_back("onPropClick " + std::to_string(propId));
        UserData& user = pool()->m_userData;
        const unsigned held = user.getPropNum(static_cast<unsigned>(propId));
        if (held > 0) {
            user.setPropNum(static_cast<unsigned>(propId), held - 1);
        }
    }
    void onFirstPropShanCloseSendToFight() override { events.push_back("onFirstPropShanCloseSendToFight"); }
    bool onIsUserRemovegemNow() override {
        events.push_back("onIsUserRemovegemNow");
        return removing;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events; ///< calls since the last take()
    bool removing = false;           ///< what the board answers
};

const engine::Vec2 kBarPosition(400, 550); ///< where the fight scene puts the bar

class PropBar : public popuptest::FightFixture {
protected:
    // The bar of a copy on the running scene, placed as the fight places it, with the recording fight.
    PropLayer* openBar() {
        m_bar = PropLayer::create(1);
        EXPECT_NE(m_bar, nullptr);
        if (m_bar == nullptr) {
            return nullptr;
        }
        m_bar->setAnchorPoint(engine::Vec2(0, 0));
        m_bar->setPosition(kBarPosition);
        m_bar->m_pDelegate = &m_fight;
        m_scene->addChild(m_bar, 0);
        return m_bar;
    }
    // A touch in the middle of the button of a prop.
    void touchProp(int propId) {
        PropButton* button = m_bar->getPropButton(propId);
        ASSERT_NE(button, nullptr) << "prop " << propId;
        const engine::Size size = button->getContentSize();
        tap(button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    std::vector<std::string> clicks() {
        std::vector<std::string> out;
        for (const std::string& e : m_fight.take()) {
            if (e != "onIsUserRemovegemNow") {
                out.push_back(e);
            }
        }
        return out;
    }
    bool cooling(int propId) const { return m_bar->getPropButton(propId)->getChildByTag(256) != nullptr; }

    PropLayer* m_bar = nullptr; ///< on the running scene
    RecordingFight m_fight;
};

using Events = std::vector<std::string>;

} // namespace

// ---- Building the bar ----

TEST_F(PropBar, EveryPropOfTheTableWithAPictureGetsAButtonInIdOrderAlongTheBar) {
    openBar();
    const std::vector<PropLayer::PropState> states = m_bar->getPropStates();
    ASSERT_EQ(states.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int id = i + 1;
        EXPECT_EQ(states[i].id, id);
        EXPECT_FALSE(states[i].cooling);
        EXPECT_FALSE(states[i].blink);
        PropButton* button = m_bar->getPropButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), engine::Vec2(104.0f * i + 25, -7)) << "prop " << id;
        EXPECT_EQ(button->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(button->getZOrder(), 2);
        EXPECT_TRUE(engine::TouchDispatcher::getInstance().isRegistered(button));
    }
    // The mushroom prop's button glows.
    bool glow = false;
    for (engine::Node* child : m_bar->getPropButton(4)->getChildren()) {
        glow = glow || (dynamic_cast<engine::ParticleSystem*>(child) != nullptr && child->getZOrder() == -1);
    }
    EXPECT_TRUE(glow);
    EXPECT_EQ(m_bar->getPropButton(5), nullptr);
    EXPECT_EQ(count(log, "(*propItemIter)->id : 3"), 1);
    EXPECT_EQ(count(log, "pCfgPropItem->texture.c_str() : prop_mushroom.png"), 1);
}

TEST_F(PropBar, APropRowWithoutAPictureIsLoggedButGetsNoButton) {
    // Prop 5 has no button picture; the later props still close up along the bar.
    loadTables(R"(<basedata><prop>
        <item id="1" texture="jmpower1.png" price="100"/>
        <item id="5" texture="jmpower5.png" price="300"/>
        <item id="2" texture="jmpower2.png" price="500"/>
      </prop></basedata>)");
    store().setIntegerForKey("prop_5", 2);
    pool()->m_userData.loadUserData();
    log.clear();
    openBar();
    const std::vector<PropLayer::PropState> states = m_bar->getPropStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].id, 1);
    EXPECT_EQ(states[1].id, 2);
    EXPECT_EQ(m_bar->getPropButton(2)->getPosition(), engine::Vec2(129, -7));
    EXPECT_EQ(m_bar->getPropButton(5), nullptr);
    // Its five lines are written (the count of a prop without a button reads 0), plus one saying why.
    EXPECT_EQ(count(log, "(*propItemIter)->id : 5"), 1);
    EXPECT_EQ(count(log, "pCfgPropItem->texture.c_str() : jmpower5.png"), 1);
    EXPECT_EQ(count(log, "PropLayer: prop 5 has no button picture, no button"), 1);
    EXPECT_EQ(count(log, "----------------------------------------------------------------"), 6);
    EXPECT_EQ(count(log, "UserPropNum : 0"), 3);
}

TEST_F(PropBar, TheHeldRecordsListOnlyPropsOfTheTableAndFollowTheUserData) {
    store().setIntegerForKey("prop_2", 3);
    store().setIntegerForKey("prop_9", 4); // not a prop of the table
    pool()->m_userData.loadUserData();
    openBar();
    ASSERT_NE(m_bar->getPropData(2), nullptr);
    EXPECT_EQ(m_bar->getPropData(2)->m_nEnablePropNum, 3);
    EXPECT_EQ(m_bar->getPropData(9), nullptr);
    EXPECT_EQ(m_bar->getPropData(3), nullptr);
    pool()->m_userData.setPropNum(3, 1);
    m_bar->loadUserPropData();
    ASSERT_NE(m_bar->getPropData(3), nullptr);
    EXPECT_EQ(m_bar->getPropData(3)->m_nEnablePropNum, 1);
}

// ---- Touches and the rest ----

TEST_F(PropBar, ATouchOnAHeldPropAsksTheFightToUseItAndTheButtonStartsItsRest) {
    pool()->m_userData.setPropNum(3, 2);
    openBar();
    touchProp(3);
    EXPECT_EQ(clicks(), Events{"onPropClick 3"});
    EXPECT_EQ(pool()->m_userData.getPropNum(3), 1u);
    // The overlay is the reversed radial picture, starting at 99 % and running down.
    auto* overlay = dynamic_cast<engine::ProgressTimer*>(m_bar->getPropButton(3)->getChildByTag(256));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getType(), engine::ProgressTimerType::Radial);
    EXPECT_TRUE(overlay->isReverseDirection());
    EXPECT_FLOAT_EQ(overlay->getPercentage(), 99);
    EXPECT_EQ(overlay->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(overlay->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(overlay->getZOrder(), 2);
    seconds(1.0);
    EXPECT_NEAR(overlay->getPercentage(), 49.5, 2);
    EXPECT_TRUE(m_bar->getPropStates()[2].cooling);
}

TEST_F(PropBar, TouchesWithinTwoSecondsAreIgnoredAfterwardsAcceptedAndOtherButtonsStayReady) {
    openBar();
    touchProp(2);
    touchProp(2); // the same frame
    touchProp(3); // another button: used as well
    EXPECT_EQ(clicks(), (Events{"onPropClick 2", "onPropClick 3"}));
    seconds(1.9);
    touchProp(2);
    EXPECT_EQ(clicks(), Events{});
    EXPECT_TRUE(cooling(2));
    seconds(0.15);
    EXPECT_FALSE(cooling(2));
    EXPECT_FALSE(cooling(3));
    touchProp(2);
    EXPECT_EQ(clicks(), Events{"onPropClick 2"});
}

TEST_F(PropBar, TheHintPropIsRefusedWithoutRestWhileTheBoardRemovesGems) {
    openBar();
    m_fight.removing = true;
    touchProp(1);
    EXPECT_EQ(m_fight.take(), Events{"onIsUserRemovegemNow"});
    EXPECT_FALSE(cooling(1));
    // Other props do not ask the board.
    touchProp(2);
    EXPECT_EQ(m_fight.take(), Events{"onPropClick 2"});
    m_fight.removing = false;
    touchProp(1);
    EXPECT_EQ(m_fight.take(), (Events{"onIsUserRemovegemNow", "onPropClick 1"}));
    EXPECT_TRUE(cooling(1));
}

TEST_F(PropBar, WithoutAFightOrOffTheBarNothingIsUsed) {
    openBar();
    m_bar->m_pDelegate = nullptr;
    touchProp(2);
    EXPECT_FALSE(cooling(2));
    m_bar->m_pDelegate = &m_fight;
    m_bar->onTouchUp(nullptr);
    EXPECT_EQ(clicks(), Events{});
}

// The rest is a rule, not decoration: with the overlay's picture missing, the button still rests 2 s.
class PropBarWithoutOverlayPicture : public PropBar {
protected:
    bool loadSheets() const override { return false; }
    void SetUp() override {
        PropBar::SetUp();
        shell_test::addFrames({"jmpower1.png", "jmpower2.png", "jmpower3.png", "jmpower4.png"});
    }
};

TEST_F(PropBarWithoutOverlayPicture, AButtonStillRestsForTwoSeconds) {
    openBar();
    touchProp(2);
    touchProp(2);
    EXPECT_EQ(clicks(), Events{"onPropClick 2"});
    seconds(1.9);
    touchProp(2);
    EXPECT_EQ(clicks(), Events{});
    seconds(0.15);
    touchProp(2);
    EXPECT_EQ(clicks(), Events{"onPropClick 2"});
    // The missing frames were reported, and the blink without its frames still cycles and stops.
    m_bar->setShowHintPropBlink();
    EXPECT_TRUE(m_bar->isHintBlinking());
    m_bar->setFirstPropShanDown(true);
    seconds(0.3);
    EXPECT_FALSE(m_bar->isHintBlinking());
}

// ---- The hint blink ----

TEST_F(PropBar, TheBlinkShowsOnTheHintPropAndStopsOnlyWhenItsCycleEnds) {
    openBar();
    EXPECT_FALSE(m_bar->isHintBlinking());
    m_bar->setFirstPropShanDown(true); // nothing to stop yet
    m_bar->setShowHintPropBlink();
    ASSERT_TRUE(m_bar->isHintBlinking());
    EXPECT_FALSE(m_bar->isHintBlinkStopAsked());
    PropButton* hint = m_bar->getPropButton(1);
    auto* blink = dynamic_cast<engine::Sprite*>(hint->getChildByTag(2));
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->getPosition(), engine::Vec2(40, 41));
    EXPECT_EQ(blink->getZOrder(), -1);
    EXPECT_TRUE(m_bar->getPropStates()[0].blink);
    // A second request while it blinks adds nothing.
    m_bar->setShowHintPropBlink();
    int blinks = 0;
    for (engine::Node* child : hint->getChildren()) {
        blinks += child->getTag() == 2;
    }
    EXPECT_EQ(blinks, 1);

    // The two frames alternate every 0.1 s, cycle after cycle.
    std::vector<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        frames(3);
        shown.push_back(blink->getSpriteFrame() ? blink->getSpriteFrame()->getName() : "");
        frames(3);
    }
    EXPECT_EQ(count(shown, "jmpropfindbg1.png"), 4) << "each cycle shows frame 1 then frame 2";
    EXPECT_EQ(count(shown, "jmpropfindbg2.png"), 4);

    // Asked to stop 0.05 s into a cycle of 0.2 s: the blink is there until that cycle has played.
    seconds(0.05);
    m_bar->setFirstPropShanDown(false);
    EXPECT_TRUE(m_bar->isHintBlinkStopAsked());
    seconds(0.1);
    EXPECT_NE(hint->getChildByTag(2), nullptr);
    EXPECT_TRUE(m_bar->isHintBlinking());
    seconds(0.1);
    EXPECT_EQ(hint->getChildByTag(2), nullptr);
    EXPECT_FALSE(m_bar->isHintBlinking());
    EXPECT_FALSE(m_bar->isHintBlinkStopAsked());
    // It can start again later.
    m_bar->setShowHintPropBlink();
    EXPECT_NE(hint->getChildByTag(2), nullptr);
}

TEST_F(PropBar, UsingTheHintPropWhileItBlinksEndsTheBlinkAndRestartsTheIdleTime) {
    openBar();
    touchProp(1);
    EXPECT_EQ(clicks(), Events{"onPropClick 1"}) << "no blink, no idle reset";
    seconds(2.1);
    m_bar->setShowHintPropBlink();
    touchProp(1);
    EXPECT_EQ(clicks(), (Events{"onPropClick 1", "onFirstPropShanCloseSendToFight"}));
    EXPECT_TRUE(m_bar->isHintBlinkStopAsked());
    seconds(0.25);
    EXPECT_FALSE(m_bar->isHintBlinking());
}

// ---- Held counts ----

TEST_F(PropBar, AButtonShowsTheUnitsHeldAndFollowsTheUserData) {
    pool()->m_userData.setPropNum(2, 3);
    openBar();
    EXPECT_EQ(m_bar->getPropButton(2)->getHeldCount(), 3);
    EXPECT_NE(m_bar->getPropButton(2)->getHeldCountLabel(), nullptr);
    EXPECT_EQ(m_bar->getPropButton(1)->getHeldCountLabel(), nullptr) << "nothing shown when none is held";

    // A use spends a unit: the count follows at once; the last one spent leaves no count.
    for (int expected : {2, 1, 0}) {
        touchProp(2);
        seconds(2.1);
        EXPECT_EQ(m_bar->getPropButton(2)->getHeldCount(), expected);
    }
    EXPECT_EQ(m_bar->getPropButton(2)->getHeldCountLabel(), nullptr);

    // Bought in the shop: setPropNum shows it.
    pool()->m_userData.setPropNum(4, 5000);
    m_bar->setPropNum();
    EXPECT_EQ(m_bar->getPropButton(4)->getHeldCount(), 5000);
    auto* label = dynamic_cast<engine::LabelAtlas*>(m_bar->getPropButton(4)->getHeldCountLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "999");
}

TEST_F(PropBar, APropButtonNeedsItsPicture) {
    EXPECT_EQ(PropButton::create(2, 1, "no-such-frame.png"), nullptr);
    EXPECT_EQ(PropButton::create(2, 1, nullptr), nullptr);
    PropButton* button = PropButton::create(2, -4, "jmpower2.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_nPropId, 2);
    EXPECT_EQ(button->getHeldCount(), 0);
    EXPECT_EQ(button->getHeldCountLabel(), nullptr);
}

// ---- Pure rules ----

TEST(PropRules, OnlyPropsOneToFourHaveAPicture) {
    const struct {
        int id;
        const char* frame;
    } cases[] = {{0, ""}, {1, "jmpower1.png"}, {4, "jmpower4.png"}, {5, ""}, {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(fight::propFrameName(c.id), c.frame) << "prop " << c.id;
    }
}

TEST(PropRules, TheHeldCountTextIsEmptyAtZeroAndCappedAt999) {
    const struct {
        int count;
        const char* text;
    } cases[] = {{-5, ""}, {0, ""}, {1, "1"}, {42, "42"}, {999, "999"}, {1000, "999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fight::heldCountText(c.count), c.text) << c.count;
    }
}

TEST(PropRules, ARestingButtonRefusesAndTheHintPropWaitsForTheRemovalPass) {
    const struct {
        int id;
        bool cooling;
        bool removing;
        bool accepted;
    } cases[] = {{1, false, false, true}, {1, false, true, false}, {1, true, false, false},
                 {2, false, true, true},  {3, true, false, false}, {4, false, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(fight::propTouchAccepted(c.id, c.cooling, c.removing), c.accepted)
            << "prop " << c.id << " cooling " << c.cooling << " removing " << c.removing;
    }
}
