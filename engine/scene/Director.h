// The director: the scene stack, fades between scenes, the global pause, the frame loop and the design
// resolution.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Letterbox.h"
#include "engine/scene/Scene.h"

namespace engine {

class RenderBackend;

// One frame (mainLoop): actions, then the scheduler (both skipped while paused); then a pending scene change
// or fade step; then the running scene is drawn; then the autorelease pool is drained.
//
// Scene changes asked for with replace, push, pop or a fade take effect at the scene-change step of the
// current frame (or of the next frame when asked between frames), so a call-back that asks for one keeps
// running with its scene intact. Changes asked in one frame are applied in order; only the scenes on top of
// the stack before and after see the stage: the old top leaves (and is cleaned up when it left the stack),
// the new top enters. A scene pushed under another leaves the stage and enters again when it is uncovered.
//
// A fade through a colour (replaceSceneWithFade): the new scene enters the stage when the fade starts and
// becomes the running scene; for the first half the old scene is drawn under the colour growing opaque, for
// the second half the new scene under the colour fading away; the old scene leaves the stage at the end.
// Touches and keys are ignored for the whole fade (touches down when it starts are cancelled); scene changes
// asked for during a fade wait for its end. The global pause stops the fade too.
class Director {
public:
    static Director& getInstance();

    // Scene stack.
    void runWithScene(Scene* scene); // the first scene; enters at once (later calls act as replaceScene)
    void replaceScene(Scene* scene);
    void replaceSceneWithFade(Scene* scene, float duration, const Color3B& color = Color3B::black());
    void pushScene(Scene* scene);
    void popScene(); // popping the last scene ends the director
    // Pops every scene but the bottom one; followed by a replace, the whole stack gives way to one scene.
    // Scenes taken from below the top leave with it: at once, or at the end of a fade that follows.
    void popToRootScene();
    Scene* getRunningScene() const; // top of the stack (the incoming scene during a fade), or null
    size_t getSceneCount() const { return m_stack.size(); }
    bool isInTransition() const { return m_fade.active; }
    bool hasPendingSceneChange() const { return !m_pending.empty(); }

    // Global pause: no action, timer or fade progress; drawing, touches, keys and audio go on.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // Frame loop switch (the application in the background): mainLoop does nothing while stopped, and the
    // first delta after a restart is at most one animation interval.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    // Display. By default the design area (960x640 points) is stretched over the whole frame, x and y apart;
    // KeepAspect keeps its shape, centred with bars (the desktop window).
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return m_designSize; }
    void setFrameSize(const Size& pixels); // the window or screen in real pixels
    Size getFrameSize() const { return m_frameSize; }
    Size getWinSize() const { return m_designSize; }     // in points
    Size getVisibleSize() const { return m_designSize; } // stretching shows the whole design area
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    void setFitPolicy(FitPolicy policy) { m_fitPolicy = policy; }
    FitPolicy getFitPolicy() const { return m_fitPolicy; }
    // The frame pixels (origin top left) that show the design area.
    Rect getPictureInFrame() const { return fitDesignArea(m_frameSize, m_designSize, m_fitPolicy); }
    // A window pixel (origin top left, y down) to a design point (origin bottom left, y up), clamped to the
    // design area; locateWindowPixel also says whether the pixel is on the picture or on a bar.
    Vec2 convertWindowToDesign(const Vec2& pixelFromTopLeft) const;
    DesignHit locateWindowPixel(const Vec2& pixelFromTopLeft) const;
    void setContentScaleFactor(float factor) { m_contentScaleFactor = factor; }
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    // Ending: the running scenes leave the stage at the next scene-change step; the host then quits.
    void end() { m_ended = true; }
    bool hasEnded() const { return m_ended; }

