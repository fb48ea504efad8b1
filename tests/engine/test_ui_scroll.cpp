// Scroll view: dragging along its direction, which touches it claims, the glide of an animated offset, the
// fling and the bounce back into range after a release, and clipping of its drawing.
// Run only these: engine_tests --gtest_filter='ScrollView*'
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ScrollView.h"
#include "test_ui_support.h"

using namespace engine;
using ui_test::box;

namespace {

class ScrollRecorder : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    std::vector<Vec2> offsets; ///< the offset at every did-scroll
    int zooms = 0;             ///< did-zoom calls
};

// A 300 x 200 view at (100, 100) over 900 x 600 of content: offsets range over [-600, 0] x [-400, 0].
class ScrollViewTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = ScrollView::create(Size(300, 200));
        view->setContentSize(Size(900, 600));
        view->setPosition(100, 100);
        view->setDelegate(&recorder);
        scene->addChild(view);
    }

    // A drag from (250, 200) by (dx, dy) in three moves, one frame apart, then the finger rests and lifts.
    void dragAndRest(float dx, float dy) {
        down(250, 200);
        for (int i = 1; i <= 3; ++i) {
            move(250 + dx * i / 3, 200 + dy * i / 3);
            frames(1);
        }
        frames(5); // resting: no fling
        up(250 + dx, 200 + dy);
    }

    ScrollView* view = nullptr; ///< on stage
    ScrollRecorder recorder;    ///< the view's delegate
};

} // namespace

