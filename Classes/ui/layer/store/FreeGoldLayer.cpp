// The free-gold popup.
#include "ui/layer/store/FreeGoldLayer.h"

#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

// Builds the free-gold popup and leads its two ways out. init() hangs the image buttons on the
// background node, and the lambdas of the close and shop buttons call onCloseButton() and
// onStoreButton(). Both pass through close(), which lets a single exit through, then detach the
// popup and call at most one delegate, chosen by m_bInFight. create() leaves that flag and both
// delegate pointers at their defaults, so whoever shows the popup sets them afterwards.
engine::MenuItemImage* addImageButton(engine::Node* parent, const char* normal, const char* selected,
                                      const engine::Vec2& position, int zOrder, engine::MenuCallback callback,
                                      const char* disabled = "") {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(normal, selected, disabled, std::move(callback));
    // Without an item no menu is added: the popup opens lacking that button, and init() still
    // succeeds.
    if (item == nullptr) {
        return nullptr;
    }
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, zOrder);
    return item;
}

} // namespace

FreeGoldLayer* FreeGoldLayer::create() {
    return engine::createAutoreleased<FreeGoldLayer>();
}

bool FreeGoldLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    m_pBackground = engine::Sprite::create("freeGoldBG.png");
    if (m_pBackground == nullptr) {
        m_pBackground = engine::Node::create(); // the buttons still work without the picture
    }
    m_pBackground->setPosition(480, 320);
    addChild(m_pBackground, 2);
    // The buttons sit on the popup's picture, in its own coordinates.
    // Sharing and the offer of gold for tasks have no effect on any host: they show greyed and take no tap.
    const struct {
        const char* normal;
        const char* selected;
        const char* disabled;
        engine::Vec2 position;
    } offers[] = {{"fenxiang1.png", "fenxiang2.png", "fenxiang3.png", engine::Vec2(290, 165)},
                  {"jifengqing1.png", "jifengqing2.png", "jifengqing3.png", engine::Vec2(290, 340)}};
    for (const auto& offer : offers) {
        if (engine::MenuItemImage* item = addImageButton(
                m_pBackground, offer.normal, offer.selected, offer.position, 0, [](engine::Ref*) {},
                offer.disabled)) {
            item->setEnabled(false);
        }
    }
    addImageButton(m_pBackground, "okItem1.png", "okItem2.png", engine::Vec2(295, 17), 0,
                   [this](engine::Ref*) { onCloseButton(); });
    addImageButton(m_pBackground, "storeItem1.png", "storeItem2.png", engine::Vec2(186, 466), 2,
                   [this](engine::Ref*) { onStoreButton(); });
    return true;
}

void FreeGoldLayer::keyBackClicked() {
    if (!m_bInFight) {
        onCloseButton();
    }
}

bool FreeGoldLayer::close() {
    // The flag is not reset in this class, so a popup that has closed cannot be used again.
    if (m_bClosed) {
        return false;
    }
    m_bClosed = true;
    return true;
}

void FreeGoldLayer::onCloseButton() {
    if (!close()) {
        return;
    }
    // Leaving the parent may drop the last reference. This one keeps the members readable until
    // the delegate call returns.
    const engine::RefPtr<FreeGoldLayer> keep(this);
    removeFromParent();
    // Comes before the delegate call, so the owner's handler already runs with the director
    // resumed. onStoreButton() does not resume it.
    engine::Director::getInstance().resume();
    // Flag and pointer must agree: with m_bInFight true and just m_pDelegate set, nobody is told.
    if (m_pDelegate != nullptr && !m_bInFight) {
        m_pDelegate->onFreeGoldLayerCancel();
    } else if (m_pFightDelegate != nullptr && m_bInFight) {
        m_pFightDelegate->onFreeGoldLayerCancel();
    }
}

void FreeGoldLayer::onStoreButton() {
    if (!close()) {
        return;
    }
    const engine::RefPtr<FreeGoldLayer> keep(this);
    removeFromParent();
    if (m_pDelegate != nullptr && !m_bInFight) {
        m_pDelegate->onFreeLayerToStoreLayer();
    } else if (m_pFightDelegate != nullptr && m_bInFight) {
        m_pFightDelegate->onFreeLayerToStoreLayer();
    }
}
