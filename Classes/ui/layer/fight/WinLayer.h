// The win popup: the stars of a won copy, its level and score, and menu, retry and next.
#pragma once

#include <string>

#include "ui/layer/BaseLayer.h"
#include "ui/sprite/Button.h"

// Receives the win popup's choices (the fight scene).
class WinLayerDelegate {
public:
    // Next was pressed and a next level exists: play it.
    virtual void onNextCopyClick() = 0;
    // Retry was pressed: play the copy again.
    virtual void onRestartCopyClick() = 0;
    // Leave the fight (no button of the popup asks for it).
    virtual void onExitCopyClick() = 0;
    virtual ~WinLayerDelegate() = default;
};

class WinLayer : public BaseLayer, public ButtonDelegate {
public:
    static constexpr int kButtonZOrder = 300;
    static constexpr int kStarZOrder = 600;
    static constexpr int kTagFirstStar = 601;  ///< stars carry tags 601, 602, 603 in order
    static constexpr int kTagFirstSlot = 611;  ///< the empty places of the three stars: 611, 612, 613
    static constexpr int kTagMissedLine = 620; ///< the line on the first star missed
    static constexpr float kStarStartScale = 10;
    static constexpr float kStarFadeSeconds = 0.1f;
    static constexpr float kStarShrinkSeconds = 0.5f;
    static constexpr const char* kStarSound = "sounds/ydstarsnd.mp3";

    // The popup of a win with `stars` (1 to 3), the fight's whole score and the copy's "infinite" value: an
    // autoreleased popup, or null. Stores the level's stars and unlocks the next level.
    static WinLayer* create(unsigned int stars, unsigned int score, int infinite);
    bool initWithScore(unsigned int stars, unsigned int score, int infinite);
    // The popup of an endless fight whose wall fell: no level, so no stars are stored and no level unlocked;
    // it shows the waves survived and the best so far, and its next button returns to the hub (the
    // delegate's exit). An autoreleased popup, or null.
    static WinLayer* createEndless(unsigned int score, int wavesSurvived, int bestWaves);

    // Menu: back to the welcome screen, in the theme of the level after this one.
    void menuFun();
    // Retry: the fight scene plays the copy again.
    void retryFun();
    // Next: the next level (or, after the last one, the welcome screen at level 1).
    void nextlevelFun();
    // Each star's sound, as it lands.
    void playStarSound1();
    void playStarSound2();
    void playStarSound3();

    // Shows which limit the first missing star failed (a text of the goals); nothing for "".
    void showMissedStar(const std::string& line);
    // The line shown on a missing star; "" when none.
    std::string getMissedLine() const;

    // The star sprite k (0 to 2), or null when the win has fewer stars.
    engine::Node* getStar(int index) const { return getChildByTag(kTagFirstStar + index); }
    unsigned int getStarNum() const { return m_nStarNum; }
    unsigned int getScore() const { return m_nGold; }
    bool isEndless() const { return m_bEndless; }
    int getWavesSurvived() const { return m_nWaves; }
    int getBestWaves() const { return m_nBestWaves; }
    // A button was pressed already: the popup takes no further choice.
    bool hasChosen() const { return m_bChosen; }

    WinLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned

private:
    // Marks the popup's one choice; false when a choice was made already (a second press in the same frame).
    bool choose();
    void addStars();
    void addEndlessLines();
    void storeProgress();

    unsigned int m_nStarNum = 0; ///< stars won, 1 to 3
    unsigned int m_nGold = 0;    ///< the score of the fight, as a whole number
    int m_bInfinite = 0;         ///< the copy's "infinite" value
    bool m_bChosen = false;      ///< menu, retry or next has acted
    bool m_bEndless = false;     ///< the popup of an endless fight (no level)
    int m_nWaves = 0;            ///< endless: waves survived
    int m_nBestWaves = 0;        ///< endless: the best so far, this fight included
};
