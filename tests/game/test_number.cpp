// Covers the picture-digit numbers: the digit list of a value, creation, growing and shrinking redraws, the
// count-up steps per style (overshoot, lower targets, stopping) and single digits. Run alone with
// `game_tests --gtest_filter='QelNumber*'`.
#include <climits>

#include "engine/action/Actions.h"
#include "engine/scene/Scene.h"
#include "shell/QelNumber.h"
#include "test_lifecycle_support.h"

namespace {

using shell_test::runFrames;
using shell_test::ShellFixture;

// Frames of styles 1 ("n%d.png") and 3 ("jmxscr%d.png") and a running scene to count on.
class QelNumberTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::vector<std::string> names;
        for (int d = 0; d <= 9; ++d) {
            names.push_back(qelDigitFrameName(1, d));
            names.push_back(qelDigitFrameName(3, d));
        }
        shell_test::addFrames(names);
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }

    // The number as its digit nodes show it ("" for none), checking each node's place on the way.
    static std::string shown(const QelNumber* number) {
        std::string text;
        EXPECT_EQ(static_cast<size_t>(number->getDigitCount()), number->getChildrenCount());
        for (int i = 0; i < number->getDigitCount(); ++i) {
            const QelNumberSingle* digit = number->getDigitNode(i);
            EXPECT_FLOAT_EQ(digit->getPositionX(), static_cast<float>(i * 21)) << "digit " << i;
            EXPECT_EQ(digit->getParent(), number);
            // The picture must be the frame of the digit the node holds.
            const engine::SpriteFrame* frame = digit->getDigitSprite()->getSpriteFrame();
            EXPECT_EQ(frame->getName(), qelDigitFrameName(digit->getStyle(), digit->getDigit()));
            text += static_cast<char>('0' + digit->getDigit());
        }
        return text;
    }

    QelNumber* make(int value, int style = 3) {
        QelNumber* number = QelNumber::create(value, 21, 16, 23, style);
        scene->addChild(number);
        return number;
    }

    engine::Scene* scene = nullptr; ///< the running scene
};

TEST(QelNumberDigits, AreMostSignificantFirstWithZeroAsOneDigitAndNoneForNegatives) {
    EXPECT_EQ(QelNumber::getIntArray(0), std::vector<int>{0});
    EXPECT_EQ(QelNumber::getIntArray(7), std::vector<int>{7});
    EXPECT_EQ(QelNumber::getIntArray(1050), (std::vector<int>{1, 0, 5, 0}));
    EXPECT_EQ(QelNumber::getIntArray(INT_MAX), (std::vector<int>{2, 1, 4, 7, 4, 8, 3, 6, 4, 7}));
    EXPECT_TRUE(QelNumber::getIntArray(-1).empty());
}

