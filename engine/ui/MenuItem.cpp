// Menu items: states, pictures and activation.
#include "engine/ui/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

// ---- MenuItem ----

MenuItem* MenuItem::create(MenuCallback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init() {
    return init(nullptr);
}

bool MenuItem::init(MenuCallback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!m_enabled || !m_callback) {
        return;
    }
    // The call-back may remove the item (and its menu) from the tree; both stay alive until it returns.
    const RefPtr<MenuItem> hold(this);
    const MenuCallback callback = m_callback; // a call-back may replace itself
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Taking the point into the item's own space lets a plain upright rectangle do, however the
    // item or its parents are scaled or rotated.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::createWithSpriteFrameNames(const std::string& normal,
                                                           const std::string& selected,
                                                           MenuCallback callback) {
    Sprite* normalSprite = Sprite::createWithSpriteFrameName(normal);
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::createWithSpriteFrameName(selected);
    return create(normalSprite, selectedSprite, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::createWithSpriteFrameNameTinted(const std::string& frame, const Color3B& tint,
                                                                MenuCallback callback) {
    Sprite* normalSprite = Sprite::createWithSpriteFrameName(frame);
    // The tinted look needs a sprite of its own, since the normal one keeps its colour. Without a
    // normal sprite no item can be made, so the second lookup is skipped.
    Sprite* selectedSprite = normalSprite != nullptr ? Sprite::createWithSpriteFrameName(frame) : nullptr;
    if (selectedSprite != nullptr) {
        selectedSprite->setColor(tint);
    }
    return create(normalSprite, selectedSprite, nullptr, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    // The normal picture gives the item its size and stands in for the other two, so there is no
    // item without it.
    if (normal == nullptr) {
        log("MenuItemSprite: no normal picture, item not made");
        return false;
    }
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    // A null selected or disabled picture equals its empty slot, so replaceImage() returns at once
    // and the normal picture stands in.
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the picture in one slot; the slot comes by reference so that the three setters share this
// code. Null empties the slot, and a picture that already has a parent is refused with the slot
// left as it was.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Has to come before the parent test: the picture already in the slot has this item as its
    // parent and would be refused there.
    if (image == slot) {
        return;
    }
    // One node given for two slots is caught here as well, because the first slot has already made
    // it a child.
    if (image != nullptr && image->getParent() != nullptr) {
        ENGINE_ASSERT_LOG(false, "menu item picture already has a parent");
        return;
    }
    if (slot != nullptr) {
        // The old picture may be destroyed here, so the slot is overwritten before
        // updateShownImage() reads all three.
        removeChild(slot, true);
    }
    slot = image;
    if (image != nullptr) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    // The picture on show may be the one just replaced, and a new one arrives with its own
    // visibility, so all three are worked out again.
    updateShownImage();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == nullptr) {
        return;
    }
    replaceImage(m_normal, image);
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // The content size is left alone, so the touch area does not change while the item is pressed.
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image);
}

// The enabled state decides before the selected one. An item that is disabled while still pressed
// shows the disabled picture, or the normal one when there is none, but not the selected one.
Node* MenuItemSprite::getShownImage() const {
    if (!m_enabled && m_disabled != nullptr) {
        return m_disabled;
    }
    if (m_enabled && m_selected && m_selectedImage != nullptr) {
        return m_selectedImage;
    }
    return m_normal;
}

void MenuItemSprite::updateShownImage() {
    Node* shown = getShownImage();
    // The pictures stay children in every state; a change of state only flips their visibility.
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    // The base call goes first, because getShownImage() reads the m_selected it sets. The same
    // order matters in unselected() and setEnabled().
    MenuItem::selected();
    updateShownImage();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShownImage();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Hidden pictures get the opacity too, so it does not jump when a change of state brings one
    // up.
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image != nullptr) {
            image->setOpacity(opacity);
        }
    }
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         MenuCallback callback) {
    Sprite* normalSprite = Sprite::create(normal);
    // Tested here, before the other files are loaded, so that the log can name the file.
    if (normalSprite == nullptr) {
        log("MenuItemImage: cannot load %s, item not made", normal.c_str());
        return false;
    }
    // If this file cannot be loaded, the null sprite counts as no selected picture and the item is
    // still made.
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    return MenuItemSprite::init(normalSprite, selectedSprite, disabledSprite, std::move(callback));
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Node* label, MenuCallback callback) {
    if (label == nullptr) {
        log("MenuItemLabel: no label, item not made");
        return false;
    }
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    setLabel(label);
    // setLabel() refuses a label that already has a parent and leaves m_label null; the comparison
    // turns that into a failed init.
    return m_label == label;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == nullptr || label == m_label) {
        return;
    }
    if (label->getParent() != nullptr) {
        ENGINE_ASSERT_LOG(false, "menu item label already has a parent");
        return;
    }
    if (m_label != nullptr) {
        removeChild(m_label, true);
    }
    m_label = label;
    // Read before the disabled colour can be put on, so that enabling the item later restores the
    // label's own colour.
    m_labelColor = label->getColor();
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    addChild(label);
    if (!m_enabled) {
        label->setColor(m_disabledColor);
    }
    updateSizeFromLabel();
}

