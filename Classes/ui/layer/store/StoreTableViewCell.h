// One offer of the shop: StoreChildSprite draws it (picture, price, count held, buy button) and
// StoreTableViewCell is the grid cell that holds it and passes its purchases on to the shop.
#pragma once

#include <string>

#include "engine/render/LabelTTF.h"
#include "ui/layer/store/GridView.h"

// Told of a tap on an offer's buy button that the gold can pay (the cell).
class StoreChildSpriteDelegate {
public:
    // The buy button of offer `propId` was pressed with enough gold.
    virtual void OnBuyItemChick(int propId) = 0;
    virtual ~StoreChildSpriteDelegate() = default;
};

// Told of a purchase asked for in a cell (the shop).
class StoreTableViewDelegate {
public:
    // A cell's buy button of offer `propId` was pressed with enough gold.
    virtual void OnBuyItemChick(int propId) = 0;
    virtual ~StoreTableViewDelegate() = default;
};

class StoreChildSprite : public engine::Node {
public:
    static constexpr const char* kMushroomTexture = "prop_mushroom.png";

    // An autoreleased offer showing `priceText`, the picture `texture` and the count held of `propId`; null
    // on failure. (numText is kept; the count label shows what the player holds.)
    static StoreChildSprite* create(const char* priceText, const char* numText, const std::string& texture,
                                    unsigned propId);
    bool init() override;

    // The buy button: a known prop the gold can pay shows one more held and tells the delegate.
    void onBuy(engine::Ref* sender);
    engine::LabelTTF* getNumLabel() const { return m_pNumLabel; }
    engine::Node* getBackground() const { return m_pBackground; }
    bool hasMushroomEffect() const { return m_bMushroom; }

    std::string m_strPriceText;                      ///< the price as shown
    std::string m_strNumText;                        ///< the offer's unit count as text (not shown)
    std::string m_strTexture;                        ///< sprite frame of the prop's picture
    unsigned m_nPropId = 0;                          ///< the offer, equal to the prop sold
    StoreChildSpriteDelegate* m_pDelegate = nullptr; ///< the cell; not owned
    engine::LabelTTF* m_pNumLabel = nullptr;         ///< the count held

private:
    // The prop's name and the line that says what it does, from the prop table.
    void addDescription();

    engine::Node* m_pBackground = nullptr; ///< "cellBackGround.png" (an empty node without it)
    bool m_bMushroom = false;              ///< the hypercube sparkles were added
};

class StoreTableViewCell : public GridViewCell, public StoreChildSpriteDelegate {
public:
    static StoreTableViewCell* create(const char* priceText, const char* numText, const std::string& texture,
                                      unsigned propId);
    void OnBuyItemChick(int propId) override;
    StoreChildSprite* getChildSprite() const { return m_pChild; }

    StoreTableViewDelegate* m_pDelegate = nullptr; ///< the shop; not owned

private:
    StoreChildSprite* m_pChild = nullptr; ///< the offer drawn, child
};
