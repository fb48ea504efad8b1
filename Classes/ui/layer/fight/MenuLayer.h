// The pause popup: resume, restart, menu, and the music and sound switches.
#pragma once

#include "engine/ui/Menu.h"
#include "ui/layer/BaseLayer.h"
#include "ui/sprite/Button.h"

// Receives the pause popup's choices (the fight scene).
class MenuLayerDelegate {
public:
    // Resume was pressed (the engine runs again): remove the popup.
    virtual void onMenuLayerResumeGame() = 0;
    // Restart was pressed (the engine runs again): play the copy again.
    virtual void onMenuLayerRestartGame() = 0;
    // Leave the fight (no button of the popup asks for it).
    virtual void onMenuLayerExitGame() = 0;
    // Show the help picture (no button of the popup asks for it).
    virtual void onHelpMenuButtonClick() = 0;
    // Open the shop (no button of the popup asks for it).
    virtual void onStoreButtonClick() = 0;
    virtual ~MenuLayerDelegate() = default;
};

class MenuLayer : public BaseLayer, public ButtonDelegate {
public:
    static constexpr int kButtonZOrder = 115;
    static constexpr int kSwitchZOrder = 13;
    static constexpr const char* kBattleMusic = "sounds/gameplaysnd.mp3";

    // An autoreleased pause popup, or null.
    static MenuLayer* create();
    bool init() override;
    // Shows one switch of each pair, by the settings manager's switches.
    void onEnter() override;

    // Resume: the engine runs again and the fight scene removes the popup.
    void resumeFun();
    // Restart: the engine runs again and the fight scene restarts the copy.
    void restartFun();
    // Menu: the engine runs again and the welcome screen comes.
    void menuFun();
    // The music-on switch (shown while the music is on): music off.
    void musicOn();
    // The music-off switch: music on, the battle music starts.
    void musicOff();
    // The sound-on switch: sound effects off.
    void soundOn();
    // The sound-off switch: sound effects on.
    void soundOff();

    engine::Menu* getMusicOnMenu() const { return m_pMusicOnMenu; }
    engine::Menu* getMusicOffMenu() const { return m_pMusicOffMenu; }
    engine::Menu* getSoundOnMenu() const { return m_pSoundOnMenu; }
    engine::Menu* getSoundOffMenu() const { return m_pSoundOffMenu; }
    // Resume, restart or menu has acted: the popup takes no further choice.
    bool hasChosen() const { return m_bChosen; }

    MenuLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned

private:
    bool choose();
    void showSwitches();

    engine::Menu* m_pMusicOnMenu = nullptr;  ///< the music-on switch (shown while the music plays); child
    engine::Menu* m_pMusicOffMenu = nullptr; ///< the music-off switch (shown while the music is off); child
    engine::Menu* m_pSoundOnMenu = nullptr;  ///< the sound-on switch; child
    engine::Menu* m_pSoundOffMenu = nullptr; ///< the sound-off switch; child
    engine::Sprite* m_pBackground = nullptr; ///< the popup's picture; child
    bool m_bChosen = false;                  ///< resume, restart or menu has acted
};
