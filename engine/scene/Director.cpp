// The scene stack, fades, the global pause and the frame loop.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/input/Keypad.h"
#include "engine/input/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Layer.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

// Keeps a stack of retained scenes and moves them on and off the stage once per frame. Apart from
// the first scene, which enters at once, the scene calls only queue an Op; stepFrame runs actions
// and timers, then applySceneChanges advances or ends a fade, applies the queue and, once m_ended
// is set, empties the stack. Hooks may therefore ask for further changes without altering the
// stack under the code that called them. While m_fade is active the queue stands still and input
// stays blocked, and drawScene reads m_fade to choose which scene to show.
Director& Director::getInstance() {
    // Never destroyed: the scenes it holds must not be released after the managers they talk to.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() = default;

// ---- Scene stack ----

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        ENGINE_ASSERT_LOG(false, "runWithScene of a null scene");
        return;
    }
    // A queued change or a running fade counts as an occupied stage too, so this request takes its
    // turn behind them instead of jumping the queue.
    if (!m_stack.empty() || !m_pending.empty() || m_fade.active) {
        replaceScene(scene);
        return;
    }
    // m_stack holds raw pointers, so this retain is paired with the release in popTop or
    // purgeScenes. The push comes before the hooks so that getRunningScene already returns this
    // scene inside onEnter.
    scene->retain();
    m_stack.push_back(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        ENGINE_ASSERT_LOG(false, "replaceScene of a null scene");
        return;
    }
    Op op;
    op.kind = OpKind::Replace;
    op.scene = scene;
    m_pending.push_back(op);
}

void Director::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
    if (scene == nullptr) {
        ENGINE_ASSERT_LOG(false, "replaceSceneWithFade of a null scene");
        return;
    }
    Op op;
    op.kind = OpKind::Fade;
    op.scene = scene;
    // A negative length becomes 0, and so does NaN, because std::max returns its first argument
    // when the comparison is false. Length 0 is then finished within the step that starts it.
    op.duration = std::max(0.0f, duration);
    op.color = color;
    m_pending.push_back(op);
}

void Director::pushScene(Scene* scene) {
    if (scene == nullptr) {
        ENGINE_ASSERT_LOG(false, "pushScene of a null scene");
        return;
    }
    Op op;
    op.kind = OpKind::Push;
    op.scene = scene;
    m_pending.push_back(op);
}

// Queued even when the stack is empty; the stack is examined only when the operation is applied.
void Director::popScene() {
    Op op;
    op.kind = OpKind::Pop;
    m_pending.push_back(op);
}

void Director::popToRootScene() {
    Op op;
    op.kind = OpKind::PopToRoot;
    m_pending.push_back(op);
}

Scene* Director::getRunningScene() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

bool Director::inStack(const Scene* scene) const {
    return std::find(m_stack.begin(), m_stack.end(), scene) != m_stack.end();
}

