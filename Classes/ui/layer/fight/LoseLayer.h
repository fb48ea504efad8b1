// The loss popup: the lost copy's level and score, and menu, retry and the more-games panel.
#pragma once

#include "ui/layer/BaseLayer.h"
#include "ui/layer/fight/MoreGamesPanel.h"
#include "ui/sprite/Button.h"

// Receives the loss popup's choices (the fight scene).
class LoseLayerDelegate {
public:
    // Retry was pressed: play the copy again.
    virtual void onLoseLayerRestartCopy() = 0;
    // Leave the fight (no button of the popup asks for it).
    virtual void onLoseLyaerExitCopy() = 0;
    virtual ~LoseLayerDelegate() = default;
};

class LoseLayer : public BaseLayer, public ButtonDelegate, public MoreGamesPanelDelegate {
public:
    static constexpr int kButtonZOrder = 300;
    static constexpr int kPanelZOrder = 100000;
    static constexpr int kPanelSource = 3; ///< the more-games panel opened from the loss popup
    static constexpr float kPanelSlideSeconds = 0.5f;
    static constexpr int kTagPanelSlide = 77; ///< the panel's running slide

    // The popup of a lost fight with its score: an autoreleased popup, or null. The score line shows the
    // settings manager's lost score, which the fight scene has just set.
    static LoseLayer* create(int score);
    bool init() override;

    // Menu: back to the welcome screen.
    void menuFun();
    // Retry: the fight scene plays the copy again.
    void retryFun();
    // More: slides the more-games panel in, or out when it is shown.
    void moreFun();
    // Slides the shown panel out; it is removed when it is out of sight.
    void closeShowMoreGames();

    // The panel is tapped: it slides out.
    void onMoreGamesPanelTapped() override;

    // The panel while it is shown (sliding in, shown or sliding out), else null.
    MoreGamesPanel* getMoreGamesPanel() const { return m_pMoreGames; }
    int getScore() const { return m_nScore; }
    bool hasChosen() const { return m_bChosen; }

    LoseLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned

private:
    // End of the slide out: the panel leaves and is forgotten.
    void removeShowMoreGames();
    bool choose();

    MoreGamesPanel* m_pMoreGames = nullptr; ///< the more-games panel while it is shown (child), else null
    int m_nScore = 0;                       ///< the score of the fight (creation argument)
    bool m_bPanelClosing = false;           ///< the panel is sliding out
    bool m_bChosen = false;                 ///< menu or retry has acted
};