TEST_F(ScrollViewTest, DraggingMovesTheContentAlongItsDirectionOnly) {
    struct Case {
        ScrollViewDirection direction;
        Vec2 expected; // offset after dragging by (-60, -30) from (0, 0) inside the range
    };
    const Case cases[] = {
        {ScrollViewDirection::Horizontal, Vec2(-60, -200)},
        {ScrollViewDirection::Vertical, Vec2(0, -230)},
        {ScrollViewDirection::Both, Vec2(-60, -230)},
        {ScrollViewDirection::None, Vec2(0, -200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        view->setDirection(c.direction);
        view->setContentOffset(Vec2(0, -200));
        recorder.offsets.clear();
        dragAndRest(-60, -30);
        EXPECT_TRUE(view->isTouchMoved());
        EXPECT_EQ(view->getContentOffset(), c.expected);
        frames(30);
        EXPECT_EQ(view->getContentOffset(), c.expected); // inside the range: nothing moves after the release
        if (c.direction != ScrollViewDirection::None) {
            EXPECT_EQ(recorder.offsets.size(), 3u); // one did-scroll per move
        }
    }
}

TEST_F(ScrollViewTest, AMoveWithinTheSlopStaysATapAndTheContentCatchesUpPastIt) {
    view->setContentOffset(Vec2(-100, -100));
    down(250, 200);
    move(253, 203); // about 4.2 points
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
    move(260, 200); // 10 points from the start: the content follows the whole way
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(-90, -100));
    up(260, 200);
    down(250, 200); // a new touch starts unmoved
    EXPECT_FALSE(view->isTouchMoved());
    up(250, 200);
}

TEST_F(ScrollViewTest, OnlyATouchBeginningInsideTheShownViewWithTouchesOnIsClaimed) {
    struct Case {
        const char* name;
        float x, y;                    // where the touch begins
        std::function<void()> prepare; // done before the touch
    };
    const Case cases[] = {
        {"left of the view", 99, 200, [] {}},
        {"above the view", 250, 301, [] {}},
        {"touches off", 250, 200, [this] { view->setTouchEnabled(false); }},
        {"view hidden", 250, 200, [this] { view->setVisible(false); }},
        {"parent hidden", 250, 200, [this] { scene->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setTouchEnabled(true);
        view->setVisible(true);
        scene->setVisible(true);
        view->setContentOffset(Vec2(-100, -100));
        c.prepare();
        down(c.x, c.y);
        move(c.x - 50, c.y - 50);
        up(c.x - 50, c.y - 50);
        EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
    }
}

TEST_F(ScrollViewTest, AfterADragBeyondTheEdgeTheContentGlidesBackIntoRange) {
    view->setContentOffset(Vec2(-20, -100));
    dragAndRest(90, 0); // 70 points past the left edge
    ASSERT_EQ(view->getContentOffset(), Vec2(70, -100));
    EXPECT_TRUE(view->isScrolling());
    recorder.offsets.clear();

    frames(1);
    const float afterOne = view->getContentOffset().x;
    EXPECT_LT(afterOne, 70);
    EXPECT_GT(afterOne, 0);
    frames(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100)); // x back on the edge, y was in range and stays
    EXPECT_FALSE(view->isScrolling());
    // The glide reported each of its frames, moving steadily toward the edge.
    ASSERT_GE(recorder.offsets.size(), 10u);
    for (size_t i = 1; i < recorder.offsets.size(); ++i) {
        EXPECT_LE(recorder.offsets[i].x, recorder.offsets[i - 1].x);
    }
    const size_t reported = recorder.offsets.size();
    frames(10);
    EXPECT_EQ(recorder.offsets.size(), reported);
}

TEST_F(ScrollViewTest, AReleaseWhileMovingFlingsOnThenStopsInsideTheRange) {
    view->setDirection(ScrollViewDirection::Horizontal);
    view->setContentOffset(Vec2(-100, 0));
    down(300, 200);
    for (int i = 1; i <= 4; ++i) {
        move(300.0f - 20 * i, 200);
        frames(1);
    }
    up(220, 200); // released one frame after a 20-point move
    const float released = view->getContentOffset().x;
    EXPECT_EQ(released, -180);
    frames(1);
    EXPECT_LT(view->getContentOffset().x, released); // carried on
    frames(300);
    EXPECT_FALSE(view->isScrolling());
    const float rest = view->getContentOffset().x;
    EXPECT_LT(rest, released - 100); // a fling of 20 points a frame slowing by 5 % carries far
    EXPECT_GE(rest, -600);

    // A strong fling toward the far edge overshoots and comes back exactly onto it.
    view->setContentOffset(Vec2(-550, 0));
    down(300, 200);
    for (int i = 1; i <= 3; ++i) {
        move(300.0f - 40 * i, 200);
        frames(1);
    }
    up(180, 200);
    frames(300);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(view->getContentOffset(), Vec2(-600, 0));
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsAtTheEdge) {
    view->setBounceable(false);
    view->setContentOffset(Vec2(-20, -100));
    dragAndRest(90, 0);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, AnAnimatedOffsetGlidesToItsTargetWithADidScrollOnEveryStep) {
    view->setContentOffset(Vec2(0, 0));
    recorder.offsets.clear();
    view->setContentOffset(Vec2(-300, 0), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)); // nothing moves before the next frame
    EXPECT_TRUE(recorder.offsets.empty());

    const int glideFrames = static_cast<int>(ScrollView::kGlideDuration * 60 + 0.5f);
    frames(glideFrames - 1);
    EXPECT_GT(view->getContentOffset().x, -300);
    EXPECT_LT(view->getContentOffset().x, 0);
    frames(1);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
    ASSERT_EQ(recorder.offsets.size(), static_cast<size_t>(glideFrames));
    for (size_t i = 1; i < recorder.offsets.size(); ++i) {
        EXPECT_LT(recorder.offsets[i].x, recorder.offsets[i - 1].x);
    }
    frames(5);
    EXPECT_EQ(recorder.offsets.size(), static_cast<size_t>(glideFrames));
}

TEST_F(ScrollViewTest, TheGlideWaitsWhileTheDirectorIsPaused) {
    view->setContentOffset(Vec2(-300, 0), true);
    frames(3);
    const Vec2 reached = view->getContentOffset();
    Director::getInstance().pause();
    frames(30);
    EXPECT_EQ(view->getContentOffset(), reached);
    Director::getInstance().resume();
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, CodeMaySetAnOffsetBeyondTheRangeAndItStaysThere) {
    recorder.offsets.clear();
    view->setContentOffset(Vec2(150, 40));
    ASSERT_EQ(recorder.offsets.size(), 1u);
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(150, 40));

    view->setContentOffset(Vec2(-1200, 0), true);
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-1200, 0));
}

TEST_F(ScrollViewTest, DrawingOfTheContentIsClippedToTheViewRectangleInWorldPoints) {
    view->setScale(2); // the clip follows the view's own transform
    view->setPosition(50, 40);
    Sprite* inside = box(20, 20);
    view->getContainer()->addChild(inside);
    Sprite* outside = box(20, 20);
    scene->addChild(outside);

    Director::getInstance().drawScene();
    const DrawList& list = Director::getInstance().getDrawList();
    ASSERT_EQ(list.items().size(), 2u);
    const DrawItem& clipped = list.items()[0];
    ASSERT_GE(clipped.clip, 0);
    EXPECT_EQ(list.clips()[static_cast<size_t>(clipped.clip)], Rect(50, 40, 600, 400));
    EXPECT_EQ(list.items()[1].clip, -1);

    view->setClippingToBounds(false);
    Director::getInstance().drawScene();
    EXPECT_EQ(Director::getInstance().getDrawList().items()[0].clip, -1);
}

TEST_F(ScrollViewTest, ZoomScalesTheContentAndWidensTheRange) {
    view->setZoomScale(2);
    EXPECT_EQ(recorder.zooms, 1);
    EXPECT_EQ(view->getZoomScale(), 2);
    EXPECT_EQ(view->minContainerOffset(), Vec2(300 - 1800, 200 - 1200));
}
