// TopLayer: the strip along the top of the battle screen (gold, wave of waves, score caption, the wall's
// hit-point bar, the pause button) and the fight clock; TopLayerDelegate, through which it reports.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/QelNumber.h"
#include "ui/layer/fight/WallHpLayer.h"
#include "ui/sprite/Button.h"

// Receiver of the top bar's events (the fight scene).
class TopLayerDelegate {
public:
    // The pause button was pressed while the game ran.
    virtual void onMenuButtonClick() = 0;
    // A help button was pressed (the bar itself shows none, so it never sends this).
    virtual void onHelpMenuButtonClick() = 0;
    // The hit-point bar took a change; hp is the hit points it shows now.
    virtual void onWallHpChange(float hp) = 0;
    virtual ~TopLayerDelegate() = default;
};

class TopLayer : public engine::Layer, public ButtonDelegate, public WallHpLayerDelegate {
public:
    static constexpr const char* kGoldKey = "user_gold"; ///< store key of the player's gold
    static constexpr float kClockInterval = 1.0f;        ///< seconds between two ticks of the fight clock

    // The bar for a wall of hp hit points and a copy of waveCount waves (negative values are taken as 0).
    // Null on failure.
    static TopLayer* create(int hp, int waveCount, bool infinite);
    using engine::Layer::init;
    bool init(int hp, int waveCount, bool infinite);

    // The gold display counts up (or jumps down) to the value; a negative value is shown as 0.
    void setUserGold(int gold);
    // Shows the wave number at once; from wave 10 on the number sits further left for its two digits. The
    // count is not used: the number of waves stays as built.
    void setWave(int wave, int count);
    // The wall's hit points went from oldHp to newHp: the bar takes the fall oldHp - newHp.
    void setHp(int oldHp, int newHp, int maxHp);
    // Stops the fight clock (the copy was won).
    void stopUpdate();
    void onWallhpCHange(float hp) override;
    // The pause button's handler: tells the delegate and shows the banner, unless the game is paused already
    // or nobody listens.
    void pausefun();
    // The fight clock: adds the time the engine reports (every 1.0 s, never while the engine is paused).
    void update(float dt) override;

    float getElapsedTime() const { return m_fElapsedTime; }
    int getGold() const;      // the gold the display counts toward
    int getShownGold() const; // the gold drawn now
    int getWave() const;      // the wave number shown
    int getWaveCount() const { return m_nWaveCount; }
    bool isInfinite() const { return m_bInfinite; }
    bool isClockRunning() const;
    WallHpLayer* getWallHpLayer() const { return m_pWallHpLayer; }
    QelNumber* getWaveNumber() const { return m_pWaveNumber; }
    engine::MenuItem* getPauseItem() const { return m_pPauseItem; }

    TopLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned, may be null

private:
    // The pause item's call-back.
    void onPauseItem(engine::Ref* sender);

    QelNumber* m_pGoldNumber = nullptr;       ///< the player's gold (child)
    QelNumber* m_pWaveNumber = nullptr;       ///< the current wave (child)
    QelNumber* m_pWaveCountNumber = nullptr;  ///< the number of waves of the copy (child)
    WallHpLayer* m_pWallHpLayer = nullptr;    ///< the hit-point bar (child of the bar sprite)
    engine::MenuItem* m_pPauseItem = nullptr; ///< the pause button, null without its picture
    int m_nHp = 0;                            ///< the wall's starting hit points
    int m_nWaveCount = 0;                     ///< the copy's number of waves
    float m_fElapsedTime = 0;                 ///< seconds counted since the bar was built
    bool m_bInfinite = false;                 ///< the copy is endless (carried; nothing reads it)
};
