// WallHpLayer: the wall's hit-point bar inside the top bar, with its flash on healing;
// WallHpLayerDelegate, through which it reports to the top bar.
#pragma once

#include "engine/action/Actions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

// Receiver of the bar's changes (the top bar).
class WallHpLayerDelegate {
public:
    // The bar took a change; hp is the hit points it shows now.
    virtual void onWallhpCHange(float hp) = 0;
    virtual ~WallHpLayerDelegate() = default;
};

class WallHpLayer : public engine::Layer {
public:
    static constexpr const char* kFlashFramePattern = "WallHpflash%d.png"; ///< flash frames 1-4
    static constexpr int kFlashFrameCount = 4;                             ///< frames of one flash
    static constexpr float kFlashFrameDelay = 0.25f / 4;                   ///< seconds per flash frame
    static constexpr unsigned kFlashPlays = 2;                             ///< the flash plays twice

    // A bar showing hp of maxHp hit points (full at creation, whatever hp is). Null on failure.
    static WallHpLayer* create(int hp, int maxHp);
    using engine::Layer::init;
    bool init(int hp, int maxHp);

    // The hit points fell by delta (a negative delta is healing and flashes the bar); the bar follows at once
    // and the delegate learns the hit points shown.
    void WallHpChange(int delta);
    // The healing flash: the four flash frames twice, then the flashing sprite is removed (hpPlusCallback).
    engine::FiniteTimeAction* getHpPlusAnimateAction();
    // End of the flash: takes the flashing sprite out of the tree.
    void hpPlusCallback(engine::Node* node);

    float getShownHp() const { return m_fHp; }
    float getMaxHp() const { return m_fMaxHp; }
    float getPercentage() const; // the bar's fill, 0-100
    engine::ProgressTimer* getHpBar() const { return m_pHpBar; }
    // Flash sprites still on the layer.
    int getFlashCount() const { return m_nFlashCount; }

    WallHpLayerDelegate* m_pDelegate = nullptr; ///< the top bar; not owned, may be null

private:
    engine::ProgressTimer* m_pHpBar =
        nullptr;           ///< the bar (child of the background), null without its picture
    float m_fHp = 0;       ///< hit points shown
    float m_fMaxHp = 0;    ///< hit points of a full bar
    int m_nFlashCount = 0; ///< flashes running
};
