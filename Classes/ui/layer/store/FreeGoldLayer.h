// FreeGoldLayer: the free-gold popup with its two offer buttons (no effect in this build), its close button
// and the way back to the shop. Shown over the hub or over a fight.
#pragma once

#include "engine/render/Sprite.h"
#include "ui/layer/BaseLayer.h"

// The hub's side of the free-gold popup.
class ToMainSceneDelegate {
public:
    // The popup removed itself to make way for the shop.
    virtual void onFreeLayerToStoreLayer() = 0;
    // The popup was closed and has removed itself.
    virtual void onFreeGoldLayerCancel() = 0;
    virtual ~ToMainSceneDelegate() = default;
};

// The fight's side of the free-gold popup.
class ToFightSceneDelegate {
public:
    // The popup removed itself to make way for the shop.
    virtual void onFreeLayerToStoreLayer() = 0;
    // The popup was closed, has removed itself and resumed the director.
    virtual void onFreeGoldLayerCancel() = 0;
    virtual ~ToFightSceneDelegate() = default;
};

class FreeGoldLayer : public BaseLayer {
public:
    static FreeGoldLayer* create();
    bool init() override;

    // The close button: removes the popup, resumes the director, tells the owner of this kind.
    void onCloseButton();
    // The shop button: removes the popup and asks the owner of this kind for the shop.
    void onStoreButton();
    // The back key closes the popup over the hub, as its close button does; over a fight it does nothing.
    void keyBackClicked() override;

    engine::Node* m_pBackground = nullptr;            ///< "freeGoldBG.png" (an empty node without it)
    bool m_bInFight = false;                          ///< shown over a fight
    ToFightSceneDelegate* m_pFightDelegate = nullptr; ///< the fight, when it owns the popup
    ToMainSceneDelegate* m_pDelegate = nullptr;       ///< the hub, when it owns the popup

private:
    bool close();
    bool m_bClosed = false; ///< the popup removed itself
};
