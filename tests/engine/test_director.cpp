// Director: the order inside a frame, the scene stack and its deferred changes, fades, the global pause, the
// frame-loop switch and the design resolution.
// Run only these: engine_tests --gtest_filter='Director*'
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Sys.h"
#include "engine/input/Keypad.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/frame_steps.h"
#include "support/fresh_engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
using Log = std::vector<std::string>;

// A scene that logs its stage hooks, and a layer in it that logs input and claims every touch.
class LoggedScene : public Scene {
public:
    static LoggedScene* create(Log* log, const std::string& name) {
        LoggedScene* scene = createAutoreleased<LoggedScene>();
        scene->m_log = log;
        scene->m_name = name;
        scene->m_input = createAutoreleased<InputLayer>();
        scene->m_input->m_owner = scene;
        scene->m_input->setTouchEnabled(true);
        scene->m_input->setKeypadEnabled(true);
        scene->addChild(scene->m_input);
        return scene;
    }
    ~LoggedScene() override { note("destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("shown");
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void tick(float) { note("timer"); }
    void note(const std::string& what) {
        if (m_log != nullptr) {
            m_log->push_back(m_name + "." + what);
        }
    }

private:
    class InputLayer : public Layer {
    public:
        bool onTouchBegan(Touch*) override {
            m_owner->note("began");
            return true;
        }
        void onTouchEnded(Touch*) override { m_owner->note("ended"); }
        void onTouchCancelled(Touch*) override { m_owner->note("cancelled"); }
        void keyBackClicked() override { m_owner->note("back"); }
        LoggedScene* m_owner = nullptr; ///< parent scene, which owns the log
    };

    Log* m_log = nullptr;
    std::string m_name;
    InputLayer* m_input = nullptr; ///< child
};

// Records each render with the number of quads and the last quad's alpha (the fade cover).
class RecordingBackend : public RenderBackend {
public:
    void render(const DrawList& list, const Size& /*designSize*/) override {
        ++frames;
        quads = list.items().size();
        lastAlpha = list.items().empty() ? -1 : list.items().back().quad.corners[0].color.a;
        lastWasSolid = !list.items().empty() && list.items().back().texture == nullptr;
        if (onRender) {
            onRender();
        }
    }
    size_t lastDrawCalls() const override { return 0; }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

    int frames = 0;                 ///< render() calls
    size_t quads = 0;               ///< items in the last list
    int lastAlpha = -1;             ///< alpha of the last item
    bool lastWasSolid = false;      ///< last item had no texture
    std::function<void()> onRender; ///< run inside render()
};

// An object that reports its destruction (to see the pool drained).
class Marker : public Ref {
public:
    explicit Marker(Log* log) : m_log(log) {}
    ~Marker() override { m_log->push_back("drained"); }

private:
    Log* m_log;
};

class DirectorTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        director().setRenderBackend(&m_backend);
    }
    static Director& director() { return Director::getInstance(); }
    static void frames(int n) { test_support::stepFrames(n); }
    static void tap() {
        TouchDispatcher::getInstance().touchBegan(1, Vec2(5, 5));
        TouchDispatcher::getInstance().touchEnded(1, Vec2(5, 5));
    }
    LoggedScene* scene(const std::string& name) { return LoggedScene::create(&m_log, name); }

    Log m_log;
    RecordingBackend m_backend;
};

} // namespace

TEST_F(DirectorTest, AFrameRunsActionsTimersTheSceneChangeDrawingAndThePoolInThatOrder) {
    LoggedScene* a = scene("a");
    director().runWithScene(a);
    RefPtr<LoggedScene> keepA(a);
    RefPtr<LoggedScene> b(scene("b"));
    a->schedule(&LoggedScene::tick, 0);
    frames(1); // the timer does not count its first frame
    a->runAction(CallFunc::create([this, b]() {
        m_log.push_back("action");
        director().replaceScene(b.get());
        (new Marker(&m_log))->autorelease();
    }));
    m_backend.onRender = [this]() { m_log.push_back("render"); };
    m_log.clear();
    frames(1);
    EXPECT_EQ(m_log, (Log{"action", "a.timer", "a.exit", "b.enter", "b.shown", "render", "drained"}));
}

