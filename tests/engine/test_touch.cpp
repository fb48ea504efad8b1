// Input: targeted touch dispatch (order, claims, swallowing, changes during dispatch), the keypad, layer
// registration on and off stage, and the notification centre.
// Run only these: engine_tests --gtest_filter='Touch*:Keypad*:LayerInput*:Notification*'
#include <gtest/gtest.h>

#include <ostream>

#include "support/param_name.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Keypad.h"
#include "engine/input/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/fresh_engine.h"
#include "support/running_scene.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A receiver that writes "name.phase" for each event and claims on began when told to.
class Recorder : public TouchDelegate {
public:
    // The log is held by reference, so several recorders can share one list and show the order of
    // calls across receivers. It must outlive each recorder that writes to it.
    Recorder(Log& log, std::string name, bool claims)
        : m_log(log), m_name(std::move(name)), m_claims(claims) {}

    bool onTouchBegan(Touch* /*touch*/) override {
        m_log.push_back(m_name + ".began");
        // The entry is written before the hook runs, so whatever the hook sets off is logged after
        // it. Calling an empty std::function throws, hence the check.
        if (onBegan) {
            onBegan();
        }
        // The answer is fixed at construction. A hook can add or remove receivers, but it cannot
        // change whether this one claims the touch.
        return m_claims;
    }
    void onTouchMoved(Touch* /*touch*/) override {
        m_log.push_back(m_name + ".moved");
        if (onMoved) {
            onMoved();
        }
    }
    void onTouchEnded(Touch* /*touch*/) override { m_log.push_back(m_name + ".ended"); }
    void onTouchCancelled(Touch* /*touch*/) override { m_log.push_back(m_name + ".cancelled"); }

    std::function<void()> onBegan; ///< run inside began
    std::function<void()> onMoved; ///< run inside moved

private:
    Log& m_log;
    std::string m_name;
    bool m_claims;
};

class TouchTest : public test_support::FreshEngineTest {
protected:
    // The dispatcher receives a raw pointer, so each recorder is allocated on its own. When the
    // vector grows, only the unique_ptrs move, and both the registered pointer and the returned
    // reference stay valid.
    Recorder& add(const std::string& name, int priority, bool swallows, bool claims) {
        m_recorders.push_back(std::make_unique<Recorder>(m_log, name, claims));
        TouchDispatcher::getInstance().addTargetedDelegate(m_recorders.back().get(), priority, swallows);
        return *m_recorders.back();
    }
    static TouchDispatcher& dispatcher() { return TouchDispatcher::getInstance(); }
    // Both calls use the same id, which ties the release to its began. A test that already has
    // finger 1 down must pass another id.
    static void tap(int id = 1) {
        dispatcher().touchBegan(id, Vec2(10, 10));
        dispatcher().touchEnded(id, Vec2(10, 10));
    }

    // Declared before the recorders that refer to it, so it is destroyed after them.
    Log m_log;
    std::vector<std::unique_ptr<Recorder>> m_recorders;
};

} // namespace

// Registration order is mixed on purpose. Sorted by priority the receivers run -129, -1, 0, 0, 5,
// and of the two at 0 the later one, c0, comes before a0. None of them claims, so the list is
// walked to its end.
TEST_F(TouchTest, ReceiversAreAskedByAscendingPriorityNewestFirstAmongEquals) {
    add("a0", 0, false, false);
    add("b-1", -1, false, false);
    add("c0", 0, false, false);
    add("d5", 5, false, false);
    add("e-129", -129, false, false);
    dispatcher().touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(m_log, (Log{"e-129.began", "b-1.began", "c0.began", "a0.began", "d5.began"}));
}

