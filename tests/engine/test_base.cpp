// The base module: the random and wall-clock seam, the log and the never-fatal assertion log, and the edges
// of rectangles. Run only these: engine_tests --gtest_filter='Sys*:Log*:RectEdges*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "support/log_capture.h"

using namespace engine;
using engine_test::LogCapture;

// ---- Random numbers and the wall clock ----

TEST(Sys, AFixedSeedGivesTheCLibrarysSequenceAndReseedingStartsItAgain) {
    // Seeds the game uses: zero, small numbers, times in seconds, and one that needs more than 32 bits.
    // (On a 32-bit long the last one is cut to its low 32 bits, as the C library's srand48 would cut it.)
    const long seeds[] = {0, 1, 42, 1700000000, 1700000001, -5, static_cast<long>(0x123456789ALL)};
    for (long seed : seeds) {
        SCOPED_TRACE(seed);
        ::srand48(seed);
        sys::fixRandom(seed);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(sys::lrand48(), ::lrand48()) << "draw " << i;
        }
        ::srand48(seed + 7); // the board reseeds with the time at every reset
        sys::srand48(seed + 7);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(sys::lrand48(), ::lrand48()) << "draw " << i << " after reseeding";
        }
    }
    sys::useSystem();
}

TEST(Sys, UniformNumbersStayBelowOneAndSpreadOverTheRange) {
    sys::fixRandom(3);
    // Each bound starts at the opposite end of the range, so the first draw already replaces both.
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const float r = sys::random01();
        ASSERT_GE(r, 0.0f);
        // The strict bound matters in float: 2147483647 / 2147483648 is below 1 as a double but
        // rounds to 1.0f when narrowed, and 1 + 100 * 1 would give 101.
        ASSERT_LT(r, 1.0f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        // "1 plus the whole part of 100 r" must stay within 1..100.
        ASSERT_LE(1 + static_cast<int>(100 * r), 100);
    }
    // Of 200000 uniform draws about 200 fall below 0.001 and as many above 0.999. The fixed seed
    // makes the outcome the same on every run.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    sys::useSystem();
}

TEST(Sys, AFixedClockMovesOnlyWithTheFramesAndGivesItsTimeOfDay) {
    // 2 January 1970, 01:01:01.
    sys::fixClock(86400 + 3661);
    EXPECT_TRUE(sys::isClockFixed());
    EXPECT_EQ(sys::time(), 86400 + 3661);
    // 0.5 is exact in binary, so two steps add up to exactly one second. The first must be kept as
    // a fraction, or the second would not complete it.
    sys::advanceClock(0.5);
    EXPECT_EQ(sys::time(), 86400 + 3661); // whole seconds only
    sys::advanceClock(0.5);
    EXPECT_EQ(sys::time(), 86400 + 3662);
    // tm_year counts from 1900 and tm_mon from 0, so 70 and 0 mean January 1970. One second has
    // passed since the start, hence 01:01:02.
    const std::tm day = sys::localtime(sys::time());
    EXPECT_EQ(day.tm_year, 70);
    EXPECT_EQ(day.tm_mon, 0);
    EXPECT_EQ(day.tm_mday, 2);
    EXPECT_EQ(day.tm_hour, 1);
    EXPECT_EQ(day.tm_min, 1);
    EXPECT_EQ(day.tm_sec, 2);
    sys::useSystem();
    EXPECT_FALSE(sys::isClockFixed());
    sys::advanceClock(1e6); // a real clock ignores the frames
    // The two clocks are read one after the other, so a small gap is allowed. An advance of 1e6
    // seconds, over eleven days, would show clearly.
    EXPECT_LE(std::labs(static_cast<long>(sys::time() - std::time(nullptr))), 2);
}

// ---- Log ----

TEST(Log, WritesPrintfStyleLinesToEveryListener) {
    setLogEcho(false);
    LogCapture log;
    engine::log("FightScene::onEnter");
    engine::log("m_nCopyId : %d", 12);
    engine::log("m_touchPoint.x: %f ", 2.5);
    engine::log("%s", "remove combo");
    // An empty message still counts as a line, so the expected list ends with an empty string.
    engine::log("%s", "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"FightScene::onEnter", "m_nCopyId : 12",
                                                   "m_touchPoint.x: 2.500000 ", "remove combo", ""}));
    setLogEcho(true);
}

