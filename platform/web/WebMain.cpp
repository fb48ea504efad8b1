// The browser host: the game in the page's canvas (WebGL 1 through the GLES2 backend), paced by the
// browser's animation frames, and the headless script runner for pages that run a script.
//
// The page (index.html, gemwall-page.js) mounts the persistent store folder, takes the store's lock, turns
// mouse, touch and keys into the calls below and reports when the tab is hidden. Pacing and input follow the
// desktop host: fixed ticks of 1/60 s, at most kMaxTicksPerFrame a frame, input handed over between ticks,
// the wall clock following the ticks from the real start time. A hidden tab is the phone's background.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/SkipUnchangedBackend.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/FramePacer.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"
#include "headless/ReplayRecorder.h"
#include "headless/ScriptRunner.h"

namespace {

constexpr double kTickSeconds = 1.0 / 60;
constexpr int kMaxTicksPerFrame = 5;
constexpr const char* kAssetRoot = "/assets"; ///< where the page's packed assets are mounted
constexpr const char* kCanvas = "#canvas";    ///< the page's game canvas

// The page shows a message over the game (an error box of the game, or the game's end).
EM_JS(void, pageMessage, (const char* title, const char* text), {
    if (Module.gemwallMessage) {
        Module.gemwallMessage(UTF8ToString(title), UTF8ToString(text));
    }
});

// The page notes the time of the first drawn frame.
EM_JS(void, pageFirstFrame, (void), {
    if (Module.gemwallFirstFrame) {
        Module.gemwallFirstFrame();
    }
});

struct Game {
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::GLES2Backend> backend;
    std::unique_ptr<engine::SkipUnchangedBackend> unchanged;
    engine::TickAccumulator ticks{kTickSeconds, kMaxTicksPerFrame};
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double last = 0;          ///< page time of the last frame, seconds
    bool touching = false;    ///< a finger (or the left button) is down on the picture
    bool hidden = false;      ///< the tab is hidden: the game is in the background
    bool resync = false;      ///< forget the time owed at the next frame
    bool firstFrame = false;  ///< the first frame has been presented
    std::string scriptOutput; ///< what the last script printed
    std::string scriptErrors; ///< its messages
};

Game& game() {
    static Game g;
    return g;
}

double pageSeconds() {
    return emscripten_get_now() / 1000.0;
}

void hand(gemwall::host::HostInput::Kind kind, engine::Vec2 point = engine::Vec2()) {
    gemwall::host::applyHostInput(gemwall::host::HostInput{kind, point}, game().app.get());
}

void finish() {
    Game& g = game();
    emscripten_cancel_main_loop();
    if (g.app && !g.hidden) {
        g.app->onEnterBackground(); // saves the player's progress, as closing the desktop window does
    }
    engine::UserDefault::getInstance().flush();
    pageMessage("Gemwall", "The game has ended. Reload the page to play again.");
}

void frame() {
    Game& g = game();
    auto& director = engine::Director::getInstance();
    if (director.hasEnded()) {
        finish();
        return;
    }
    if (g.hidden) {
        return;
    }
    const double now = pageSeconds();
    if (g.resync) {
        g.resync = false;
        g.ticks.reset();
        g.last = now;
    }
    const int due = g.ticks.advance(now - g.last);
    g.last = now;
    director.runTicks(due, static_cast<float>(kTickSeconds));
    if (!g.firstFrame && !g.unchanged->skippedLast()) {
        g.firstFrame = true;
        pageFirstFrame();
    }
}

} // namespace