    // One frame of dt seconds (negative counts as 0); also moves a fixed wall clock by dt.
    void mainLoop(float dt) { stepFrame(dt, true); }
    // The same frame, drawn or not: a host that runs several fixed ticks before one present draws the last.
    void stepFrame(float dt, bool draw);
    // Off: frames are stepped without building the draw list (a headless run that nothing looks at, such as
    // a fuzzing run); drawScene() still builds it when called. On again after reset().
    void setDrawing(bool on) { m_drawing = on; }
    // A windowed host's frame: count fixed ticks of tickSeconds, only the last one drawn; with no tick due
    // the unchanged stage is drawn again. Stops early when the director ends.
    void runTicks(int count, float tickSeconds);
    unsigned long getFrameCount() const { return m_frameCount; } // frames run, paused ones included
    double getTotalTime() const { return m_totalTime; } // seconds of frames run, paused ones included
    float getDeltaTime() const { return m_deltaTime; }  // dt of the last frame

    // Drawing: null draws nothing (the draw list is still built).
    void setRenderBackend(RenderBackend* backend) { m_backend = backend; }
    RenderBackend* getRenderBackend() const { return m_backend; }
    void drawScene(); // builds the draw list from the stage and hands it to the backend
    const DrawList& getDrawList() const { return m_drawList; }

    // Tests: drops every scene (leaving the stage), every timer, action and input receiver; clears pause and
    // end; frame count and time 0; display settings back to their defaults; no backend.
    void reset();

private:
    Director();

    enum class OpKind { Replace, Push, Pop, PopToRoot, Fade };
    struct Op {
        OpKind kind = OpKind::Replace; ///< what to do with the stack
        RefPtr<Scene> scene;           ///< the scene brought in (null for Pop)
        float duration = 0;            ///< fade length in seconds
        Color3B color;                 ///< fade colour
    };
    struct Fade {
        // First member, so released last: the scenes above may refer to these until they go.
        std::vector<RefPtr<Scene>> buried; ///< scenes taken from below the top, let go when the fade ends
        bool active = false;               ///< a fade is running
        RefPtr<Scene> outgoing;            ///< drawn in the first half; leaves at the end
        RefPtr<Scene> incoming;            ///< on the stack and on stage from the start
        bool outgoingLeftStack = true;     ///< cleaned up at the end (replaced, not covered)
        float duration = 0;                ///< seconds
        float elapsed = 0;                 ///< seconds run
        Color3B color;                     ///< the colour passed through
    };

    void applySceneChanges(float dt);
    void applyPendingOps();
    void finishFade();
    void retireOutgoing(const Fade& fade); // ended fade: the old scene exits, cleaned up if off the stack
    void purgeScenes();
    bool inStack(const Scene* scene) const;
    void setInputBlocked(bool blocked);

    std::vector<Scene*> m_stack;                ///< retained; back() is running
    std::vector<Op> m_pending;                  ///< scene changes waiting for the scene-change step
    Fade m_fade;                                ///< the fade under way
    bool m_paused = false;                      ///< global pause
    bool m_drawing = true;                      ///< stepFrame builds and renders the draw list
    bool m_animating = true;                    ///< frame loop running
    bool m_clampNextDelta = false;              ///< first frame after startAnimation
    bool m_ended = false;                       ///< end() was called
    bool m_displayStats = false;                ///< statistics overlay switch (not drawn)
    double m_animationInterval = 1.0 / 60;      ///< seconds a frame
    Size m_designSize{960, 640};                ///< design resolution in points
    Size m_frameSize{960, 640};                 ///< real pixels
    FitPolicy m_fitPolicy = FitPolicy::Stretch; ///< how the design area fills the frame
    float m_contentScaleFactor = 1;             ///< asset pixels per point
    unsigned long m_frameCount = 0;             ///< frames run
    double m_totalTime = 0;                     ///< seconds of frames run
    float m_deltaTime = 0;                      ///< last frame's dt
    RenderBackend* m_backend = nullptr;         ///< not owned
    DrawList m_drawList;                        ///< the last frame's picture
};

} // namespace engine
