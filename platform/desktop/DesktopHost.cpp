// The windowed desktop host: SDL2 window and events, a GLES2 context, real audio, the user's store.
#include "DesktopHost.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/input/Keypad.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GLES2Backend.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"

namespace gemwall::host {
namespace {

// Probes for a display and runs the game in an SDL window. runDesktop() opens the window and its
// GL context, sets up the engine, and starts either the launched game or a named scene. Each turn
// of its loop drains the SDL events into touches, key dispatches and background changes, then runs
// one director frame and swaps buffers. The loop leaves only through the director's ended state,
// which closing the window, the frame limit and a failed start all request. Teardown then runs
// while the GL context still exists. The result is 0 normally, 1 when SDL setup fails and 2 when
// the start fails.
constexpr int kTouchId = 0;           // the mouse acts as one finger
constexpr float kMaxFrameTime = 0.1f; // a stall or a return from the background never jumps the game

std::string defaultStorePath() {
    char* folder = SDL_GetPrefPath("gemwall", "gemwall");
    if (!folder) {
        return "";
    }
    // SDL_GetPrefPath() returns a path that already ends in a separator, so the file name is
    // appended directly.
    std::string path = std::string(folder) + "store.db";
    SDL_free(folder);
    return path;
}

// Starts the requested scene, or the game from launch; returns false with a message when it cannot.
bool startGame(const DesktopOptions& options, std::unique_ptr<engine::Application>& app) {
    Hooks& h = hooks();
    // Made for a named scene too, so the background and foreground handlers still have an
    // application to reach; onLaunched() is skipped in that case.
    if (h.makeApplication) {
        app.reset(h.makeApplication());
    }
    if (options.scene.empty()) {
        return app && app->onLaunched();
    }
    std::string error;
    engine::Scene* scene = buildNamedScene(options.scene, &error);
    if (!scene) {
        std::fprintf(stderr, "gemwall: %s\n", error.c_str());
        return false;
    }
    engine::Director::getInstance().runWithScene(scene);
    return true;
}

engine::Vec2 designPoint(int x, int y) {
    // Mouse events use window coordinates, the same units resize() passes to setFrameSize(), not
    // drawable pixels.
    return engine::Director::getInstance().convertWindowToDesign(
        engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

} // namespace

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // The start was only a trial. SDL_Quit() shuts down all of SDL, so this function must not be
    // called while runDesktop() is active.
    SDL_Quit();
    return true;
}

int runDesktop(const DesktopOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "gemwall: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("gemwall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "gemwall: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "gemwall: no OpenGL ES 2 context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    // Acts on the current context, so it follows its creation. Waiting for the display's refresh
    // paces the loop, which has no delay of its own in the foreground.
    SDL_GL_SetSwapInterval(1);

    EngineSetup setup;
    setup.assetRoot = options.assetRoot;
    setup.storePath = options.storePath.empty() ? defaultStorePath() : options.storePath;
    setup.headless = false;
    registerEngineHooks();
    registerGameHooks();
    setupEngine(setup);
    engine::setMessageBoxHandler([window](const std::string& message, const std::string& title) {
        // Blocks until the box is dismissed; kMaxFrameTime keeps that wait from reaching the game
        // as one long step.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window);
    });

    auto backend = std::make_unique<engine::GLES2Backend>();
    auto& director = engine::Director::getInstance();
    int drawableW = 960;
    int drawableH = 640;
    // On a high-density display a 960 by 640 window may have a 1920 by 1280 drawable: the director
    // gets the former for layout and input, the viewport the latter.
    auto resize = [&] {
        int windowW = 960;
        int windowH = 640;
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        director.setFrameSize(engine::Size(static_cast<float>(windowW), static_cast<float>(windowH)));
        backend->setViewport(drawableW, drawableH);
    };
    // Called once by hand so the director has its frame size before startGame() builds a scene.
    resize();
    director.setRenderBackend(backend.get());

    std::unique_ptr<engine::Application> app;
    int status = 0;
    if (!startGame(options, app)) {
        status = 2;
        // Ending the director instead of returning sends a failed start through the same teardown
        // as a normal exit.
        director.end();
    }

    bool mouseDown = false;
    bool inBackground = false;
    // Taken after startGame(), so loading time does not count towards the first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!director.hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            auto& touches = engine::TouchDispatcher::getInstance();
            switch (event.type) {
            case SDL_QUIT:
                director.end();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // mouseDown keeps touches paired: a second press is ignored, as are moves and
                // releases without a recorded press.
                if (event.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    mouseDown = true;
                    touches.touchBegan(kTouchId, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    touches.touchMoved(kTouchId, designPoint(event.motion.x, event.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    touches.touchEnded(kTouchId, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // Holding a key down dispatches back or menu once, not once per repeat.
                if (event.key.repeat) {
                    break;
                }
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                    event.key.keysym.sym == SDLK_AC_BACK) {
                    engine::KeypadDispatcher::getInstance().dispatchBack();
                } else if (event.key.keysym.sym == SDLK_F1 || event.key.keysym.sym == SDLK_MENU) {
                    engine::KeypadDispatcher::getInstance().dispatchMenu();
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resize();
                } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground) {
                    inBackground = true;
                    // The button may be released where this window cannot see it, so the touch is
                    // cancelled now; clearing mouseDown also makes a late release harmless.
                    if (mouseDown) {
                        mouseDown = false;
                        touches.touchCancelled(kTouchId);
                    }
                    if (app) {
                        app->onEnterBackground();
                    }
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && inBackground) {
                    inBackground = false;
                    if (app) {
                        app->onEnterForeground();
                    }
                }
                break;
            default:
                break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // A five-second stall becomes 0.1 s, while a normal frame of about 0.017 s passes
        // unchanged.
        const float dt = std::min(kMaxFrameTime, static_cast<float>((now - last) / frequency));
        last = now;
        if (inBackground) {
            // While minimized, events are still polled about twenty times a second, but no frame
            // runs, so the frame limit does not advance.
            SDL_Delay(50);
            continue;
        }
        director.mainLoop(dt);
        SDL_GL_SwapWindow(window);
        // A negative limit means no limit. The test follows the frame, so a limit of 0 still runs
        // one.
        if (options.quitAfterFrames >= 0 &&
            static_cast<long long>(director.getFrameCount()) >= options.quitAfterFrames) {
            director.end();
        }
    }

    // Closing saves: the background handler stores the player's progress.
    if (app && !inBackground) {
        app->onEnterBackground();
    }
    // Flushed after the handler, so values it has just written are included.
    engine::UserDefault::getInstance().flush();
    // The director holds only a raw pointer, so it is detached before the backend is destroyed.
    director.setRenderBackend(nullptr);
    shutdownEngine();
    // Destroyed before SDL_GL_DeleteContext(), because releasing GL objects needs a live context.
    backend.reset();
    app.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

} // namespace gemwall::host