// Works in two phases: first the whole batch edits the stack without calling any hook, then the
// old and new tops are compared and only the net change is played out on stage.
void Director::applyPendingOps() {
    if (m_pending.empty() || m_fade.active || m_ended) {
        return;
    }
    std::vector<Op> ops;
    // Hooks run below may queue more changes. Those land in the emptied m_pending and wait for a
    // later pass, so the batch being walked never grows.
    ops.swap(m_pending);

    const RefPtr<Scene> oldTop(getRunningScene());
    std::vector<RefPtr<Scene>> removed; // alive until their exit hooks have run
    const auto popTop = [this, &removed] {
        if (!m_stack.empty()) {
            removed.emplace_back(m_stack.back());
            m_stack.back()->release();
            m_stack.pop_back();
        }
    };
    bool fade = false;
    float fadeDuration = 0;
    Color3B fadeColor;
    for (const Op& op : ops) {
        // The test sees the stack as earlier operations in the batch left it: with A, B stacked,
        // pop then push B is accepted, while push B alone is skipped. One scene thus never holds
        // two places.
        if (op.kind != OpKind::Pop && inStack(op.scene.get())) {
            ENGINE_ASSERT_LOG(false, "scene change with a scene already on the stack");
            continue;
        }
        switch (op.kind) {
        case OpKind::Replace:
        case OpKind::Fade:
            popTop();
            op.scene->retain();
            m_stack.push_back(op.scene.get());
            // The last operation applied decides how the change looks: a fade followed by a push
            // in the same batch becomes a plain change.
            fade = op.kind == OpKind::Fade;
            fadeDuration = op.duration;
            fadeColor = op.color;
            break;
        case OpKind::Push:
            op.scene->retain();
            m_stack.push_back(op.scene.get());
            fade = false;
            break;
        case OpKind::Pop:
            popTop();
            fade = false;
            if (m_stack.empty()) {
                m_ended = true;
            }
            break;
        case OpKind::PopToRoot:
            while (m_stack.size() > 1) {
                popTop();
            }
            fade = false;
            break;
        }
    }

    Scene* newTop = getRunningScene();
    Scene* old = oldTop.get();
    // Scenes taken from below the top are off the stage already (covered); none of them is the old top.
    std::vector<RefPtr<Scene>> buried;
    for (const RefPtr<Scene>& scene : removed) {
        const auto same = [&scene](const RefPtr<Scene>& other) { return other.get() == scene.get(); };
        // With A, B, C stacked, popToRootScene and then a fade to D removes C, B and A. C is the
        // old top and gets its exit hooks, so only B and A are collected here, each once even if
        // removed twice.
        if (scene.get() != old && !inStack(scene.get()) &&
            std::find_if(buried.begin(), buried.end(), same) == buried.end()) {
            buried.push_back(scene);
        }
    }
    // The top can end up unchanged, for example after a push and a pop in one batch. It gets no
    // hooks, and the scene that came and went is only cleaned up.
    if (newTop == old) {
        for (const RefPtr<Scene>& scene : buried) {
            scene->cleanup();
        }
        return;
    }
    if (fade && old != nullptr && newTop != nullptr) {
        // The scenes below stay alive while the old top is still drawn and runs: it may refer to them.
        m_fade.buried = std::move(buried);
        m_fade.active = true;
        m_fade.outgoing = old;
        m_fade.incoming = newTop;
        // False when the old top was merely covered: with A running, push B then fade to C leaves
        // A, C, so A must exit at the end without cleanup.
        m_fade.outgoingLeftStack = !inStack(old);
        m_fade.duration = fadeDuration;
        m_fade.elapsed = 0;
        m_fade.color = fadeColor;
        TouchDispatcher::getInstance().cancelAllTouches();
        setInputBlocked(true);
        // Both scenes are on stage from here on. The old one's onExit and the new one's
        // onEnterTransitionDidFinish are held back until finishFade.
        old->onExitTransitionDidStart();
        newTop->onEnter();
        return;
    }
    // Without a fade the old top leaves completely before the new one enters, so the two are never
    // on stage together.
    if (old != nullptr && old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    if (old != nullptr && !inStack(old)) {
        old->cleanup();
    }
    for (const RefPtr<Scene>& scene : buried) {
        scene->cleanup();
    }
    if (newTop != nullptr) {
        newTop->onEnter();
        newTop->onEnterTransitionDidFinish();
    }
}

// Takes a Fade already moved out of m_fade, which keeps its scenes alive through these hooks and
// lets them see no transition in progress.
void Director::retireOutgoing(const Fade& fade) {
    if (!fade.outgoing) {
        return;
    }
    if (fade.outgoing->isRunning()) {
        fade.outgoing->onExit();
    }
    if (fade.outgoingLeftStack && !inStack(fade.outgoing.get())) {
        fade.outgoing->cleanup();
    }
    for (const RefPtr<Scene>& scene : fade.buried) {
        if (!inStack(scene.get())) {
            scene->cleanup();
        }
    }
}

void Director::finishFade() {
    // Cleared before any hook runs, so isInTransition is false in them; the local copy holds the
    // scenes until the function returns.
    const Fade fade = std::exchange(m_fade, Fade());
    setInputBlocked(false);
    retireOutgoing(fade);
    if (fade.incoming && fade.incoming->isRunning()) {
        fade.incoming->onEnterTransitionDidFinish();
    }
}

void Director::applySceneChanges(float dt) {
    if (m_fade.active) {
        // Time is added before new operations are applied, so a fade starting in this step is
        // first drawn at elapsed 0, with the old scene uncovered.
        m_fade.elapsed += dt;
        if (m_fade.elapsed >= m_fade.duration) {
            finishFade();
        }
    }
    applyPendingOps();
    if (m_fade.active && m_fade.duration <= 0) {
        finishFade(); // a fade of no length is a plain replacement
        // Changes queued by the hooks of the zero-length fade are applied now instead of a frame
        // later.
        applyPendingOps();
    }
    if (m_ended) {
        purgeScenes();
    }
}

// Queued scenes are dropped without ever entering, and a fade cut short never gives its incoming
// scene onEnterTransitionDidFinish. On an empty stack this does almost nothing, so stepFrame can
// repeat it every frame after the end.
void Director::purgeScenes() {
    m_pending.clear();
    if (m_fade.active) {
        retireOutgoing(std::exchange(m_fade, Fade()));
    }
    setInputBlocked(false);
    std::vector<Scene*> stack;
    // Hooks called below find an empty stack, and getRunningScene returns null to them.
    stack.swap(m_stack);
    if (!stack.empty() && stack.back()->isRunning()) {
        stack.back()->onExitTransitionDidStart();
        stack.back()->onExit();
    }
    for (Scene* scene : stack) {
        scene->cleanup();
        scene->release();
    }
}

void Director::setInputBlocked(bool blocked) {
    TouchDispatcher::getInstance().setBlocked(blocked);
    KeypadDispatcher::getInstance().setBlocked(blocked);
}

// ---- Frame loop ----

void Director::startAnimation() {
    // Only a real restart arms the clamp; calling this while already running leaves the next delta
    // alone.
    if (!m_animating) {
        m_clampNextDelta = true;
    }
    m_animating = true;
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is rejected as well; the previous interval stays in force.
    if (!(seconds > 0)) {
        ENGINE_ASSERT_LOG(false, "the animation interval must be positive");
        return;
    }
    m_animationInterval = seconds;
}

void Director::stepFrame(float dt, bool draw) {
    if (!m_animating) {
        return;
    }
    // Once ended, a frame neither counts nor advances time; it only lets go of what is left.
    if (m_ended) {
        purgeScenes();
        AutoreleasePool::getInstance().drain();
        return;
    }
    if (!(dt > 0)) {
        dt = 0;
    }
    // After five seconds in the background at 1/60 s per frame, the first dt is cut from 5 to
    // about 0.0167.
    if (m_clampNextDelta) {
        // The time spent stopped is not game time.
        dt = std::min(dt, static_cast<float>(m_animationInterval));
        m_clampNextDelta = false;
    }
    m_deltaTime = dt;
    ++m_frameCount;
    m_totalTime += dt;
    sys::advanceClock(dt);

    if (!m_paused) {
        ActionManager::getInstance().update(dt);
        Scheduler::getInstance().update(dt);
    }
    // A zero step freezes a fade while paused, yet queued scene changes still go through.
    applySceneChanges(m_paused ? 0.0f : dt);
    if (draw && m_drawing) {
        drawScene();
    }
    // Drained last, so objects autoreleased during the frame remain valid through the scene change
    // and the drawing.
    AutoreleasePool::getInstance().drain();
}

void Director::runTicks(int count, float tickSeconds) {
    if (count <= 0) {
        drawScene();
        return;
    }
    // With count 3, ticks 0 and 1 are stepped undrawn and tick 2 is drawn. If the director ends in
    // an earlier tick, the loop stops with nothing drawn.
    for (int i = 0; i < count && !m_ended; ++i) {
        stepFrame(tickSeconds, i + 1 == count);
    }
}

// ---- Display ----

void Director::setDesignResolutionSize(float width, float height) {
    if (!(width > 0) || !(height > 0)) {
        ENGINE_ASSERT_LOG(false, "the design resolution must be positive");
        return;
    }
    m_designSize = Size(width, height);
}

void Director::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) {
        ENGINE_ASSERT_LOG(false, "the frame size must be positive");
        return;
    }
    m_frameSize = pixels;
}

