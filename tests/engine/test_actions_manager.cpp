// The ActionManager: lookup and stop by tag, counting, pause, removal of finished actions, stable order, and
// call-backs that change the manager or remove their node while it steps (run under the address sanitizer).
// Run only these with: engine_tests --gtest_filter='ActionManager*'
#include <string>
#include <vector>

#include "test_actions_support.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::kFrame;

namespace {

using ActionManagerTest = ActionTest;

TEST_F(ActionManagerTest, StopByTagStopsTheFirstMatchOnEachCall) {
    auto node = stageNode();
    Action* rest = RepeatForever::create(DelayTime::create(1));
    Action* damage = RepeatForever::create(DelayTime::create(0.5f));
    Action* other = RepeatForever::create(DelayTime::create(0.5f));
    rest->setTag(20);
    damage->setTag(20);
    other->setTag(21);
    node->runAction(rest);
    node->runAction(other);
    // The two actions tagged 20 are added with another one between them, so the lookup has to
    // search on past a different tag.
    node->runAction(damage);
    // The frame also drains the pool; from here on the manager's references keep the three actions
    // alive.
    frames(1);
    EXPECT_EQ(node->getActionByTag(20), rest);
    node->stopActionByTag(20);
    EXPECT_EQ(node->getActionByTag(20), damage);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(20);
    EXPECT_EQ(node->getActionByTag(20), nullptr);
    EXPECT_EQ(node->getActionByTag(21), other);
    node->stopActionByTag(20); // nothing left with the tag: harmless
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, AFinishedActionIsRemovedAndNoLongerFound) {
    auto node = stageNode();
    Action* hit = Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.1f, Vec2(1, 0)));
    hit->setTag(19);
    node->runAction(hit);
    // The two parts take 0.1 s each, 12 frames in all, so after 11 the sequence is still running
    // and can be found.
    frames(11);
    EXPECT_EQ(node->getActionByTag(19), hit);
    frames(1);
    EXPECT_EQ(node->getActionByTag(19), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The node's entry goes together with its last action, in the same frame.
    EXPECT_EQ(ActionManager::getInstance().numberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, CountsOnlyTheNodesOwnActionsAndStopsOnlyThem) {
    auto board = stageNode();
    RefPtr<Node> glow(Node::create());
    board->addChild(glow.get());
    glow->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    // No frame is run in this test: an action counts as soon as runAction has returned.
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
    board->runAction(MoveBy::create(1, Vec2(1, 1)));
    board->runAction(FadeTo::create(1, 10));
    EXPECT_EQ(board->getNumberOfRunningActions(), 2u);
    board->stopAllActions();
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
    // Stopping does not reach down to children; the glow keeps its rotation.
    EXPECT_EQ(glow->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, StopActionStopsThatActionOnly) {
    auto node = stageNode();
    // runAction hands the action back, which gives the test a handle for stopping it without a
    // tag.
    Action* x = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 60)));
    frames(30);
    node->stopAction(x);
    frames(30);
    // Both moves change the same position. The stopped one leaves x at half of 60, while the other
    // carries y to its end, so neither may write back an absolute position that undoes its
    // neighbour.
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60.0f);
}

TEST_F(ActionManagerTest, APausedTargetDoesNotAdvanceAndResumesWhereItStopped) {
    auto node = stageNode();
    auto other = stageNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(15);
    node->pauseSchedulerAndActions();
    EXPECT_TRUE(ActionManager::getInstance().isTargetPaused(node.get()));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3f);
    EXPECT_NEAR(other->getPositionX(), 45.0f, 1e-3f);
    node->resumeSchedulerAndActions();
    // 15 of the 60 frames were used before the pause, so 45 remain. The 30 paused frames are
    // neither counted nor caught up on.
    EXPECT_EQ(framesUntilIdle(node.get()), 45);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionManagerTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    // Created directly and not through stageNode(), which would already have entered it.
    RefPtr<Node> node(Node::create());
    int calls = 0;
    node->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(5, 5)), CallFunc::create([&] { ++calls; })));
    frames(20);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(calls, 0);
    node->onEnter();
    // Exactly the 0.1 s of the move: the 20 frames spent waiting must not have used up its time.
    // The call-back follows in the frame that ends the move.
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerTest, AnActionAddedDuringAnUpdateTakesItsFirstStepAtTheNextOne) {
    auto first = stageNode();
    auto later = stageNode();
    // The call-back adds one action to the node being stepped and one to a node whose turn comes
    // later in the same update. The second is the harder case, since that node's list has yet to
    // be walked in this frame.
    first->runAction(CallFunc::create([&] {
        first->runAction(MoveBy::create(1, Vec2(60, 0)));
        later->runAction(MoveBy::create(1, Vec2(0, 60)));
    }));
    later->runAction(RepeatForever::create(DelayTime::create(1))); // stepped after `first` in every frame
    frames(1);
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(later->getPosition(), Vec2(0, 0));
    frames(1);
    // 60 units in 1 s is 1 unit a frame, so a value of 1 means exactly one step has been taken.
    EXPECT_NEAR(first->getPositionX(), 1.0f, 1e-4f);
    EXPECT_NEAR(later->getPositionY(), 1.0f, 1e-4f);
}

