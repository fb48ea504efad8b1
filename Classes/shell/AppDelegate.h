// The application delegate: the game's launch, background and foreground handlers, and the display set-up.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Application.h"

// A size of the device screen and the asset folder made for it.
struct ResourceProfile {
    engine::Size size;     ///< screen size the assets were made for, pixels
    const char* directory; ///< asset sub-folder, at most 99 characters
};

// The display set-up, fixed at build time.
struct DisplayConstants {
    static constexpr float kDesignWidth = 960;         ///< design resolution, points (landscape)
    static constexpr float kDesignHeight = 640;        ///< design resolution, points
    static constexpr double kFrameInterval = 1.0 / 60; ///< seconds a frame
    static const ResourceProfile kProfile1;            ///< screens up to 640 pixels high
    static const ResourceProfile kProfile2;            ///< taller screens
};

// The search folder and content scale chosen for a screen of frameSize pixels.
struct ResourceChoice {
    std::string directory; ///< asset sub-folder tried first
    float scale = 1;       ///< content scale factor
};
// Profile 2 when the screen is taller than profile 1, else profile 1; the scale is the smaller of the
// profile's height and width over the design's.
ResourceChoice chooseResources(const engine::Size& frameSize);

class AppDelegate : public engine::Application {
public:
    // Posted through the notification centre when the game goes to the background, before anything stops,
    // so that a running fight can open its pause popup.
    static constexpr const char* kEnterBackgroundNotification = "gemwall.enterBackground";
    // The line over the first screen that says the progress cannot be saved now.
    static constexpr int kTagStoreNotice = 9001;
    static constexpr int kStoreNoticeZOrder = 100000;

    // Sets up the display and the search path, starts the host's banner, loads the configuration and runs the
    // welcome screen. Always true.
    bool onLaunched() override;
    // Tells the screens (a fight pauses itself), stops the frame loop, saves the player's progress and pauses
    // the music when it is switched on.
    void onEnterBackground() override;
    // Restarts the frame loop and resumes the music when it is switched on.
    void onEnterForeground() override;

private:
    // Shows the store's cannot-save notice, once, over the running scene.
    static void showStoreNotice();
};

// A new application object for a fresh run of the game (the host owns it). The shell's singletons left by an
// earlier run in this process are dropped first, so that the new run reads the store again as a new process
// would.
engine::Application* makeGameApplication();
