// The exit dialog of the welcome screen: leave the game, cancel, the promotion picture and more games.
#pragma once

#include "engine/scene/Layer.h"

class LayerWelcome;

// Laid out for an 800 by 480 box; the welcome screen scales it over the window and slides it in and out.
class LayerExitGame : public engine::Layer {
public:
    static LayerExitGame* create();
    bool init() override;

    void exitFun();       ///< exit: asks the host to quit and ends the director
    void cancelFun();     ///< cancel: the welcome screen closes the dialog
    void gotomarketFun(); ///< the promotion picture: the welcome screen opens the game's more-games panel
    void moreFun();       ///< more: the welcome screen opens the more-games panel

    // Exit was pressed; the game is ending.
    bool isExiting() const { return m_bExiting; }

private:
    // The welcome screen that opened the dialog (its parent), or null.
    LayerWelcome* owner() const;
    // Has the welcome screen open its more-games panel unless one is open already.
    void openMoreGames();

    bool m_bExiting = false; ///< exit was pressed
};
