// StoreLayer: the shop popup: the offers of the shop table in a scrolling grid, the gold held, buying props
// with gold, the close button and the way to the free-gold popup. Shown over the hub or over a fight.
#pragma once

#include <vector>

#include "datapool/ConfigStore.h"
#include "engine/render/LabelAtlas.h"
#include "ui/layer/BaseLayer.h"
#include "ui/layer/store/GridView.h"
#include "ui/layer/store/StoreTableViewCell.h"

// The hub's side of the shop.
class StoreLayerDelegate {
public:
    // The shop was closed and has removed itself.
    virtual void OnStoreCancelClick() = 0;
    // The shop removed itself to make way for the free-gold popup.
    virtual void onFreeStoreClick() = 0;
    virtual ~StoreLayerDelegate() = default;
};

// The fight's side of the shop.
class storeLayerDelegateWithFight {
public:
    // The shop was closed and has removed itself.
    virtual void onStoreCancelCkickWithFight() = 0;
    // The shop removed itself to make way for the free-gold popup.
    virtual void onStoreForFreeChlick() = 0;
    virtual ~storeLayerDelegateWithFight() = default;
};

class StoreLayer : public BaseLayer, public StoreTableViewDelegate, public GridViewDelegate {
public:
    static constexpr int kGridTouchPriority = -3; ///< the grid scrolls ahead of the popup's blocker
    static constexpr int kCellsPerRow = 2;
    static constexpr const char* kClickSound = "buttonClink.mp3";

    static StoreLayer* create();
    bool init() override;

    // Buys one unit of `propId` when the gold covers its price: gold shown and stored, count raised, saved.
    void OnBuyItemChick(int propId) override;
    // The close button: removes the popup, then tells the owners.
    void onCloseButton();
    // The free-gold button: removes the popup, then asks the owner of this kind for the free-gold popup.
    void onFreeGoldButton();
    // The back key closes the popup over the hub, as its close button does; over a fight it does nothing.
    void keyBackClicked() override;

    // ---- GridViewDelegate ----
    unsigned numberOfCellsInGridView(GridView* grid) override;
    unsigned numberOfGridCellsInTableCell(GridView* grid) override;
    engine::Size cellSizeForGrid(GridView* grid) override;
    GridViewCell* gridCellAtIndex(GridView* grid, unsigned index) override;

    GridView* getGridView() const { return m_pGridView; }
    engine::LabelAtlas* getGoldLabel() const { return m_pGoldLabel; }
    const std::vector<const ConfigStoreItem*>& getStoreItems() const { return m_vStoreItems; }

    std::vector<const ConfigStoreItem*> m_vStoreItems;       ///< every shop row, id order
    StoreLayerDelegate* m_pDelegate = nullptr;               ///< the hub, when it owns the popup
    storeLayerDelegateWithFight* m_pFightDelegate = nullptr; ///< the fight, when it owns the popup
    engine::LabelAtlas* m_pGoldLabel = nullptr;              ///< the gold held
    bool m_bInFight = false;                                 ///< shown over a fight

private:
    // Marks the popup closed; false when it was closed already (a second tap in the same frame).
    bool close();

    GridView* m_pGridView = nullptr; ///< the offers, child
    bool m_bClosed = false;          ///< the popup removed itself
};
