// The shop popup: building, the grid's answers, buying, closing and the way to free gold.
#include "ui/layer/store/StoreLayer.h"

#include "datapool/DataPool.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/SoundManager.h"
#include "ui/layer/store/StoreRules.h"

namespace {

// Shows the shop's offers in a grid, sells props for gold and leads to the popup's two ways out.
// init() loads the offer rows, then creates the grid with this layer as its delegate, and the grid
// pulls its cells through gridCellAtIndex(). Each cell gets the layer as its own delegate, whose
// buying call is OnBuyItemChick(); that updates the gold label and the user data together. Closing
// and going to free gold share close(), so whichever comes first wins, and the owner is told after
// the popup has been detached.
engine::Menu* imageButton(const char* normal, const char* selected, const engine::Vec2& position,
                          engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, std::move(callback));
    if (item == nullptr) {
        return nullptr;
    }
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    return menu;
}

} // namespace

StoreLayer* StoreLayer::create() {
    return engine::createAutoreleased<StoreLayer>();
}

bool StoreLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    // Must be filled before the grid is built, because gridCellAtIndex() reads it and yields no
    // cell for an index beyond its end. The layer does not free the rows these pointers refer to.
    m_vStoreItems = DataPool::shareInstance()->m_configStore.getConfigStoreItemList();
    const engine::Size window = engine::Director::getInstance().getWinSize();
    engine::Node* main = engine::Sprite::create("StoreMain.png");
    if (main == nullptr) {
        main = engine::Node::create(); // the buttons that hang on the panel still work without its picture
    }
    main->setPosition(window.width / 2, window.height / 2);
    addChild(main);

    // The view is 360 high and a cell 180, so two table rows fit in it at a time.
    m_pGridView = GridView::create(this, engine::Size(960, 360), kGridTouchPriority);
    if (m_pGridView != nullptr) {
        m_pGridView->setDirection(kGridViewDirectionRows);
        m_pGridView->setAnchorPoint(engine::Vec2(0, 0));
        m_pGridView->setPosition(0, 100);
        addChild(m_pGridView);
        // Comes after setDirection(), so the rows are built for the final layout.
        m_pGridView->reloadData();
    }
    if (engine::Menu* ok = imageButton("okItem1.png", "okItem2.png", engine::Vec2(480, 88),
                                       [this](engine::Ref*) { onCloseButton(); })) {
        addChild(ok);
    }
    if (engine::Menu* free = imageButton("freeStore1.png", "freeStore2.png", engine::Vec2(400, 466),
                                         [this](engine::Ref*) { onFreeGoldButton(); })) {
        // Added to the panel, so its position counts from the panel's origin, while the close
        // button above is placed in the layer's coordinates.
        main->addChild(free);
    }
    if (engine::Sprite* coin = engine::Sprite::create("gold.png")) {
        coin->setAnchorPoint(engine::Vec2(0, 1));
        coin->setPosition(400, 630);
        addChild(coin);
    }
    const int gold = DataPool::shareInstance()->m_userData.getGold();
    m_pGoldLabel = engine::LabelAtlas::create(std::to_string(gold), "propNum.plist");
    if (m_pGoldLabel != nullptr) {
        m_pGoldLabel->setAnchorPoint(engine::Vec2(0, 1));
        m_pGoldLabel->setPosition(450, 625);
        addChild(m_pGoldLabel);
    }
    return true;
}

void StoreLayer::OnBuyItemChick(int propId) {
    SoundManager::shareSoundManager()->playEffect(kClickSound);
    // Rejects zero and negative ids before the casts to unsigned, which would turn -1 into a huge
    // id.
    if (propId <= 0) {
        return;
    }
    DataPool* pool = DataPool::shareInstance();
    const ConfigPropItem* prop = pool->m_configProp.getConfigPropItem(static_cast<unsigned>(propId));
    if (prop == nullptr) {
        return;
    }
    UserData& user = pool->m_userData;
    const unsigned id = static_cast<unsigned>(propId);
    const store::Purchase purchase = store::buyOne(user.getGold(), prop->price, user.getPropNum(id));
    // Neither the label nor the user data has been written yet, so a refused purchase leaves both
    // as they were.
    if (!purchase.paid) {
        return;
    }
    if (m_pGoldLabel != nullptr) {
        m_pGoldLabel->setString(std::to_string(purchase.gold));
    }
    user.setGold(purchase.gold);
    user.setPropNum(id, purchase.held);
    // Saving comes last, so the new gold and the new count are stored together; saving between the
    // two setters would record a payment without its prop.
    user.saveUserData();
}