TEST_F(DirectorTest, SceneChangesWaitForTheFrameAndTheCallerKeepsItsScene) {
    LoggedScene* hub = scene("hub");
    director().runWithScene(hub);
    EXPECT_EQ(m_log, (Log{"hub.enter", "hub.shown"})); // the first scene enters at once
    m_log.clear();

    director().pushScene(scene("fight"));
    EXPECT_EQ(director().getRunningScene(), hub); // still, until the frame's scene-change step
    EXPECT_TRUE(m_log.empty());
    frames(1);
    EXPECT_EQ(m_log, (Log{"hub.exit", "fight.enter", "fight.shown"}));
    EXPECT_EQ(director().getSceneCount(), 2u);

    // The fight pops itself and its delegate pushes the next fight in the same call-back: the hub, never
    // uncovered, sees nothing; the old fight leaves and is freed once nobody holds it.
    m_log.clear();
    director().popScene();
    director().pushScene(scene("next"));
    frames(1);
    EXPECT_EQ(m_log, (Log{"fight.exit", "next.enter", "next.shown", "fight.destroyed"}));

    m_log.clear();
    director().popScene();
    frames(1);
    EXPECT_EQ(m_log, (Log{"next.exit", "hub.enter", "hub.shown", "next.destroyed"}));
    EXPECT_EQ(director().getRunningScene(), hub);
    EXPECT_FALSE(director().hasEnded());

    m_log.clear();
    director().popScene(); // the last scene: the director ends
    frames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(m_log, (Log{"hub.exit", "hub.destroyed"}));
    const unsigned long count = director().getFrameCount();
    frames(3);
    EXPECT_EQ(director().getFrameCount(), count);
}

TEST_F(DirectorTest, AReplacedSceneIsCleanedUpButACoveredOneKeepsItsTimers) {
    LoggedScene* a = scene("a");
    director().runWithScene(a);
    a->schedule(&LoggedScene::tick, 0);
    director().pushScene(scene("b"));
    frames(1);
    EXPECT_TRUE(a->isScheduled(&LoggedScene::tick)); // covered: waits
    director().popScene();
    frames(2);
    m_log.clear();
    frames(1);
    EXPECT_EQ(m_log, (Log{"a.timer"}));
    RefPtr<LoggedScene> keep(a);
    director().replaceScene(scene("c"));
    frames(1);
    EXPECT_FALSE(a->isScheduled(&LoggedScene::tick)); // replaced: cleaned up
}

TEST_F(DirectorTest, AFadeEntersTheNewSceneAtOnceDrawsThroughTheColourAndIgnoresInput) {
    LoggedScene* welcome = scene("welcome");
    director().runWithScene(welcome);
    TouchDispatcher::getInstance().touchBegan(1, Vec2(5, 5)); // held when the fade starts
    m_log.clear();
    LoggedScene* theme = scene("theme");
    director().replaceSceneWithFade(theme, 0.8f);
    frames(1);
    EXPECT_EQ(m_log, (Log{"welcome.cancelled", "theme.enter"}));
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), theme);
    EXPECT_TRUE(m_backend.lastWasSolid);
    EXPECT_EQ(m_backend.lastAlpha, 0);

    m_log.clear();
    tap();
    KeypadDispatcher::getInstance().dispatchBack();
    EXPECT_TRUE(m_log.empty()); // input is ignored during the fade

    frames(12); // a quarter: the old scene under a half-opaque cover
    EXPECT_NEAR(m_backend.lastAlpha, 128, 2);
    frames(12); // the middle: fully covered, the new scene below from now on
    EXPECT_EQ(m_backend.lastAlpha, 255);
    frames(12);
    EXPECT_NEAR(m_backend.lastAlpha, 128, 2);
    EXPECT_TRUE(m_log.empty());

    director().pause(); // the pause stops the fade
    frames(60);
    EXPECT_TRUE(director().isInTransition());
    director().resume();

    frames(13);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(m_log, (Log{"welcome.exit", "theme.shown", "welcome.destroyed"}));
    EXPECT_FALSE(m_backend.lastWasSolid && m_backend.lastAlpha > 0);

    m_log.clear();
    tap();
    EXPECT_EQ(m_log, (Log{"theme.began", "theme.ended"}));
}

TEST_F(DirectorTest, ChangesAskedDuringAFadeWaitForItsEnd) {
    director().runWithScene(scene("a"));
    director().replaceSceneWithFade(scene("b"), 0.5f);
    frames(1);
    director().replaceSceneWithFade(scene("c"), 0.5f);
    frames(29);
    m_log.clear();
    frames(2);
    // b's fade ends, then c's starts in the same step.
    EXPECT_EQ(m_log, (Log{"a.exit", "b.shown", "a.destroyed", "c.enter"}));
}

