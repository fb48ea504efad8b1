// The application: the game's entry points that the host calls at launch and around the background.
#pragma once

namespace engine {

// The game derives one application object; the host constructs it, then calls onLaunched once.
class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The one constructed (the latest, if several were), or null.
    static Application* getInstance();

    // Called once when the host has started; returns false when the game cannot run.
    virtual bool onLaunched() = 0;
    // Called when the application goes to the background.
    virtual void onEnterBackground() = 0;
    // Called when the application comes back to the foreground.
    virtual void onEnterForeground() = 0;
};

} // namespace engine
