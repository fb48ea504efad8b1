// GamePlatform: the process-wide owner of the platform centre that opens the first scene.
#pragma once

class BasePlatformCenter;

class GamePlatform {
public:
    // The instance; every call runs init(), which creates the platform centre on its first run only.
    static GamePlatform* getInstance();
    ~GamePlatform();
    GamePlatform(const GamePlatform&) = delete;
    GamePlatform& operator=(const GamePlatform&) = delete;

    // Creates the official platform centre, once per process.
    void init();
    // Forwards to the centre's goLoginScene(); nothing without a centre.
    void goLoginScene();

    BasePlatformCenter* m_pCenter =
        nullptr; ///< the platform centre (owned); null until the first getInstance()

private:
    GamePlatform() = default;
};