TEST_F(TouchTest, OnlyClaimersHearMovedEndedAndCancelled) {
    add("claims", 0, false, true);
    add("passes", 1, false, false);
    // The first receiver claims without swallowing, so the second is still asked. Its refusal
    // shuts it out of the rest of this touch only.
    dispatcher().touchBegan(1, Vec2(1, 1));
    dispatcher().touchMoved(1, Vec2(500, 500)); // wherever the finger goes
    dispatcher().touchEnded(1, Vec2(500, 500));
    // A new finger asks both receivers again, since a claim belongs to one touch. This one takes
    // the cancel path instead of the ended path.
    dispatcher().touchBegan(2, Vec2(1, 1));
    dispatcher().touchCancelled(2);
    EXPECT_EQ(m_log, (Log{"claims.began", "passes.began", "claims.moved", "claims.ended", "claims.began",
                          "passes.began", "claims.cancelled"}));
    // One touch ended and one was cancelled, so both ways out must have dropped their touch.
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

// The first two flags set up the upper receiver and the last is the expected result, which is
// false only when swallows and claims are both true.
struct SwallowCase {
    const char* name;
    bool swallows;
    bool claims;
    bool lowerHearsIt;
};
// Test names show the case's name, never its bytes.
void PrintTo(const SwallowCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because TouchTest already brings the test base
// class, and a second one would make the calls ambiguous.
class TouchSwallowTest : public TouchTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(TouchSwallowTest, OnlyASwallowingClaimHidesTheTouchFromLowerReceivers) {
    const SwallowCase& c = GetParam();
    add("upper", -2, c.swallows, c.claims);
    add("lower", 0, false, true);
    tap();
    // The log is searched rather than compared whole because the upper receiver's own entries
    // differ between cases: it hears ended only when it claims.
    const bool lowerBegan = std::find(m_log.begin(), m_log.end(), "lower.began") != m_log.end();
    const bool lowerEnded = std::find(m_log.begin(), m_log.end(), "lower.ended") != m_log.end();
    EXPECT_EQ(lowerBegan, c.lowerHearsIt);
    // The lower receiver claims whatever it is offered, so it must hear ended exactly when it
    // heard began.
    EXPECT_EQ(lowerEnded, c.lowerHearsIt);
}

// The lambda turns the case name into the test's suffix. GoogleTest needs these to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Claims, TouchSwallowTest,
                         ::testing::Values(SwallowCase{"SwallowingClaim", true, true, false},
                                           SwallowCase{"SwallowingNoClaim", true, false, true},
                                           SwallowCase{"PlainClaim", false, true, true},
                                           SwallowCase{"PlainNoClaim", false, false, true}),
                         [](const ::testing::TestParamInfo<SwallowCase>& param) { return param.param.name; });

TEST_F(TouchTest, AReceiverAddedDuringAnEventIsAskedFromTheNextEventOn) {
    Recorder& first = add("first", 0, false, true);
    // Built by hand instead of through add(), which would register it at once. Here the
    // registration has to happen inside a running event.
    Recorder late(m_log, "late", true);
    first.onBegan = [&late]() { dispatcher().addTargetedDelegate(&late, -10, false); };
    // Priority -10 would put the newcomer ahead of the first receiver, yet this began is already
    // under way and must not reach it.
    dispatcher().touchBegan(1, Vec2(1, 1));
    dispatcher().touchMoved(1, Vec2(2, 2)); // late did not claim touch 1
    // Without this the next began would run the hook and register the late receiver a second time.
    first.onBegan = nullptr;
    // The newcomer now takes its sorted place, so -10 is asked before 0.
    dispatcher().touchBegan(2, Vec2(1, 1));
    EXPECT_EQ(m_log, (Log{"first.began", "first.moved", "late.began", "first.began"}));
}

TEST_F(TouchTest, AReceiverRemovedDuringAnEventIsNeverCalledAgain) {
    Recorder& first = add("first", 0, false, true);
    Recorder& second = add("second", 1, false, true);
    Recorder* secondPtr = &second;
    // Removed before its turn in the same began.
    first.onBegan = [secondPtr]() { dispatcher().removeDelegate(secondPtr); };
    // The first receiver claims without swallowing, so the second would be next in line. Only its
    // removal keeps it out of the log.
    dispatcher().touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(m_log, (Log{"first.began"}));

    // A claimer removed while moving gets no ended; a claimer removed by another's moved is skipped.
    m_log.clear();
    first.onBegan = nullptr;
    // The second receiver is registered again so that both claim touch 2 and both would be due the
    // moved that follows.
    dispatcher().addTargetedDelegate(secondPtr, 1, false);
    dispatcher().touchBegan(2, Vec2(1, 1));
    Recorder* firstPtr = &first;
    // The first receiver unregisters itself while its own handler is running. That ends its
    // registration only, as the fixture still owns the object, so returning from the handler is
    // fine.
    first.onMoved = [firstPtr, secondPtr]() {
        dispatcher().removeDelegate(firstPtr);
        dispatcher().removeDelegate(secondPtr);
    };
    dispatcher().touchMoved(2, Vec2(3, 3));
    dispatcher().touchEnded(2, Vec2(3, 3));
    EXPECT_EQ(m_log, (Log{"first.began", "second.began", "first.moved"}));
}

TEST_F(TouchTest, ADestroyedReceiverIsDropped) {
    add("kept", 1, false, true);
    {
        Recorder gone(m_log, "gone", true);
        dispatcher().addTargetedDelegate(&gone, 0, false);
        // Both receivers claim this touch, so the dispatcher holds a claim for an object that is
        // about to die.
        dispatcher().touchBegan(1, Vec2(1, 1));
    } // destroyed while holding a claim
    // Nothing called removeDelegate, so the receiver's destruction must have unregistered it.
    EXPECT_EQ(dispatcher().getDelegateCount(), 1u);
    // The ended must pass over the dead claimer and still reach the other one. The tap after it
    // checks that a new began does not find the dead receiver either.
    dispatcher().touchEnded(1, Vec2(1, 1));
    tap(2);
    EXPECT_EQ(m_log, (Log{"gone.began", "kept.began", "kept.ended", "kept.began", "kept.ended"}));
}

TEST_F(TouchTest, TouchesKeepTheirStartPreviousAndCurrentLocations) {
    // It claims each touch, as it would otherwise hear no moved. Each move overwrites the list, so
    // the last one is what gets compared.
    struct Spy : TouchDelegate {
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override {
            seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
        }
        std::vector<Vec2> seen;
    } spy;
    dispatcher().addTargetedDelegate(&spy, 0, false);
    dispatcher().touchBegan(3, Vec2(1, 2));
    dispatcher().touchMoved(3, Vec2(5, 6));
    dispatcher().touchMoved(3, Vec2(9, 10));
    // The start stays at the began's (1, 2), the previous location is that of the first move, (5,
    // 6), and the current one is (9, 10).
    EXPECT_EQ(spy.seen, (std::vector<Vec2>{{1, 2}, {5, 6}, {9, 10}}));
}

TEST_F(TouchTest, StrayAndSwitchedOffEventsAreDropped) {
    add("r", 0, false, true);
    // Moved, ended and cancelled go to the claimers of a known touch. Id 9 has none, so the three
    // calls must change nothing.
    dispatcher().touchMoved(9, Vec2(1, 1)); // never began
    dispatcher().touchEnded(9, Vec2(1, 1));
    dispatcher().touchCancelled(9);
    dispatcher().setDispatchEvents(false);
    tap();
    dispatcher().setDispatchEvents(true);
    EXPECT_TRUE(m_log.empty());
    // A second began for a finger still down cancels the first touch.
    dispatcher().touchBegan(1, Vec2(1, 1));
    // The cancel comes before the new began, so a claimer can close the first touch before it is
    // asked about the second.
    dispatcher().touchBegan(1, Vec2(2, 2));
    EXPECT_EQ(m_log, (Log{"r.began", "r.cancelled", "r.began"}));
}

TEST_F(TouchTest, ANodeReceiverRemovingItselfInItsHandlerStaysValidUntilItReturns) {
    // The result leaves through a pointer to the test's own variable, because the layer no longer
    // exists once the tap returns.
    struct CloseButton : Layer {
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchEnded(Touch*) override {
            removeFromParent(); // the scene held the only reference
            // Writing to and then reading from the node makes a node freed too early show up,
            // which a bare return might not.
            setTag(42);         // still alive here (the address sanitizer checks)
            *closed = getParent() == nullptr && getTag() == 42;
        }
        bool* closed = nullptr; ///< set once the handler ran to its end
    };
    Scene* scene = Scene::create();
    // The scene has to be running first. Adding the button to it then puts the button on stage,
    // which is when its touch registration takes effect.
    Director::getInstance().runWithScene(scene);
    auto* button = createAutoreleased<CloseButton>();
    bool closed = false;
    button->closed = &closed;
    button->setTouchEnabled(true);
    scene->addChild(button);
    // A new autoreleased object is also held by the pool. Draining it leaves the scene's reference
    // alone; with the pool's still there, removal could not destroy the button and the test would
    // prove nothing.
    AutoreleasePool::getInstance().drain();
    ASSERT_EQ(button->getReferenceCount(), 1u);
    tap();
    EXPECT_TRUE(closed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(dispatcher().getDelegateCount(), 0u); // left the stage: unregistered, then destroyed
}

// ---- Keypad ----

namespace {

// Escape is not overridden here, so a plain recorder shows what KeypadDelegate does with that key
// by default.
class KeyRecorder : public KeypadDelegate {
public:
    KeyRecorder(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void keyBackClicked() override {
        m_log.push_back(m_name + ".back");
        if (onBack) {
            onBack();
        }
    }
    void keyMenuClicked() override { m_log.push_back(m_name + ".menu"); }
    std::function<void()> onBack; ///< run inside back

private:
    Log& m_log;
    std::string m_name;
};

class KeypadTest : public test_support::FreshEngineTest {
protected:
    Log m_log;
};

} // namespace

TEST_F(KeypadTest, EveryReceiverGetsTheKeyOnceInRegistrationOrder) {
    KeyRecorder a(m_log, "a"), b(m_log, "b");
    KeypadDispatcher& keys = KeypadDispatcher::getInstance();
    // Registering b before a keeps registration order apart from declaration and name order.
    keys.addDelegate(&b);
    keys.addDelegate(&a);
    // The repeat must not move b to the end either: it is still called first, and once per key.
    keys.addDelegate(&b); // no duplicate
    keys.dispatchBack();
    keys.dispatchMenu();
    EXPECT_EQ(m_log, (Log{"b.back", "a.back", "b.menu", "a.menu"}));
}

TEST_F(KeypadTest, EscapeIsTheBackKeyOfAReceiverThatGivesItNoMeaningOfItsOwn) {
    // It keeps its own reference to the log because the base class's is private. The back key is
    // left as inherited, so it still logs "p.back".
    struct Pausing : KeyRecorder {
        Pausing(Log& l, std::string name) : KeyRecorder(l, std::move(name)), log(l) {}
        void keyEscapeClicked() override { log.push_back("p.pause"); }
        Log& log;
    };
    KeyRecorder plain(m_log, "a");
    Pausing pausing(m_log, "p");
    KeypadDispatcher& keys = KeypadDispatcher::getInstance();
    keys.addDelegate(&plain);
    keys.addDelegate(&pausing);
    // Escape gives "a.back" from the plain receiver and "p.pause" from the other. The back key
    // after it gives both receivers their back entry.
    keys.dispatchEscape();
    keys.dispatchBack();
    EXPECT_EQ(m_log, (Log{"a.back", "p.pause", "a.back", "p.back"}));
}

TEST_F(KeypadTest, RemovalDuringAKeyIsSafeAndFinal) {
    KeyRecorder a(m_log, "a");
    KeypadDispatcher& keys = KeypadDispatcher::getInstance();
    keys.addDelegate(&a);
    {
        KeyRecorder b(m_log, "b");
        keys.addDelegate(&b);
        // The receiver a comes first in order, so b is removed before its turn in the same key and
        // never logs anything.
        a.onBack = [&keys, &b]() { keys.removeDelegate(&b); };
        keys.dispatchBack();
        // The hook refers to b, which dies at the end of this block, so it is cleared before
        // another key can run it.
        a.onBack = nullptr;
    }
    keys.dispatchBack();
    Director::getInstance().pause(); // keys still arrive while paused
    keys.dispatchBack();
    EXPECT_EQ(m_log, (Log{"a.back", "a.back", "a.back"}));
}

// ---- Layers ----

namespace {

// Overriding the hook lets a layer pick its own priority and swallowing. Counting the calls tells
// a new registration from one that merely lasted.
class PriorityLayer : public Layer {
public:
    void registerWithTouchDispatcher() override {
        ++registrations;
        TouchDispatcher::getInstance().addTargetedDelegate(this, -2, true);
    }
    bool onTouchBegan(Touch*) override { return true; }
    void keyBackClicked() override { ++backs; }
    int registrations = 0; ///< times the hook ran
    int backs = 0;         ///< back keys heard
};

using LayerInputTest = engine_test::RunningSceneTest;

} // namespace

TEST_F(LayerInputTest, TouchAndKeysFollowTheStage) {
    // The test holds its own reference because the layer spends time outside the scene, which
    // would otherwise be its owner.
    RefPtr<PriorityLayer> layer(createAutoreleased<PriorityLayer>());
    TouchDispatcher& touches = TouchDispatcher::getInstance();
    KeypadDispatcher& keys = KeypadDispatcher::getInstance();

    layer->setTouchEnabled(true); // off stage: nothing yet
    layer->setKeypadEnabled(true);
    // Switching on twice must not register twice; the single back key counted after entering the
    // stage shows this.
    layer->setKeypadEnabled(true);
    EXPECT_FALSE(touches.isRegistered(layer.get()));
    EXPECT_FALSE(keys.isRegistered(layer.get()));

    m_scene->addChild(layer.get()); // enters: registers through the hook
    EXPECT_EQ(layer->registrations, 1);
    EXPECT_TRUE(touches.isRegistered(layer.get()));
    keys.dispatchBack();
    EXPECT_EQ(layer->backs, 1);

    layer->removeFromParentAndCleanup(false); // leaves: unregistered
    EXPECT_FALSE(touches.isRegistered(layer.get()));
    keys.dispatchBack();
    EXPECT_EQ(layer->backs, 1);

    m_scene->addChild(layer.get()); // re-enters: registered again
    // Nothing was switched on again in between, so the layer kept its touch and keypad settings
    // while off stage.
    EXPECT_EQ(layer->registrations, 2);
    keys.dispatchBack();
    EXPECT_EQ(layer->backs, 2);

    layer->setTouchEnabled(false); // on stage: at once
    EXPECT_FALSE(touches.isRegistered(layer.get()));
    layer->setTouchEnabled(true);
    // Two registrations came from entering the stage and the third from switching touch on while
    // already there.
    EXPECT_EQ(layer->registrations, 3);
}

TEST_F(LayerInputTest, ThePlainLayerRegistersHarmlesslyAtPriorityZero) {
    Log log;
    Recorder below(log, "below", true);
    TouchDispatcher::getInstance().addTargetedDelegate(&below, 1, false);
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    m_scene->addChild(layer);
    EXPECT_TRUE(TouchDispatcher::getInstance().isRegistered(layer));
    TouchDispatcher::getInstance().touchBegan(1, Vec2(1, 1));
    TouchDispatcher::getInstance().touchEnded(1, Vec2(1, 1));
    EXPECT_EQ(log, (Log{"below.began", "below.ended"})); // the layer claimed nothing
    // The test gives the layer no size, so this is the one it takes by itself.
    EXPECT_EQ(layer->getContentSize(), Size(960, 640));
}

// ---- Notification centre ----

TEST(NotificationCenter, PostsReachObserversOfTheNameUntilRemoved) {
    // The centre is shared by the whole process and this test has no fixture to reset it, so it
    // clears the observers at the start and the end. The call-backs also refer to locals that die
    // with the test.
    NotificationCenter& centre = NotificationCenter::getInstance();
    centre.removeEverything();
    RefPtr<Node> a(Node::create()), b(Node::create());
    std::vector<std::string> heard;
    centre.addObserver(a.get(), "wave", [&](Ref* object) {
        heard.push_back(object == b.get() ? "a:b" : "a");
        centre.removeObserver(b.get(), "wave"); // removal inside a post: b is not called
    });
    centre.addObserver(b.get(), "wave", [&](Ref*) { heard.push_back("b"); });
    centre.addObserver(b.get(), "other", [&](Ref*) { heard.push_back("other"); });
    centre.postNotification("wave", b.get());
    centre.postNotification("wave");
    centre.removeAllObservers(a.get());
    centre.postNotification("wave");
    centre.postNotification("other");
    // The first post carries b and gives "a:b", the second carries nothing and gives "a", and the
    // third finds no observer left. "other" is still heard because b was removed for the name
    // "wave" alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:b", "a", "other"}));
    centre.removeEverything();
}