// A fight pushed on the hub, left for the welcome screen: the whole stack must give way, or a hub would be
// left below the welcome screen after every round.
TEST_F(DirectorTest, PopToRootThenAFadeReplacesTheWholeStackAndKeepsTheCoveredScenesUntilTheFadeEnds) {
    LoggedScene* hub = scene("hub");
    director().runWithScene(hub);
    hub->schedule(&LoggedScene::tick, 0);
    director().pushScene(scene("fight"));
    frames(1);
    ASSERT_EQ(director().getSceneCount(), 2u);
    m_log.clear();

    director().popToRootScene();
    LoggedScene* welcome = scene("welcome");
    director().replaceSceneWithFade(welcome, 0.5f);
    frames(1);
    EXPECT_EQ(m_log, (Log{"welcome.enter"})); // the covered hub does not enter the stage on its way out
    EXPECT_EQ(director().getSceneCount(), 1u);
    EXPECT_EQ(director().getRunningScene(), welcome);
    m_log.clear();
    frames(30);
    EXPECT_EQ(m_log, (Log{"fight.exit", "welcome.shown", "fight.destroyed", "hub.destroyed"}));
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(DirectorTest, PopToRootWithoutAFadeCleansTheCoveredScenesAndKeepsTheRoot) {
    struct Case {
        const char* name;
        int pushed;        ///< scenes pushed on the root
        bool replace;      ///< a replace follows
        size_t countAfter; ///< scenes on the stack after the frame
    } cases[] = {
        {"one scene only: nothing happens", 0, false, 1},
        {"two pushed, back to the root", 2, false, 1},
        {"two pushed, then the root replaced", 2, true, 1},
    };
    for (const Case& c : cases) {
        director().reset();
        director().setRenderBackend(&m_backend);
        RefPtr<LoggedScene> root(scene("root"));
        director().runWithScene(root.get());
        std::vector<RefPtr<LoggedScene>> pushed;
        for (int i = 0; i < c.pushed; ++i) {
            pushed.emplace_back(scene("p" + std::to_string(i)));
            director().pushScene(pushed.back().get());
        }
        frames(1);
        if (!pushed.empty()) {
            pushed.front()->schedule(&LoggedScene::tick, 0);
        }
        director().popToRootScene();
        if (c.replace) {
            director().replaceScene(scene("next"));
        }
        frames(1);
        EXPECT_EQ(director().getSceneCount(), c.countAfter) << c.name;
        EXPECT_EQ(director().getRunningScene() == root.get(), !c.replace) << c.name;
        EXPECT_EQ(root->isRunning(), !c.replace) << c.name;
        for (const auto& scene : pushed) {
            EXPECT_FALSE(scene->isRunning()) << c.name;
            EXPECT_FALSE(scene->isScheduled(&LoggedScene::tick)) << c.name; // cleaned up
        }
    }
}

TEST_F(DirectorTest, ThePauseStopsGameTimeButNotDrawingOrInput) {
    LoggedScene* fight = scene("fight");
    director().runWithScene(fight);
    Node* bullet = Node::create();
    fight->addChild(bullet);
    bullet->runAction(MoveBy::create(1, Vec2(60, 0)));
    fight->schedule(&LoggedScene::tick, 0);
    frames(2);
    director().pause();
    const Vec2 at = bullet->getPosition();
    m_log.clear();
    const int drawn = m_backend.frames;
    frames(30);
    tap();
    KeypadDispatcher::getInstance().dispatchBack();
    EXPECT_EQ(bullet->getPosition(), at);
    EXPECT_EQ(m_log, (Log{"fight.began", "fight.ended", "fight.back"}));
    EXPECT_EQ(m_backend.frames, drawn + 30);
    EXPECT_TRUE(director().isPaused());
    director().resume();
    frames(1);
    EXPECT_GT(bullet->getPositionX(), at.x);
}

TEST_F(DirectorTest, AStoppedFrameLoopDoesNothingAndRestartsWithoutAJump) {
    sys::fixClock(1000);
    director().runWithScene(scene("a"));
    frames(60);
    EXPECT_EQ(sys::time(), 1001); // the wall clock moves with the frames
    director().stopAnimation();
    const int drawn = m_backend.frames;
    frames(120);
    EXPECT_EQ(director().getFrameCount(), 60u);
    EXPECT_EQ(m_backend.frames, drawn);
    director().startAnimation();
    director().mainLoop(30.0f); // the host's first delta after the break
    EXPECT_FLOAT_EQ(director().getDeltaTime(), kFrame);
    director().mainLoop(0.05f);
    EXPECT_FLOAT_EQ(director().getDeltaTime(), 0.05f);
    EXPECT_NEAR(director().getTotalTime(), 61 * kFrame + 0.05, 1e-5);
    sys::useSystem();
}

TEST_F(DirectorTest, WindowPixelsStretchOntoTheDesignAreaOnEachAxis) {
    director().setFrameSize(Size(1920, 1080));
    EXPECT_EQ(director().getWinSize(), Size(960, 640));
    EXPECT_EQ(director().getVisibleSize(), Size(960, 640));
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(director().convertWindowToDesign(Vec2(0, 0)), Vec2(0, 640)); // top left
    EXPECT_EQ(director().convertWindowToDesign(Vec2(1920, 1080)), Vec2(960, 0));
    EXPECT_EQ(director().convertWindowToDesign(Vec2(480, 270)), Vec2(240, 480));
    director().setFrameSize(Size(0, 100)); // refused
    EXPECT_EQ(director().getFrameSize(), Size(1920, 1080));
}

TEST_F(DirectorTest, TouchesWithNoSceneOrWhilePausedDoNotCrash) {
    tap();
    KeypadDispatcher::getInstance().dispatchBack();
    director().pause();
    frames(3);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(m_backend.quads, 0u);
}