TEST_F(QelNumberTest, RedrawsGrowAndShrinkTheRowOfDigits) {
    QelNumber* number = make(0);
    EXPECT_EQ(shown(number), "0");
    EXPECT_EQ(number->getCurrentNumber(), 0);

    struct Step {
        int value;          ///< passed to setNumber
        const char* digits; ///< what the row shows afterwards
    };
    const Step steps[] = {{7, "7"}, {1234, "1234"}, {1200, "1200"}, {5, "5"}, {90, "90"}, {-3, ""}, {0, "0"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        number->setNumber(s.value);
        EXPECT_EQ(shown(number), s.digits);
        EXPECT_EQ(number->getCurrentNumber(), s.value);
        EXPECT_EQ(number->getShownNumber(), s.value);
    }
}

// A timer counts from the first whole frame after it is scheduled (the frame in progress covered time before
// it existed), so the first frame after setNumberWithAnimation draws nothing new.
TEST_F(QelNumberTest, CountsUpOneStepAFrameAndLandsOnTheTarget) {
    struct Case {
        int style;                 ///< digit style
        int from;                  ///< creation value
        int to;                    ///< target
        std::vector<int> perFrame; ///< value drawn after each counting step until it stops
    };
    const Case cases[] = {
        {3, 8, 12, {9, 10, 11, 12, 12}},
        {1, 95, 100, {110, 100}}, // style 1 steps by 15: one frame over, then the target
        {1, 0, 30, {15, 30, 30}},
        {3, 10, 3, {3}}, // a lower target is drawn at once on the next step
        {3, 5, 5, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " from " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        QelNumber* number = make(c.from, c.style);
        number->setNumberWithAnimation(c.to);
        EXPECT_EQ(number->getCurrentNumber(), c.to);
        runFrames(1);
        EXPECT_EQ(number->getShownNumber(), c.from) << "nothing changes before the first step";
        for (size_t i = 0; i < c.perFrame.size(); ++i) {
            runFrames(1);
            EXPECT_EQ(number->getShownNumber(), c.perFrame[i]) << "after step " << i + 1;
            EXPECT_EQ(shown(number), std::to_string(c.perFrame[i]));
            EXPECT_EQ(number->getCurrentNumber(), c.to) << "the target survives the redraws";
        }
        EXPECT_FALSE(number->isCounting());
        runFrames(5);
        EXPECT_EQ(number->getShownNumber(), c.to);
        number->removeFromParent();
    }
}

// The game sets its counted numbers from inside a frame (action ends, timers: gold of a killed monster, score
// of a removal). Then the first step is drawn by the very next frame, and the count goes on one step a frame.
TEST_F(QelNumberTest, ATargetSetInsideAFrameStartsCountingOnTheNextFrame) {
    QelNumber* number = make(8);
    scene->runAction(engine::CallFunc::create([number] { number->setNumberWithAnimation(11); }));
    runFrames(1);
    ASSERT_EQ(number->getCurrentNumber(), 11) << "the call ran during this frame";
    EXPECT_EQ(number->getShownNumber(), 8);
    for (int expected : {9, 10, 11}) {
        runFrames(1);
        EXPECT_EQ(number->getShownNumber(), expected);
    }
    runFrames(1);
    EXPECT_FALSE(number->isCounting());
    EXPECT_EQ(shown(number), "11");
}

TEST_F(QelNumberTest, ANewTargetWhileCountingContinuesFromTheValueDrawn) {
    QelNumber* number = make(0);
    number->setNumberWithAnimation(10);
    for (int i = 0; i < 10 && number->getShownNumber() < 4; ++i) {
        runFrames(1);
    }
    ASSERT_EQ(number->getShownNumber(), 4);
    number->setNumberWithAnimation(6);
    runFrames(2);
    EXPECT_EQ(number->getShownNumber(), 6);
    runFrames(1);
    EXPECT_FALSE(number->isCounting());
    EXPECT_EQ(shown(number), "6");
}

TEST_F(QelNumberTest, CountingNearTheTopOfTheIntRangeDoesNotOverflow) {
    QelNumber* number = make(INT_MAX - 20, 1);
    number->setNumberWithAnimation(INT_MAX);
    runFrames(5);
    EXPECT_EQ(number->getShownNumber(), INT_MAX);
    EXPECT_FALSE(number->isCounting());
}

TEST_F(QelNumberTest, ASingleDigitIgnoresValuesOutsideZeroToNine) {
    QelNumberSingle* digit = QelNumberSingle::create(4, 21, 16, 23, 1);
    ASSERT_NE(digit, nullptr);
    ASSERT_NE(digit->getDigitSprite(), nullptr);
    EXPECT_EQ(digit->getChildrenCount(), 1u);
    EXPECT_EQ(digit->getDigitSprite()->getAnchorPoint(), engine::Vec2(0, 0));
    for (int bad : {12, 10, -1}) {
        digit->setNumber(bad);
        EXPECT_EQ(digit->getDigit(), 4);
        EXPECT_EQ(digit->getDigitSprite()->getSpriteFrame()->getName(), "n4.png");
    }
    digit->setNumber(9);
    EXPECT_EQ(digit->getDigit(), 9);
    EXPECT_EQ(digit->getDigitSprite()->getSpriteFrame()->getName(), "n9.png");
    EXPECT_EQ(digit->getChildrenCount(), 1u);
}

TEST_F(QelNumberTest, AStyleWithoutFramesStillCountsButDrawsNoPicture) {
    EXPECT_EQ(qelDigitFrameName(9, 1), "");
    EXPECT_EQ(qelDigitFrameName(8, 1), "jmscr1.png");
    QelNumber* number = make(42, 9);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getDigitCount(), 2);
    EXPECT_EQ(number->getDigitNode(0)->getDigitSprite(), nullptr);
    number->setNumber(7);
    EXPECT_EQ(number->getDigitCount(), 1);
    EXPECT_EQ(number->getDigitNode(0)->getDigit(), 7);
}

TEST_F(QelNumberTest, ADigitWhoseFrameIsMissingShowsNoPictureRatherThanTheOldDigit) {
    shell_test::addFrames({qelDigitFrameName(2, 1), qelDigitFrameName(2, 2)}); // style 2 has only 1 and 2
    QelNumber* number = make(12, 2);
    ASSERT_NE(number->getDigitNode(1)->getDigitSprite(), nullptr);

    number->setNumber(17);
    const QelNumberSingle* last = number->getDigitNode(1);
    EXPECT_EQ(last->getDigit(), 7);
    EXPECT_EQ(last->getDigitSprite(), nullptr) << "the picture of the 2 must not stand for a 7";
    EXPECT_EQ(last->getChildrenCount(), 0u);
    EXPECT_NE(number->getDigitNode(0)->getDigitSprite(), nullptr);

    number->setNumber(12); // the frame exists again: the digit gets its picture back
    ASSERT_NE(last->getDigitSprite(), nullptr);
    EXPECT_EQ(last->getDigitSprite()->getSpriteFrame()->getName(), "mkns2.png");
    EXPECT_EQ(last->getChildrenCount(), 1u);
}

} // namespace
