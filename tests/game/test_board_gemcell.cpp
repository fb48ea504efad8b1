// The gem cell: creation by type, picture names, drag directions from the finger's move, and which touches
// a gem claims. Run only these: game_tests --gtest_filter='GemCell*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/fresh_world.h"
#include "ui/sprite/GemCellEx.h"

namespace {

// Turns every callback into one string in a single list, so a test can compare the whole sequence,
// order included, in one check. The sender pointers are ignored, so events of two gems sharing a
// recorder could not be told apart.
class DragRecorder : public GemCellExDelegate {
public:
    void onTouchDown(Button*) override { m_events.push_back("down"); }
    void onTouchUp(Button*) override { m_events.push_back("up"); }
    void onTouchCancel(Button*) override { m_events.push_back("cancel"); }
    void onTouchDrag(GemCellEx*, DragDirection direction) override {
        // The direction goes in as its numeric enum value, so expected strings must be built from
        // the same constants with std::to_string.
        m_events.push_back("drag " + std::to_string(direction));
    }
    std::vector<std::string> m_events; ///< what the gem reported
};

class GemCellTest : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        // Log listeners still receive lines with the echo off; the picture name test depends on
        // that.
        engine::setLogEcho(false);
    }
};

} // namespace

TEST_F(GemCellTest, CreationNeedsATypeAndSurvivesAMissingPicture) {
    EXPECT_EQ(GemCellEx::create(ELE_NONE, 72), nullptr);
    GemCellEx* gem = GemCellEx::create(ELE_GEM_3, 72);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->m_eleType, ELE_GEM_3);
    EXPECT_EQ(gem->m_removeType, REMOVE_NORMAL_AUTO);
    // The content size is unscaled, so only its product with the scale gives the width on screen.
    EXPECT_EQ(gem->getContentSize().width * gem->getScaleX(), 72)
        << "72 points wide even without its picture";
}

TEST_F(GemCellTest, EachTypeNamesItsPicture) {
    // The numbers in the names do not follow the types: gem 1 uses jmgem2.png and gem 2 uses
    // jmgem1.png. The three soil types share one picture, and the cast value 13 gets jmgem1.png.
    const std::vector<std::pair<ELE_TYPE, std::string>> cases = {
        {ELE_GEM_1, "jmgem2.png"},       {ELE_GEM_2, "jmgem1.png"},
        {ELE_GEM_3, "jmgem3.png"},       {ELE_GEM_7, "jmgem7.png"},
        {ELE_SOIL, "gem_soil.png"},      {ELE_SOIL_STONE, "gem_soil.png"},
        {ELE_SOIL_GOLD, "gem_soil.png"}, {ELE_STONE, "gem_stonr2.png"},
        {ELE_GOLD, "gem_gold.png"},      {static_cast<ELE_TYPE>(13), "jmgem1.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GemCellEx::getTexureByEleType(c.first), c.second) << c.first;
    }
    std::vector<std::string> lines;
    const int listener = engine::addLogListener([&](const std::string& line) { lines.push_back(line); });
    EXPECT_STREQ(GemCellEx::getTexureByEleType(ELE_NONE), "jmgem1.png");
    // The listener writes to a local vector by reference, and a failing ASSERT returns at once, so
    // it is removed before the first check.
    engine::removeLogListener(listener);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("function:getTexureByEleType"), std::string::npos) << lines.back();
}

TEST_F(GemCellTest, TheDragDirectionComesFromTheTruncatedMove) {
    struct Case {
        float dx, dy;
        DragDirection direction;
    };
    // Each part is cut toward zero, then the longer axis wins and a tie gives no direction: (3.9,
    // 0.5) becomes (3, 0), a move right. Positive y is up.
    const Case cases[] = {
        {3.9f, 0.5f, DRAG_RIGHT}, {-3.9f, 0.5f, DRAG_LEFT}, {0.5f, 3.9f, DRAG_UP},
        {0.2f, -2.0f, DRAG_DOWN}, {5, 5, DRAG_NONE},        {-5, 5, DRAG_NONE},
        {0.9f, 0.9f, DRAG_NONE},  {0, 0, DRAG_NONE},        {1.9f, 1.2f, DRAG_NONE}, // truncates to (1, 1)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GemCellEx::dragDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    }
}

TEST_F(GemCellTest, AGemClaimsOnlyTouchesOnItsPictureAndReportsDragsButNoLift) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    GemCellEx* gem = GemCellEx::create(ELE_GEM_4, 72);
    DragRecorder recorder;
    // Both delegate pointers lead to the same recorder, so presses and drags land in one list in
    // the order they happened.
    gem->m_pDelegate = &recorder;
    gem->m_pGemDelegate = &recorder;
    gem->setPosition(100, 100); // centre; the picture covers 64..136
    scene->addChild(gem);
    gem->registerControlEvent(0, false);
    auto& touches = engine::TouchDispatcher::getInstance();

    // x = 140 lies 4 points beyond the right edge at 136; the later move and lift of that touch
    // must stay silent too.
    touches.touchBegan(1, engine::Vec2(140, 100));
    touches.touchMoved(1, engine::Vec2(150, 100));
    touches.touchEnded(1, engine::Vec2(150, 100));
    EXPECT_TRUE(recorder.m_events.empty()) << "a touch beside the gem is not claimed";

    touches.touchBegan(1, engine::Vec2(100, 100));
    // The start point is kept relative to the picture's lower left corner: 100 - 64 = 36 on both
    // axes.
    EXPECT_EQ(gem->m_startPoint, engine::Vec2(36, 36));
    touches.touchMoved(1, engine::Vec2(103.9f, 100.5f));
    touches.touchMoved(1, engine::Vec2(100, 80));
    touches.touchEnded(1, engine::Vec2(100, 80));
    // The touch has ended by now, yet no "up" is in the list: after "down" a gem reports only its
    // drags.
    EXPECT_EQ(recorder.m_events, (std::vector<std::string>{"down", "drag " + std::to_string(DRAG_RIGHT),
                                                           "drag " + std::to_string(DRAG_DOWN)}));
}
