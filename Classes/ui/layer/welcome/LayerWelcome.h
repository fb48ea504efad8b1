// The welcome screen: title, idle monsters and leaves; play, help, more games, the music and sound switches;
// the back key's exit dialog.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "ui/layer/fight/MoreGamesPanel.h"

class LayerExitGame;

class LayerWelcome : public engine::Layer, public MoreGamesPanelDelegate {
public:
    static constexpr int kExitGameDepth = 10000;
    static constexpr int kMoreGamesDepth = 100000;
    static constexpr int kMoreGamesSource = 1; ///< the more-games panel opened from the welcome screen
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr int kTagSlide = 78; ///< the running slide of the exit dialog or the panel

    // The welcome scene (named "welcome") holding a new welcome layer, or null.
    static engine::Scene* scene();
    static LayerWelcome* create();
    bool init() override;
    // Shows the switch buttons that match the stored switches, starts the title music and shows the banner.
    void onEnter() override;

    // Button handlers.
    void startFun(); ///< play: to the theme selection
    void helpFun();  ///< help: to the help screen
    void moreFun();  ///< more games: slides the panel in, or out when it is open
    void rateFun();  ///< only the click sound
    void musicOn();  ///< the button shown while music is on: switches it off
    void musicOff(); ///< the button shown while music is off: switches it on
    void soundOn();  ///< the button shown while effects are on: switches them off
    void soundOff(); ///< the button shown while effects are off: switches them on
    // The back key: closes the more-games panel, else opens the exit dialog, or closes it when it is open.
    void keyBackClicked() override;
    // Slides the exit dialog out; it is removed when it is out of sight.
    void closeExitGame();
    // Slides the more-games panel out; it is removed when it is out of sight.
    void closeShowMoreGames();

    void onMoreGamesPanelTapped() override;

    // The exit dialog while it is a child (sliding in, shown or sliding out), else null.
    LayerExitGame* getExitGame() const { return m_pExitGame; }
    // The more-games panel while it is a child, else null.
    MoreGamesPanel* getMoreGames() const { return m_pMoreGames; }
    // A scene change was asked for; the screen takes no further input.
    bool isLeaving() const { return m_bLeaving; }

private:
    // End of the exit dialog's slide out.
    void removeExitGame();
    // End of the panel's slide out.
    void removeShowMoreGames();
    // Shows one switch of a pair and hides the other.
    static void showSwitch(engine::Menu* shown, engine::Menu* hidden);
    // Asks once for a fade to the scene; false when a scene change was asked already or the scene is null.
    bool leaveFor(engine::Scene* scene);

    engine::Menu* m_pMusicOnMenu = nullptr;  ///< music-on button (child)
    engine::Menu* m_pMusicOffMenu = nullptr; ///< music-off button (child)
    engine::Menu* m_pSoundOnMenu = nullptr;  ///< sound-on button (child)
    engine::Menu* m_pSoundOffMenu = nullptr; ///< sound-off button (child)
    engine::Size m_visibleSize;              ///< the visible area
    engine::Vec2 m_origin;                   ///< its lower-left corner
    engine::Vec2 m_centre;                   ///< its centre
    LayerExitGame* m_pExitGame = nullptr;    ///< the exit dialog while it is a child, else null
    MoreGamesPanel* m_pMoreGames = nullptr;  ///< the more-games panel while it is a child, else null
    bool m_bExitClosing = false;             ///< the exit dialog is sliding out
    bool m_bPanelClosing = false;            ///< the panel is sliding out
    bool m_bLeaving = false;                 ///< a scene change was asked for
};
