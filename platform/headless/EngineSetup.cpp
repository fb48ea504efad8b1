// Start-up and shut-down of the engine's singletons, and screenshots on a headless GL context.
#include "EngineSetup.h"

#include <memory>
#include <unistd.h>
#include <vector>

#include "engine/audio/JournalAudioBackend.h"
#ifdef __EMSCRIPTEN__
#include "web/WebAudioBackend.h"
#else
#include "engine/audio/MixerAudioBackend.h"
#endif
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/Director.h"

namespace gemwall::host {
namespace {

// The backends the hosts install; kept here so that they outlive every frame that uses them.
struct Backends {
    engine::NullBackend null;                      ///< draws nothing (logic runs)
    std::unique_ptr<engine::HeadlessGLContext> gl; ///< created on the first screenshot
    // Declared after gl so that it is destroyed before the context it renders into, as members go
    // in reverse order.
    std::unique_ptr<engine::GLES2Backend> gles;    ///< renders into the headless context
};

Backends& backends() {
    static Backends b;
    return b;
}

bool isDirectory(const std::string& path) {
    // The added "/." resolves only when the path is a folder, so a plain file of that name does
    // not pass.
    return access((path + "/.").c_str(), F_OK) == 0;
}

} // namespace

std::string defaultAssetRoot(const char* argv0) {
    char exe[4096];
    // readlink adds no closing zero, so the string is built from the returned length. When the
    // link cannot be read, the path falls back to argv0.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
    const size_t slash = path.rfind('/');
    // For "/opt/gem/bin/gemwall" this is "/opt/gem/bin", and "/opt/gem/bin/../assets" is tried
    // before "/opt/gem/bin/assets". A path without a slash means the current folder.
    const std::string bin = slash == std::string::npos ? "." : path.substr(0, slash);
    for (const std::string& candidate : {bin + "/../assets", bin + "/assets"}) {
        if (isDirectory(candidate)) {
            char resolved[4096];
            // The resolved path is preferred, but a folder that exists is still returned as found
            // when realpath fails.
            return realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
        }
    }
    return "";
}

// Points the file lookup at the assets, opens the store if one is named, installs the audio and
// host backends for the mode, and leaves the director on the null renderer in both modes. Drawing
// for real needs another backend set afterwards.
void setupEngine(const EngineSetup& setup) {
    engine::FileUtils::getInstance().setAssetRoots({setup.assetRoot});
    engine::FileUtils::getInstance().setSearchPaths({"iphone"});
    if (!setup.storePath.empty()) {
        engine::UserDefault::getInstance().open(setup.storePath);
    }
    if (setup.headless) {
        engine::SimpleAudio::getInstance().setBackend(std::make_unique<engine::JournalAudioBackend>());
        engine::HostBridge::getInstance().setBackend(std::make_unique<engine::JournalHost>());
    } else {
#ifdef __EMSCRIPTEN__
        engine::SimpleAudio::getInstance().setBackend(std::make_unique<engine::WebAudioBackend>());
#else
        engine::SimpleAudio::getInstance().setBackend(std::make_unique<engine::MixerAudioBackend>());
#endif
        auto desktop = std::make_unique<engine::DesktopHost>();
        // A request to exit made through the host bridge ends the director instead of stopping the
        // process on the spot.
        desktop->setOnExit([] { engine::Director::getInstance().end(); });
        engine::HostBridge::getInstance().setBackend(std::move(desktop));
    }
    // The same 960 x 640 as the headless context in renderScreenshot; change both together, or a
    // screenshot no longer matches the frame.
    engine::Director::getInstance().setFrameSize(engine::Size(960, 640));
    engine::Director::getInstance().setRenderBackend(&backends().null);
}

void shutdownEngine() {
    auto& director = engine::Director::getInstance();
    // The director lets go of its renderer first, since the backends it may point to are destroyed
    // below.
    director.setRenderBackend(nullptr);
    director.reset();
    engine::UserDefault::getInstance().close();
    engine::SimpleAudio::getInstance().end();
    // The renderer goes before the context, because its GL objects belong to that context.
    backends().gles.reset();
    backends().gl.reset();
}

bool renderScreenshot(const std::string& file, std::string* error) {
    Backends& b = backends();
    // The context is made once and kept for later screenshots. A failed create clears gl again, so
    // the next call starts afresh, and a gl that is set here means that gles is set too.
    if (!b.gl) {
        b.gl = std::make_unique<engine::HeadlessGLContext>();
        if (!b.gl->create(960, 640)) {
            b.gl.reset();
            *error = "no headless GL context (EGL surfaceless) on this machine";
            return false;
        }
        b.gles = std::make_unique<engine::GLES2Backend>();
        b.gles->setViewport(960, 640);
    }
    b.gl->makeCurrent();
    auto& director = engine::Director::getInstance();
    director.setRenderBackend(b.gles.get());
    director.drawScene();
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    const bool read = b.gles->readPixels(rgba, width, height);
    // The null renderer goes back in before the result is checked, so a failed read does not leave
    // the director drawing into the headless context.
    director.setRenderBackend(&b.null);
    if (!read) {
        *error = "could not read the rendered pixels";
        return false;
    }
    if (!engine::savePng(file, rgba, width, height)) {
        *error = "could not write '" + file + "'";
        return false;
    }
    return true;
}

} // namespace gemwall::host