TEST_F(ActionManagerTest, StepsTargetsInTheOrderTheirFirstActionArrived) {
    std::vector<std::string> order;
    auto a = stageNode();
    auto b = stageNode();
    auto c = stageNode();
    auto note = [&](const char* name) {
        // The delay lasts one frame, so each action notes its name once a frame. `order` is
        // captured by reference and must outlive the actions; `name` is copied because the
        // parameter is gone when the call-back runs.
        return RepeatForever::create(Sequence::create(
            CallFunc::create([&order, name] { order.push_back(name); }), DelayTime::create(kFrame)));
    };
    c->runAction(note("c"));
    a->runAction(note("a"));
    b->runAction(note("b"));
    a->runAction(note("a2"));
    frames(1);
    // "a2" was added last yet comes before "b": the order is by node first, then by action within
    // the node.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "a2", "b"}));
    c->stopAllActions();
    frames(1); // c's emptied entry is dropped; a new first action puts c last
    c->runAction(note("c"));
    // Drops the names noted while c had no action.
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a2", "b", "c"}));
}

// A node that records its destruction.
class Gem : public Node {
public:
    // Keeps a reference to the caller's flag, which therefore has to outlive the node.
    explicit Gem(bool& destroyed) : m_destroyed(destroyed) {}
    ~Gem() override { m_destroyed = true; }

private:
    bool& m_destroyed; ///< set by the destructor
};

TEST_F(ActionManagerTest, ACallBackThatRemovesItsOwnNodeMidSequenceIsSafe) {
    auto board = stageNode();
    bool destroyed = false;
    std::vector<std::string> events;
    {
        RefPtr<Gem> gem(new Gem(destroyed));
        gem->release(); // the RefPtr is now the only owner
        // The board takes its own reference, so the node survives the end of this block with the
        // board as its sole owner.
        board->addChild(gem.get());
    }
    // A borrowed pointer: it dangles once the call-back has removed the node, and is not used
    // after that.
    Node* gem = board->getChildren().front();
    gem->runAction(Sequence::create(ScaleTo::create(0.1f, 0.2f), CallFuncN::create([&](Node* self) {
                                        self->removeFromParent(); // the board held the last reference
                                        self->setScale(1.5f);     // still valid until the call-back returns
                                        events.push_back("removed");
                                    }),
                                    CallFunc::create([&] { events.push_back("after removal"); }),
                                    MoveBy::create(1, Vec2(1, 1))));
    // The scaling takes 0.1 s, so the sixth frame ends it and runs the call-back. The steps behind
    // it in the sequence must then be dropped, even though the next one takes no time.
    frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"removed"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(board->getChildrenCount(), 0u);
    EXPECT_EQ(ActionManager::getInstance().numberOfTargets(), 0u);
    // A further second of frames shows that nothing left over from the sequence runs later.
    frames(60);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ActionManagerTest, RemoveSelfEndsTheNodeAndEveryActionOnIt) {
    auto layer = stageNode();
    bool destroyed = false;
    auto* bullet = new Gem(destroyed);
    layer->addChild(bullet);
    // Gives up the reference that `new` started with; the layer's is left, so removal from the
    // layer destroys the node.
    bullet->release();
    // This action would never end by itself, so the manager can be empty at the end only if
    // removing the node also drops it.
    bullet->runAction(RepeatForever::create(RotateBy::create(0.1f, 90)));
    bullet->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(300, 0)), RemoveSelf::create()));
    frames(12);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(ActionManager::getInstance().numberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, ACallBackMayStopLaterTargetsOrEverythingWithoutBreakingTheUpdate) {
    auto killer = stageNode();
    auto victim = stageNode();
    auto bystander = stageNode();
    int victimSteps = 0;
    int bystanderSteps = 0;
    // The killer gets its action first and so is stepped first. Each delay of 0.05 s is 3 frames:
    // it stops the victim in frame 3 and clears the whole manager, its own running sequence
    // included, in frame 6.
    killer->runAction(Sequence::create(
        DelayTime::create(0.05f), CallFunc::create([&] { victim->stopAllActions(); }),
        DelayTime::create(0.05f), CallFunc::create([] { ActionManager::getInstance().removeAllActions(); })));
    victim->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { ++victimSteps; }), DelayTime::create(kFrame))));
    bystander->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { ++bystanderSteps; }), DelayTime::create(kFrame))));
    frames(3); // the third frame's stop comes before the victim's step in that frame
    EXPECT_EQ(victimSteps, 2);
    frames(3);
    // The bystander ran in frames 1 to 5; in frame 6 the manager was cleared before its turn.
    EXPECT_EQ(bystanderSteps, 5);
    EXPECT_EQ(ActionManager::getInstance().numberOfTargets(), 0u);
    frames(5);
    EXPECT_EQ(bystanderSteps, 5);
}

TEST_F(ActionManagerTest, AnActionRemovedBeforeItsFirstStepNeverRuns) {
    auto node = stageNode();
    int calls = 0;
    // Even an action that takes no time waits for the next update, which leaves room to stop it
    // first.
    Action* call = node->runAction(CallFunc::create([&] { ++calls; }));
    node->stopAction(call);
    frames(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionManagerTest, AnActionAlreadyRunningIsNotAddedASecondTime) {
    auto a = stageNode();
    auto b = stageNode();
    Action* move = MoveBy::create(0.5f, Vec2(30, 0));
    a->runAction(move);
    // An action has room for one target at a time, so this call is ignored and the first run goes
    // on undisturbed.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    frames(30);
    EXPECT_FLOAT_EQ(a->getPositionX(), 30.0f);
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
}

TEST_F(ActionManagerTest, AFinishedActionCanBeRunAgain) {
    auto node = stageNode();
    // The manager lets go of an action when it finishes, so this reference is needed to run it
    // again.
    RefPtr<Action> hop(MoveBy::create(0.1f, Vec2(0, 50)));
    node->runAction(hop.get());
    frames(6);
    node->runAction(hop.get());
    frames(6);
    // The second run starts afresh from where the first one ended: 50 + 50 = 100.
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
}

} // namespace
