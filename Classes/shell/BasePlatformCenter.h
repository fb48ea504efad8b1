// BasePlatformCenter: the platform centre that opens the first scene, with account hooks for stores that
// have accounts.
#pragma once

class BasePlatformCenter {
public:
    virtual ~BasePlatformCenter() = default;
    // Called at launch to run the first scene of the game.
    virtual void goLoginScene() = 0;
    // Called to open the store's user centre; nothing here.
    virtual void goUserCenter() {}
    // Called to log the player in; nothing here.
    virtual void login() {}
    // Called to log the player out; nothing here.
    virtual void logout() {}
    // Whether the player is logged in; always true without accounts.
    virtual bool isLogined() { return true; }
};
