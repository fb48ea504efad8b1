// The windowed desktop host: SDL2 window and events, a GLES2 context, real audio, the user's store.
//
// Pacing: the game steps in fixed ticks of 1/60 s; real time between frames accumulates and each frame runs
// the ticks it owes (at most kMaxTicksPerFrame; a longer stall is dropped, never jumps the game). The game's
// wall clock starts at the real time and then follows the ticks, so a game played here runs the same tick
// for tick when replayed. Presents wait for vsync when the display offers it and otherwise for the rest
// of the 1/60 s, so a still screen costs little.
//
// Randomness: the seam's generator, seeded with the start time; a recording (--record FILE) writes that seed,
// the clock's start, the store's values, the start and every input at its tick as a runner script, so that
// the runner plays the same game again. Input is handed to the game between ticks, before the next one runs,
// which is where the runner hands over its input commands.
//
// Picture: the design area keeps its 3:2 shape with black bars (--stretch fills the window instead). A
// press on a bar does nothing; a drag that began on the picture and leaves it is clamped to its edge, so
// the finger still lifts where the game can see it.
#include "DesktopHost.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "FrameTimes.h"
#include "WindowIcon.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/SkipUnchangedBackend.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/FramePacer.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"
#include "headless/ReplayRecorder.h"

namespace gemwall::host {
namespace {

constexpr double kTickSeconds = 1.0 / 60; // one game tick
constexpr int kMaxTicksPerFrame = 5;      // catch-up bound after a slow frame (83 ms of game time)
constexpr int kIconSize = 64;             // window icon pixels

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

engine::DesignHit designPoint(int x, int y) {
    return engine::Director::getInstance().locateWindowPixel(
        engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

double steadySeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Seconds of one refresh of the window's display; 0 when the display does not say.
double refreshSeconds(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return 0;
    }
    return 1.0 / mode.refresh_rate;
}

void setWindowIcon(SDL_Window* window) {
    std::vector<uint8_t> pixels = drawWindowIcon(kIconSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                           kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        engine::log("desktop: no window icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon); // SDL copies the pixels
    SDL_FreeSurface(icon);
}

void toggleFullScreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log("desktop: cannot %s full screen: %s", full ? "leave" : "enter", SDL_GetError());
    }
}

// Whether two paths name the same file (the recording must never overwrite the player's store).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    const auto canonicalA = std::filesystem::weakly_canonical(a, error);
    const auto canonicalB = std::filesystem::weakly_canonical(b, error);
    return !error && canonicalA == canonicalB;
}

// Whether SDL drives a real display. SDL falls back to its "offscreen" driver (or takes any other one named
// in SDL_VIDEODRIVER) when the display server is slow to answer: the game would then play, and record, with
// no window anybody sees.
bool isRealVideoDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

constexpr int kVideoAttempts = 12;    ///< tries to reach a display server that is slow to answer
constexpr Uint32 kVideoRetryMs = 250; ///< between two tries: three seconds in all

// Starts SDL's video on a real display. Unless SDL_VIDEODRIVER names a driver, only the real ones are tried
// (SDL would otherwise fall back to "offscreen"), again for a few seconds while the server does not answer.
bool startVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || *asked == '\0') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    }
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            return true;
        }
        if (attempt == kVideoAttempts) {
            return false;
        }
        SDL_Delay(kVideoRetryMs);
    }
}

} // namespace

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int runDesktop(const DesktopOptions& options) {
#ifdef __GLIBC__
    // Decoded pictures (megabytes each) are freed once uploaded. A fixed threshold keeps every such buffer in
    // its own mapping, given back to the system when freed; glibc's sliding one would move later ones into
    // the heap, which keeps what it once held.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::ofstream recording;
    if (!options.recordPath.empty()) {
        const std::string store = options.storePath.empty() ? defaultStorePath() : options.storePath;
        if (!store.empty() && sameFile(options.recordPath, store)) {
            std::fprintf(stderr, "gemwall: the recording '%s' would overwrite the store\n",
                         options.recordPath.c_str());
            return 2;
        }
        recording.open(options.recordPath, std::ios::out | std::ios::trunc);
        if (!recording) {
            std::fprintf(stderr, "gemwall: cannot write the recording '%s'\n", options.recordPath.c_str());
            return 2;
        }
    }
    FrameTimeRecord frameTimes;
    if (!options.frameTimesPath.empty() && !frameTimes.open(options.frameTimesPath)) {
        std::fprintf(stderr, "gemwall: cannot write the frame times '%s'\n", options.frameTimesPath.c_str());
        return 2;
    }
    if (!startVideo()) {
        std::fprintf(stderr,
                     "gemwall: cannot open the display (x11 or wayland): %s; run with --headless "
                     "to play without a window\n",
                     SDL_GetError());
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !isRealVideoDriver(driver)) {
        std::fprintf(
            stderr,
            "gemwall: the video driver is '%s', not a real display (x11 or wayland); no window would "
            "be seen. Check the display server, or run with --headless\n",
            driver ? driver : "none");
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A depth buffer lets the backend draw the opaque parts of sprites first (see
    // GLES2Backend::setOcclusion); no stencil test is used.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window =
        SDL_CreateWindow("Gemwall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640,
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
    setWindowIcon(window);
    const bool vsync = SDL_GL_SetSwapInterval(options.unpaced ? 0 : 1) == 0 && !options.unpaced;

    EngineSetup setup;
    setup.assetRoot = options.assetRoot;
    setup.storePath = options.storePath.empty() ? defaultStorePath() : options.storePath;
    setup.headless = false;
    registerEngineHooks();
    registerGameHooks();
    // Pictures decode on worker threads from the moment they are loaded, and go up one a frame (below).
    engine::Texture2D::setDecodeAhead(true);
    setupEngine(setup);
    engine::setMessageBoxHandler([window](const std::string& message, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window);
    });

    // The game's wall clock follows the ticks from here on; the random seam is seeded with the start time.
    const std::time_t epoch = std::time(nullptr);
    ReplayStart start;
    start.seed = static_cast<long>(epoch & 0x7fffffff);
    start.epoch = static_cast<long long>(epoch);
    start.scene = options.scene;
    engine::sys::fixRandom(start.seed);
    engine::sys::followTicks(epoch);
    std::unique_ptr<ReplayRecorder> recorder;
    if (recording.is_open()) {
        // Local time keeps the offset of the start, which the script names: a daylight-saving change during
        // a recorded game does not move it, so the replay reads the same hours.
        start.zoneOffset = engine::sys::machineZoneOffset(epoch);
        engine::sys::fixZone(start.zoneOffset);
        recorder = std::make_unique<ReplayRecorder>(recording);
    }

    auto backend = std::make_unique<engine::GLES2Backend>();
    // On a CPU rasteriser trimmed pictures draw as one box each (the same pixels from fewer triangles).
    engine::Sprite::setOneBoxPerPicture(backend->isSoftwareRasteriser());
    // A frame that would draw what the window already shows is neither drawn nor presented, so a still
    // screen costs next to nothing. Unpaced runs (benchmarks) draw and present every frame.
    engine::SkipUnchangedBackend unchanged(*backend);
    auto& director = engine::Director::getInstance();
    director.setFitPolicy(options.stretch ? engine::FitPolicy::Stretch : engine::FitPolicy::KeepAspect);
    auto resize = [&] {
        int windowW = 960;
        int windowH = 640;
        int drawableW = 960;
        int drawableH = 640;
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        if (windowW <= 0 || windowH <= 0 || drawableW <= 0 || drawableH <= 0) {
            return; // a window shrunk to nothing keeps its last picture
        }
        director.setFrameSize(engine::Size(static_cast<float>(windowW), static_cast<float>(windowH)));
        backend->setViewport(drawableW, drawableH);
        // Mouse positions come in window units, GL in drawable pixels (they differ on high-density
        // screens): the same fit over each. GL counts rows from the bottom.
        const engine::Size drawable(static_cast<float>(drawableW), static_cast<float>(drawableH));
        const engine::Rect picture =
            engine::fitDesignArea(drawable, director.getDesignResolutionSize(), director.getFitPolicy());
        const int x = static_cast<int>(picture.getMinX());
        const int w = static_cast<int>(picture.size.width);
        const int h = static_cast<int>(picture.size.height);
        const int y = drawableH - static_cast<int>(picture.getMinY()) - h;
        backend->setPictureRect(x, y, w, h);
        unchanged.invalidate();
    };
    resize();
    director.setRenderBackend(options.unpaced ? static_cast<engine::RenderBackend*>(backend.get())
                                              : &unchanged);

    std::unique_ptr<engine::Application> app;
    int status = 0;
    if (recorder) {
        recorder->begin(start, engine::UserDefault::getInstance().values(), director.getFrameCount());
    }
    if (!startGame(options, app)) {
        status = 2;
        director.end();
    }

    engine::TickAccumulator ticks(kTickSeconds, kMaxTicksPerFrame);
    engine::FrameLimiter limiter(kTickSeconds);
    engine::VsyncWatch vsyncWatch(vsync, refreshSeconds(window));
    bool limiterLogged = false;
    unsigned long long presents = 0;
    unsigned long long stillFrames = 0;
    const double started = steadySeconds();
    double last = started;

    // Input goes to the game at once, between two ticks, and into the recording at that tick.
    auto hand = [&](HostInput::Kind kind, engine::Vec2 point = engine::Vec2()) {
        const HostInput input{kind, point};
        applyHostInput(input, app.get());
        if (recorder) {
            recorder->input(input, director.getFrameCount());
        }
    };
    bool mouseDown = false;
    bool inBackground = false;
    bool resync = false; // forget the time owed (back from the background)
    while (!director.hasEnded()) {
        frameTimes.frameBegins();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                director.end();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    const engine::DesignHit hit = designPoint(event.button.x, event.button.y);
                    if (hit.inside) { // a press on a bar is no touch
                        mouseDown = true;
                        hand(HostInput::Kind::Down, hit.point);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    hand(HostInput::Kind::Move, designPoint(event.motion.x, event.motion.y).point);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    hand(HostInput::Kind::Up, designPoint(event.button.x, event.button.y).point);
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat) {
                    break;
                }
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    hand(HostInput::Kind::Escape); // the back key, except in a running fight: pause
                } else if (event.key.keysym.sym == SDLK_BACKSPACE || event.key.keysym.sym == SDLK_AC_BACK) {
                    hand(HostInput::Kind::Back);
                } else if (event.key.keysym.sym == SDLK_F1 || event.key.keysym.sym == SDLK_MENU) {
                    hand(HostInput::Kind::Menu);
                } else if (event.key.keysym.sym == SDLK_F11) {
                    toggleFullScreen(window);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resize();
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    unchanged.invalidate(); // what the window showed may be gone
                } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground) {
                    inBackground = true;
                    if (mouseDown) {
                        mouseDown = false;
                        hand(HostInput::Kind::Cancel);
                    }
                    if (app) {
                        hand(HostInput::Kind::Background);
                    }
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && inBackground) {
                    inBackground = false;
                    resync = true;
                    if (app) {
                        hand(HostInput::Kind::Foreground);
                    }
                }
                break;
            default:
                break;
            }
        }
        if (inBackground) {
            SDL_WaitEventTimeout(nullptr, 100); // sleeps until an event comes (restoring the window)
            continue;
        }
        if (resync) {
            resync = false;
            ticks.reset();
            limiter.reset();
            vsyncWatch.reset();
            last = steadySeconds();
        }
        const double now = steadySeconds();
        // Unpaced (benchmarks): every presented frame is one tick, as fast as the machine draws.
        const int due = options.unpaced ? 1 : ticks.advance(now - last);
        last = now;
        director.runTicks(due, static_cast<float>(kTickSeconds));
        backend->uploadDecodedAhead();
        if (options.quitAfterFrames >= 0 &&
            static_cast<long long>(director.getFrameCount()) >= options.quitAfterFrames) {
            director.end();
        }
        frameTimes.workDone();
        // A skipped frame presents nothing, so nothing waits for the display: the limiter paces it.
        const bool still = !options.unpaced && unchanged.skippedLast();
        if (still || (!options.unpaced && vsyncWatch.needsLimiter())) {
            if (!limiterLogged && !still) {
                limiterLogged = true;
                engine::log("desktop: presents do not wait for the display; pacing to %.0f frames a second",
                            1 / kTickSeconds);
            }
            const double wait = limiter.waitBeforePresent(steadySeconds());
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        }
        if (still) {
            ++stillFrames;
            vsyncWatch.reset(); // the gap to the next present says nothing about the display
            continue;
        }
        SDL_GL_SwapWindow(window);
        frameTimes.presented(director.getFrameCount());
        ++presents;
        vsyncWatch.presented(steadySeconds());
    }
    engine::log("desktop: %llu frames presented, %llu unchanged frames not drawn, %lu ticks run, %llu ticks "
                "dropped in %.1f s",
                presents, stillFrames, director.getFrameCount(), ticks.getDroppedTicks(),
                steadySeconds() - started);

    if (!frameTimes.close()) {
        std::fprintf(stderr, "gemwall: the frame times could not be written whole\n");
    }
    if (recorder) {
        recorder->finish(director.getFrameCount());
        if (recorder->failed()) {
            engine::log("desktop: the recording could not be written whole");
        }
    }

    // Closing saves: the background handler stores the player's progress. A start that failed (a bad scene
    // argument) played nothing, so it saves nothing either.
    if (status != 0) {
        engine::UserDefault::getInstance().abandon();
    } else {
        // The sound fades out first: the background handler would pause the music mid-wave (a click).
        engine::SimpleAudio::getInstance().end();
        if (app && !inBackground) {
            app->onEnterBackground();
        }
        engine::UserDefault::getInstance().flush();
    }
    director.setRenderBackend(nullptr);
    shutdownEngine();
    backend.reset();
    app.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

} // namespace gemwall::host
