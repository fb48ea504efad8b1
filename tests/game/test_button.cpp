// Buttons and modal popups: the inclusive hit box, touches falling through a button without a delegate,
// the down/move/up and down/cancel paths, leaving the stage, and a popup that swallows what lies below it
// while its own buttons work. Run only these: game_tests --gtest_filter='Button*:BaseLayer*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/fresh_world.h"
#include "ui/layer/BaseLayer.h"
#include "ui/sprite/Button.h"

namespace {

// Writes down every button event as "<name> down" and so on.
class Recorder : public ButtonDelegate {
public:
    // The journal is only pointed to, so several recorders can share one vector and their lines
    // stand in it in call order. The vector must outlive them.
    explicit Recorder(std::vector<std::string>* out, std::string name)
        : m_out(out), m_name(std::move(name)) {}
    void onTouchDown(Button*) override { m_out->push_back(m_name + " down"); }
    void onTouchMove(Button*) override { m_out->push_back(m_name + " move"); }
    void onTouchUp(Button*) override { m_out->push_back(m_name + " up"); }
    void onTouchCancel(Button*) override { m_out->push_back(m_name + " cancel"); }

private:
    std::vector<std::string>* m_out; ///< shared journal
    std::string m_name;              ///< prefix of this recorder's lines
};

// A receiver under everything that claims every touch.
class Floor : public engine::TouchDelegate {
public:
    bool onTouchBegan(engine::Touch*) override {
        ++m_began;
        return true;
    }
    int m_began = 0; ///< touches that reached the floor
};

// The recorders live in the test bodies and buttons get plain pointers to them, so touches are
// sent only while those locals exist.
class ButtonTest : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::setLogEcho(false);
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
    }

    // A 100 x 40 button whose lower-left corner is at (100, 100) of the screen.
    Button* addButton(engine::Node* parent, int priority, ButtonDelegate* delegate) {
        // The new button is autoreleased, and addChild hands it to the parent. A test that takes
        // it off its parent and still uses it must retain it first.
        Button* button = engine::createAutoreleased<Button>();
        button->setContentSize(engine::Size(100, 40));
        // With the anchor at (0, 0) the position is the lower-left corner, so the box spans x 100
        // to 200 and y 100 to 140.
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setPosition(100, 100);
        button->m_pDelegate = delegate;
        parent->addChild(button);
        button->registerControlEvent(priority, false);
        return button;
    }

    // Both calls use the same touch id and point with no move between them, so a hit journals a
    // down and an up but no move.
    void tap(float x, float y) {
        engine::TouchDispatcher::getInstance().touchBegan(1, engine::Vec2(x, y));
        engine::TouchDispatcher::getInstance().touchEnded(1, engine::Vec2(x, y));
    }

    engine::Scene* m_scene = nullptr;  ///< the running scene
    std::vector<std::string> m_events; ///< what the recorders saw
};

} // namespace

TEST_F(ButtonTest, TheHitBoxIncludesItsEdges) {
    Recorder recorder(&m_events, "b");
    Button* button = addButton(m_scene, 0, &recorder);
    struct Case {
        float x, y;
        bool inside;
    };
    // The corners (100, 100) and (200, 140) count as inside, while half a unit beyond any side is
    // already outside.
    const Case cases[] = {{100, 100, true},    {200, 140, true},     {150, 120, true},   {200.5f, 120, false},
                          {99.5f, 120, false}, {150, 140.5f, false}, {150, 99.5f, false}};
    for (const Case& c : cases) {
        // containPoint takes a point in the button's own space: screen (200, 140) becomes (100,
        // 40), the far corner of a 100 x 40 box.
        EXPECT_EQ(button->containPoint(button->convertToNodeSpace(engine::Vec2(c.x, c.y))), c.inside)
            << c.x << "," << c.y;
        // Without this, the lines of the previous case would still be in the journal and break the
        // comparison.
        m_events.clear();
        tap(c.x, c.y);
        const std::vector<std::string> expected =
            c.inside ? std::vector<std::string>{"b down", "b up"} : std::vector<std::string>{};
        EXPECT_EQ(m_events, expected) << c.x << "," << c.y;
    }
}

TEST_F(ButtonTest, AButtonWithoutDelegateLetsTouchesFallThrough) {
    Floor floor;
    // Priority 10 puts the floor behind the button's 0, so it sees the touch only if the button
    // declines it.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(&floor, 10, false);
    Button* button = addButton(m_scene, 0, nullptr);
    tap(150, 120);
    EXPECT_EQ(floor.m_began, 1);
    EXPECT_FALSE(button->m_bTouching);
}

TEST_F(ButtonTest, ATouchEndingOutsideIsACancelAndASystemCancelIsSilent) {
    Recorder recorder(&m_events, "b");
    Button* button = addButton(m_scene, 0, &recorder);
    auto& touches = engine::TouchDispatcher::getInstance();
    touches.touchBegan(1, engine::Vec2(150, 120));
    // The point (400, 400) lies outside the box, yet the move is still reported. Only the release
    // there turns the ending from an up into a cancel.
    touches.touchMoved(1, engine::Vec2(400, 400));
    touches.touchEnded(1, engine::Vec2(400, 400));
    EXPECT_EQ(m_events, (std::vector<std::string>{"b down", "b move", "b cancel"}));
    EXPECT_FALSE(button->m_bTouching);

    m_events.clear();
    touches.touchBegan(2, engine::Vec2(150, 120));
    // A cancel from the system adds no line after the down, but the button must still drop its
    // touching state, or it would look held.
    touches.touchCancelled(2);
    EXPECT_EQ(m_events, std::vector<std::string>{"b down"});
    EXPECT_FALSE(button->m_bTouching);
}

TEST_F(ButtonTest, CreationFromAMissingPictureGivesNullAndLeavingTheStageUnregisters) {
    EXPECT_EQ(Button::createWithFile("no-such-picture.png"), nullptr);
    EXPECT_EQ(Button::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(Button::createWithTexture(nullptr), nullptr);

    Recorder recorder(&m_events, "b");
    Button* button = addButton(m_scene, 0, &recorder);
    EXPECT_TRUE(engine::TouchDispatcher::getInstance().isRegistered(button));
    // The extra reference keeps the button alive once its parent lets go, so the pointer is still
    // valid for the second isRegistered call. The release below balances it.
    button->retain();
    button->removeFromParent();
    EXPECT_FALSE(engine::TouchDispatcher::getInstance().isRegistered(button));
    button->release();
}

TEST_F(ButtonTest, APopupSwallowsTouchesForTheScreenBelowWhileItsOwnButtonsWork) {
    Recorder below(&m_events, "below");
    addButton(m_scene, 0, &below);
    BaseLayer* popup = engine::createAutoreleased<BaseLayer>();
    ASSERT_NE(popup, nullptr);
    m_scene->addChild(popup);
    Recorder own(&m_events, "popup");
    // This button covers the same screen area as the one below, and -3 puts it ahead of priority
    // 0.
    addButton(popup, -3, &own);

    tap(150, 120); // both buttons lie here
    EXPECT_EQ(m_events, (std::vector<std::string>{"popup down", "popup up"}));
    m_events.clear();
    tap(600, 500); // only the backdrop
    EXPECT_TRUE(m_events.empty());

    popup->removeFromParent();
    // The same tap that reached the popup's button now reaches the lower one, so removing the
    // popup also took its child out of the touch order.
    tap(150, 120);
    EXPECT_EQ(m_events, (std::vector<std::string>{"below down", "below up"})) << "gone with the popup";
}
