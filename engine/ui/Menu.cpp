// Menu touch tracking and item layout.
#include "engine/ui/Menu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/HitTest.h"

namespace engine {

// Follows one claimed finger over the items of a menu and lays those items out in a column or a
// row. A touch that goes down on an item sets the tracking flag, the finger's id and the selected
// item; later events count only for that finger. endTracking() drops the flag and the item on
// lift, cancel or exit. Activation comes last, once the tracking state is cleared.
Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>());
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    for (MenuItem* item : items) {
        if (item != nullptr) {
            addChild(item);
        }
    }
    setTouchEnabled(true);
    return true;
}

MenuItem* Menu::itemForWorldPoint(const Vec2& worldPoint) const {
    // Last drawn is on top: ask the children from the end.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        // Children that are not menu items fail the cast and are passed over.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item != nullptr && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance().addTargetedDelegate(this, kMenuTouchPriority, true);
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is tracked, so m_touchId names a single touch.
    if (m_tracking || !m_enabled || !isShownOnStage(this)) {
        return false;
    }
    const Vec2 point = touch->getLocation();
    if (!isInsideClippingAncestors(this, point)) {
        return false;
    }
    MenuItem* item = itemForWorldPoint(point);
    if (item == nullptr) {
        return false;
    }
    m_tracking = true;
    m_touchId = touch->getId();
    m_selectedItem.reset(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) {
        return;
    }
    const Vec2 point = touch->getLocation();
    // A point hidden by a clip counts as no item, so sliding out of a scroll view's bounds
    // deselects.
    MenuItem* item = isInsideClippingAncestors(this, point) ? itemForWorldPoint(point) : nullptr;
    if (item == m_selectedItem.get()) {
        return;
    }
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    m_selectedItem.reset(item);
    if (item != nullptr) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) {
        return;
    }
    // The lifting point decides, as a last move would.
    onTouchMoved(touch);
    // The menu (held by the dispatcher for this call) and the item stay alive while the call-back runs, even
    // when it removes them or replaces the scene.
    const RefPtr<MenuItem> item = m_selectedItem;
    // Comes before activate(), so the item is back to its normal look and the menu can claim a new
    // touch when the call-back runs.
    endTracking();
    if (item && item->getParent() == this) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (m_tracking && touch->getId() == m_touchId) {
        endTracking();
    }
}

void Menu::onExit() {
    // Leaving the stage with a finger down must not leave an item pressed or the menu refusing the
    // next touch.
    endTracking();
    Layer::onExit();
}

void Menu::endTracking() {
    // The local reference keeps the item alive for unselected() after the member has let go of it.
    const RefPtr<MenuItem> item = m_selectedItem;
    m_selectedItem.reset();
    m_tracking = false;
    if (item) {
        item->unselected();
    }
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one padding too many that the loop adds. Two items 40 high
    // with padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and the centres land at 22.5 and
    // -22.5.
    float height = -padding;
    for (Node* child : m_children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : m_children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : m_children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // Items 60 and 40 wide, 5 apart, make 105: x starts at -52.5 and the centres land at -22.5 and
    // 32.5.
    float x = -width / 2;
    for (Node* child : m_children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace engine
