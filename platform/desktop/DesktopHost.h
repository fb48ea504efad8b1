// The windowed desktop host: an SDL2 window with a GLES2 context, real audio and the user's store.
#pragma once

#include <string>
#include <vector>

namespace gemwall::host {

struct DesktopOptions {
    std::string assetRoot;          ///< folder of the generated assets
    std::string storePath;          ///< "" uses the user's data folder
    std::vector<std::string> scene; ///< start scene and its arguments; empty runs the game from launch
    long long quitAfterFrames = -1; ///< close by itself after this many game ticks (smoke tests); -1 never
    bool stretch = false;           ///< stretch the design area over the window (the phone's policy)
    bool unpaced = false;       ///< benchmarks: no vsync and no limiter, one game tick per presented frame
    std::string recordPath;     ///< "" records nothing; else the game is written there as a script
    std::string frameTimesPath; ///< "" records nothing; else one line a presented frame (FrameTimes.h)
};

// Whether a display is named (DISPLAY or WAYLAND_DISPLAY). runDesktop then opens the window there, waiting a
// few seconds for a server that is slow to answer, and refuses a video driver that is not a real display (an
// SDL fallback such as "offscreen"), with an error and exit status 1.
bool hasDisplay();
// Runs the game in a window until it is closed; returns the exit status.
int runDesktop(const DesktopOptions& options);

} // namespace gemwall::host