void MenuItemLabel::updateSizeFromLabel() {
    if (m_label != nullptr) {
        setContentSize(m_label->getContentSize());
    }
}

void MenuItemLabel::selected() {
    // Only the first press records the scale. Without the m_selected test, a second selected() on
    // an item at scale 1 would store 1.2 as the rest scale and grow the item to 1.44.
    if (m_enabled && !m_selected) {
        m_restScale = getScaleX();
        setScale(m_restScale * 1.2f);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    // With no press before it, m_restScale may be out of date, so the scale is left alone.
    if (m_selected) {
        setScale(m_restScale);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Compares with the old m_enabled, which is why the base call that changes it comes last.
    if (enabled != m_enabled && m_label != nullptr) {
        m_label->setColor(enabled ? m_labelColor : m_disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, const std::vector<MenuItem*>& items) {
    return createAutoreleased<MenuItemToggle>(std::move(callback), items);
}

bool MenuItemToggle::init(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    // addSubItem() skips null items and items that have a parent, so even a filled list can leave
    // nothing to show.
    if (m_items.empty()) {
        log("MenuItemToggle: no sub-items, item not made");
        return false;
    }
    return true;
}

MenuItemToggle::~MenuItemToggle() {
    // Balances the retain() in addSubItem(). Sub-items not on show are no children, so these
    // references are what the toggle holds them by.
    for (MenuItem* item : m_items) {
        item->release();
    }
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item == nullptr || item->getParent() != nullptr) {
        return;
    }
    item->retain();
    m_items.push_back(item);
    // The first sub-item goes on show at once; later ones wait outside the tree until their index
    // is chosen.
    if (m_items.size() == 1) {
        setSelectedIndex(0);
    }
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= m_items.size()) {
        return;
    }
    // Fetched before m_index changes. When the first sub-item is added, this is that same item
    // with no parent yet, so the test below skips the removal.
    MenuItem* old = getSelectedItem();
    if (old != nullptr && old->getParent() == this) {
        // Removed without clean-up, since the sub-item stays in m_items and may be shown again.
        removeChild(old, false);
    }
    m_index = index;
    MenuItem* item = m_items[index];
    addChild(item);
    const Size size = item->getContentSize();
    setContentSize(size);
    // MenuItem::init() anchors an item at its centre, so half the size makes it fill the toggle's
    // box: 80 by 30 goes to (40, 15).
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate() {
    // The test for an empty list also keeps the modulo below from dividing by zero.
    if (!m_enabled || m_items.empty()) {
        return;
    }
    const RefPtr<MenuItem> hold(this);
    // Three sub-items run 0, 1, 2, 0. Switching first lets the call-back read the new index.
    setSelectedIndex((m_index + 1) % m_items.size());
    // Runs the toggle's own call-back; those of the sub-items are not called.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // Menu ends its tracking before it calls activate(), so this reaches the sub-item that was
    // pressed, ahead of the switch to the next.
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items follow as well, so each is in the right state when its turn comes.
    for (MenuItem* item : m_items) {
        item->setEnabled(enabled);
    }
}

} // namespace engine
