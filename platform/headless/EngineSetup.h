// Start-up and shut-down of the engine's singletons for the desktop and headless hosts.
#pragma once

#include <string>

namespace gemwall::host {

struct EngineSetup {
    std::string assetRoot; ///< folder of the generated assets
    std::string storePath; ///< key-value store file ("" keeps it in memory)
    bool headless = true;  ///< journal audio and host, null renderer
};

// The asset root next to the executable (<bin>/../assets), or "" when it cannot be found.
std::string defaultAssetRoot(const char* argv0);

void setupEngine(const EngineSetup& setup);
void shutdownEngine();

// Renders the running scene through the GLES2 backend on a headless EGL context and writes a PNG.
bool renderScreenshot(const std::string& file, std::string* error);

} // namespace gemwall::host