Vec2 Director::convertWindowToDesign(const Vec2& pixel) const {
    return locateWindowPixel(pixel).point;
}

DesignHit Director::locateWindowPixel(const Vec2& pixel) const {
    return frameToDesign(pixel, m_frameSize, m_designSize, m_fitPolicy);
}

// ---- Drawing ----

void Director::drawScene() {
    // Cleared even when there is no scene, so the backend then receives an empty list instead of
    // the previous picture.
    m_drawList.clear();
    const AffineTransform identity = AffineTransform::identity();
    if (m_fade.active) {
        // For a 1 s fade, elapsed 0.25 shows the old scene at cover 0.5 (alpha 128), 0.5 the new
        // scene at cover 1, and 0.75 the new scene at cover 0.5.
        const float half = m_fade.duration / 2;
        float cover;
        if (m_fade.elapsed < half) {
            m_fade.outgoing->visit(m_drawList, identity);
            cover = m_fade.elapsed / half;
        } else {
            m_fade.incoming->visit(m_drawList, identity);
            // A zero half always lands in this branch, where the test avoids dividing by it.
            cover = half > 0 ? 1 - (m_fade.elapsed - half) / half : 0;
        }
        cover = std::min(1.0f, std::max(0.0f, cover));
        const auto alpha = static_cast<uint8_t>(std::lround(cover * 255));
        addSolidQuad(m_drawList, identity, Rect(0, 0, m_designSize.width, m_designSize.height),
                     Color4B(m_fade.color.r, m_fade.color.g, m_fade.color.b, alpha));
    } else if (Scene* scene = getRunningScene()) {
        scene->visit(m_drawList, identity);
    }
    if (m_backend != nullptr) {
        m_backend->render(m_drawList, m_designSize);
    }
}

// ---- Tests ----

void Director::reset() {
    // Scenes go first, so their exit and cleanup hooks run before the managers are emptied; the
    // calls that follow remove whatever registrations remain.
    purgeScenes();
    Scheduler::getInstance().unscheduleEverything();
    ActionManager::getInstance().removeAllActions();
    TouchDispatcher::getInstance().removeAllDelegates();
    TouchDispatcher::getInstance().setDispatchEvents(true);
    KeypadDispatcher::getInstance().removeAllDelegates();
    NotificationCenter::getInstance().removeEverything();
    setInputBlocked(false);
    AutoreleasePool::getInstance().drain();
    m_paused = false;
    m_drawing = true;
    m_animating = true;
    m_clampNextDelta = false;
    m_ended = false;
    m_displayStats = false;
    m_animationInterval = 1.0 / 60;
    m_designSize = Size(960, 640);
    m_frameSize = Size(960, 640);
    m_fitPolicy = FitPolicy::Stretch;
    m_contentScaleFactor = 1;
    m_frameCount = 0;
    m_totalTime = 0;
    m_deltaTime = 0;
    m_backend = nullptr;
    m_drawList.clear();
}

} // namespace engine