TEST(Log, TheAssertionLogWritesTheMessageThenTheLocationAndExecutionGoesOn) {
    setLogEcho(false);
    LogCapture log;
    logAssert("jni/../../Classes/datapool/ConfigCopyProp", "loadCopyProp", 57, "no copy row");
    // Without a message only the location line is written. The three assertions therefore give 2 +
    // 1 + 2 = 5 lines.
    logAssert("jni/../../Classes/monster/MonsterNode", "init", 9);
    bool reached = false;
    ENGINE_ASSERT_LOG(1 + 1 == 3, "arithmetic");
    reached = true;
    EXPECT_TRUE(reached);
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "assert: no copy row");
    EXPECT_EQ(log.lines[1],
              "assert: jni/../../Classes/datapool/ConfigCopyProp function:loadCopyProp line:57");
    EXPECT_EQ(log.lines[2], "assert: jni/../../Classes/monster/MonsterNode function:init line:9");
    EXPECT_EQ(log.lines[3], "assert: arithmetic");
    // The macro's line number moves with every edit above it, so only the function name is
    // matched. TestBody is the method into which gtest puts the body of a test.
    EXPECT_EQ(log.countContaining("function:TestBody line:"), 1u);
    setLogEcho(true);
}

TEST(Log, AListenerThatLeavesOrAddsAnotherMidLineSeesTheLineOnceAndTheNextLineReachesTheNewSet) {
    setLogEcho(false);
    EXPECT_FALSE(engine::isLogHeard()); // nobody: lines are dropped unformatted
    std::vector<std::string> seen;
    int late = 0;
    int self = 0;
    self = addLogListener([&](const std::string& line) {
        seen.push_back("first " + line);
        removeLogListener(self);
        late = addLogListener([&](const std::string& l) { seen.push_back("late " + l); });
    });
    EXPECT_TRUE(engine::isLogHeard());
    engine::log("one");
    engine::log("two");
    removeLogListener(late);
    EXPECT_FALSE(engine::isLogHeard());
    engine::log("three");
    EXPECT_EQ(seen, (std::vector<std::string>{"first one", "late two"}));
    setLogEcho(true);
    EXPECT_TRUE(engine::isLogHeard());
}

// ---- Rectangles ----

namespace {

struct EdgeCase {
    const char* what;
    Rect other;      ///< tested against the 10 x 10 box at (0, 0)
    bool intersects; ///< expected
};

} // namespace

TEST(RectEdges, EdgesCountAsInsideForPointsAndForOverlaps) {
    const Rect box(0, 0, 10, 10);
    for (const Vec2& p : {Vec2(0, 0), Vec2(10, 10), Vec2(10, 0), Vec2(5, 10)}) {
        EXPECT_TRUE(box.containsPoint(p)) << p.x << "," << p.y;
    }
    for (const Vec2& p : {Vec2(-0.01f, 5), Vec2(5, 10.01f)}) {
        EXPECT_FALSE(box.containsPoint(p)) << p.x << "," << p.y;
    }
    const EdgeCase cases[] = {
        {"overlapping", Rect(5, 5, 10, 10), true},
        {"touching the right edge", Rect(10, 0, 5, 5), true},
        {"touching a corner", Rect(-5, -5, 5, 5), true},
        {"inside", Rect(2, 2, 1, 1), true},
        {"just right of it", Rect(10.01f, 0, 5, 5), false},
        {"above it", Rect(0, 11, 5, 5), false},
    };
    for (const EdgeCase& c : cases) {
        // Overlap must not depend on which rectangle is asked, so each row is checked both ways.
        // The corner case ends at -5 + 5 = 0 and shares only the point (0, 0) with the box.
        EXPECT_EQ(box.intersectsRect(c.other), c.intersects) << c.what;
        EXPECT_EQ(c.other.intersectsRect(box), c.intersects) << c.what << " (reversed)";
    }
}