extern "C" {

// Sizes the picture: the canvas is cssWidth x cssHeight page pixels over drawWidth x drawHeight device
// pixels; the 3:2 design area is fitted inside with bars, as in the desktop's window.
EMSCRIPTEN_KEEPALIVE void gemwall_resize(int cssWidth, int cssHeight, int drawWidth, int drawHeight) {
    Game& g = game();
    if (!g.backend || cssWidth <= 0 || cssHeight <= 0 || drawWidth <= 0 || drawHeight <= 0) {
        return;
    }
    auto& director = engine::Director::getInstance();
    emscripten_set_canvas_element_size(kCanvas, drawWidth, drawHeight);
    director.setFrameSize(engine::Size(static_cast<float>(cssWidth), static_cast<float>(cssHeight)));
    g.backend->setViewport(drawWidth, drawHeight);
    const engine::Size drawable(static_cast<float>(drawWidth), static_cast<float>(drawHeight));
    const engine::Rect picture =
        engine::fitDesignArea(drawable, director.getDesignResolutionSize(), director.getFitPolicy());
    const int x = static_cast<int>(picture.getMinX());
    const int w = static_cast<int>(picture.size.width);
    const int h = static_cast<int>(picture.size.height);
    const int y = drawHeight - static_cast<int>(picture.getMinY()) - h;
    g.backend->setPictureRect(x, y, w, h);
    g.unchanged->invalidate();
}

// Starts the game from launch on the store file at storePath; returns 0, or 2 when it cannot start.
EMSCRIPTEN_KEEPALIVE int gemwall_start(const char* storePath) {
    Game& g = game();
    if (g.backend) {
        return 2;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.alpha = false;
    attributes.depth = true; // the backend draws the opaque parts of sprites first through it
    attributes.stencil = false;
    attributes.antialias = false;
    g.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (g.context <= 0) {
        pageMessage("Gemwall", "This browser offers no WebGL, which the game needs to draw.");
        return 2;
    }
    emscripten_webgl_make_context_current(g.context);

    gemwall::host::EngineSetup setup;
    setup.assetRoot = kAssetRoot;
    setup.storePath = storePath ? storePath : "";
    setup.headless = false;
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::setupEngine(setup);
    engine::setMessageBoxHandler([](const std::string& message, const std::string& title) {
        pageMessage(title.c_str(), message.c_str());
    });

    const std::time_t epoch = std::time(nullptr);
    engine::sys::fixRandom(static_cast<long>(epoch & 0x7fffffff));
    engine::sys::followTicks(epoch);

    g.backend = std::make_unique<engine::GLES2Backend>();
    g.unchanged = std::make_unique<engine::SkipUnchangedBackend>(*g.backend);
    auto& director = engine::Director::getInstance();
    director.setFitPolicy(engine::FitPolicy::KeepAspect);
    gemwall_resize(960, 640, 960, 640);
    director.setRenderBackend(g.unchanged.get());
    if (gemwall::host::hooks().makeApplication) {
        g.app.reset(gemwall::host::hooks().makeApplication());
    }
    if (!g.app || !g.app->onLaunched()) {
        engine::UserDefault::getInstance().abandon();
        pageMessage("Gemwall", "The game could not start; the browser's console says why.");
        return 2;
    }
    g.last = pageSeconds();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

// A touch in page pixels from the canvas's top-left corner: 0 down, 1 move, 2 up, 3 cancelled. A press on a
// bar is no touch; a drag that leaves the picture is held at its edge.
EMSCRIPTEN_KEEPALIVE void gemwall_pointer(int kind, double x, double y) {
    using Kind = gemwall::host::HostInput::Kind;
    Game& g = game();
    if (!g.app || g.hidden) {
        return;
    }
    const engine::DesignHit hit = engine::Director::getInstance().locateWindowPixel(
        engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    if (kind == 0 && !g.touching && hit.inside) {
        g.touching = true;
        hand(Kind::Down, hit.point);
    } else if (kind == 1 && g.touching) {
        hand(Kind::Move, hit.point);
    } else if (kind == 2 && g.touching) {
        g.touching = false;
        hand(Kind::Up, hit.point);
    } else if (kind == 3 && g.touching) {
        g.touching = false;
        hand(Kind::Cancel);
    }
}

// A key: 0 Escape (back, pause in a running fight), 1 back (Backspace), 2 menu (F1).
EMSCRIPTEN_KEEPALIVE void gemwall_key(int kind) {
    using Kind = gemwall::host::HostInput::Kind;
    if (!game().app || game().hidden) {
        return;
    }
    static constexpr Kind kKeys[] = {Kind::Escape, Kind::Back, Kind::Menu};
    if (kind >= 0 && kind < 3) {
        hand(kKeys[kind]);
    }
}

// The tab was hidden (1) or shown again (0): the phone's background and foreground.
EMSCRIPTEN_KEEPALIVE void gemwall_visibility(int hidden) {
    using Kind = gemwall::host::HostInput::Kind;
    Game& g = game();
    if (!g.app || (hidden != 0) == g.hidden) {
        return;
    }
    if (hidden) {
        if (g.touching) {
            g.touching = false;
            hand(Kind::Cancel);
        }
        g.hidden = true;
        hand(Kind::Background);
    } else {
        g.hidden = false;
        g.resync = true;
        g.unchanged->invalidate();
        hand(Kind::Foreground);
    }
}

// Runs a script as `gemwall --headless --script` does (with --store storePath unless it is ""); returns its
// exit status. What it printed and its messages are then read with gemwall_script_output and
// gemwall_script_errors.
EMSCRIPTEN_KEEPALIVE int gemwall_run_script(const char* text, const char* name, const char* storePath) {
    Game& g = game();
    if (g.backend) {
        g.scriptErrors = "gemwall: a script cannot run beside the game in this page\n";
        return gemwall::host::kRunScriptError;
    }
    gemwall::host::RunnerOptions options;
    options.assetRoot = kAssetRoot;
    options.echoLog = false;
    options.storePath = storePath ? storePath : "";
    std::istringstream in(text ? text : "");
    std::ostringstream out;
    std::ostringstream err;
    const int status = gemwall::host::runScript(in, name ? name : "script", options, out, err);
    g.scriptOutput = out.str();
    g.scriptErrors = err.str();
    return status;
}

EMSCRIPTEN_KEEPALIVE const char* gemwall_script_output() {
    return game().scriptOutput.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* gemwall_script_errors() {
    return game().scriptErrors.c_str();
}

} // extern "C"

int main() {
    engine::setLogEcho(false);
    return 0;
}
