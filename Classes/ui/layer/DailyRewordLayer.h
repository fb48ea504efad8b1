// DailyRewordLayer: the popup that offers the daily reward's gold when the hub opens on a new day: take it,
// or leave it for the next time the hub opens.
#pragma once

#include "ui/layer/BaseLayer.h"

// Grants the daily reward (the hub).
class DailyRewordLayerDelegate {
public:
    // The player took the reward.
    virtual void onDailyRewordButtonClick() = 0;
    // The popup is gone (taken or declined); the screen below may take taps again.
    virtual void onDailyRewordClosed() {}
    virtual ~DailyRewordLayerDelegate() = default;
};

class DailyRewordLayer : public BaseLayer {
public:
    // The popup offering `gold`: an autoreleased layer, or null.
    static DailyRewordLayer* create(int gold);
    using BaseLayer::init;
    bool init(int gold);

    // Take: the delegate grants the reward, the popup removes itself.
    void onTakeButton();
    // Later: the popup removes itself; the reward stays on offer.
    void onLaterButton();
    // The back key is "later".
    void keyBackClicked() override;
    int getGold() const { return m_nGold; }

    DailyRewordLayerDelegate* m_pDelegate = nullptr; ///< the hub; not owned

private:
    bool close();

    int m_nGold = 0;        ///< the gold offered
    bool m_bClosed = false; ///< taken or declined already
};