bool StoreLayer::close() {
    // Nothing in this class clears the flag, so reopening the shop takes a new StoreLayer.
    if (m_bClosed) {
        return false;
    }
    m_bClosed = true;
    return true;
}

void StoreLayer::onCloseButton() {
    if (!close()) {
        return;
    }
    const engine::RefPtr<StoreLayer> keep(this); // the owners are told after the popup left its parent
    SoundManager::shareSoundManager()->playEffect(kClickSound);
    removeFromParent();
    // Both pointers are tried whatever m_bInFight says, so if both are set, both owners are told.
    // onFreeGoldButton() instead picks one by the flag.
    if (m_pDelegate != nullptr) {
        m_pDelegate->OnStoreCancelClick();
    }
    if (m_pFightDelegate != nullptr) {
        m_pFightDelegate->onStoreCancelCkickWithFight();
    }
}

void StoreLayer::keyBackClicked() {
    if (!m_bInFight) {
        onCloseButton();
    }
}

void StoreLayer::onFreeGoldButton() {
    if (!close()) {
        return;
    }
    // Keeps the layer alive past removeFromParent(), since the flag and the delegate pointers are
    // read after it.
    const engine::RefPtr<StoreLayer> keep(this);
    SoundManager::shareSoundManager()->playEffect(kClickSound);
    removeFromParent();
    if (m_pDelegate != nullptr && !m_bInFight) {
        m_pDelegate->onFreeStoreClick();
    } else if (m_pFightDelegate != nullptr && m_bInFight) {
        m_pFightDelegate->onStoreForFreeChlick();
    }
}

unsigned StoreLayer::numberOfCellsInGridView(GridView* /*grid*/) {
    // The count comes from the shop table, not from m_vStoreItems; should the two differ, the
    // bounds check in gridCellAtIndex() covers the surplus indices.
    return static_cast<unsigned>(DataPool::shareInstance()->m_configStore.getSize());
}

unsigned StoreLayer::numberOfGridCellsInTableCell(GridView* /*grid*/) {
    return kCellsPerRow;
}

engine::Size StoreLayer::cellSizeForGrid(GridView* /*grid*/) {
    // With kCellsPerRow at 2, the grid makes each table row 600 by 180 out of this.
    return engine::Size(300, 180);
}

GridViewCell* StoreLayer::gridCellAtIndex(GridView* /*grid*/, unsigned index) {
    if (index >= m_vStoreItems.size() || m_vStoreItems[index] == nullptr) {
        return nullptr;
    }
    DataPool* pool = DataPool::shareInstance();
    const ConfigStoreItem* offer =
        pool->m_configStore.getConfigStoreItem(static_cast<unsigned>(m_vStoreItems[index]->id));
    if (offer == nullptr) {
        return nullptr;
    }
    // An offer without a valid or known prop still gets its cell, with price and number but an
    // empty texture name.
    const ConfigPropItem* prop =
        offer->prop_id > 0 ? pool->m_configProp.getConfigPropItem(static_cast<unsigned>(offer->prop_id))
                           : nullptr;
    const std::string texture = prop != nullptr ? prop->texture : std::string();
    const std::string price = std::to_string(offer->price);
    const std::string num = std::to_string(offer->num);
    // A negative id is raised to 0 before the cast, so -1 is passed on as 0 instead of wrapping
    // round to a huge value.
    StoreTableViewCell* cell = StoreTableViewCell::create(price.c_str(), num.c_str(), texture,
                                                          static_cast<unsigned>(std::max(0, offer->id)));
    if (cell != nullptr) {
        cell->m_pDelegate = this;
    }
    return cell;
}
