// Menu: a layer of tappable items that takes touches ahead of every game receiver.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// Holds menu items as children. Anchor (0,0), position (0,0), content = window: an item at (0,0) inside a
// menu at (x, y) has its centre at (x, y).
//
// On stage it is a swallowing touch receiver at kMenuTouchPriority (more urgent than popups), and it works
// while the director is paused. A touch is claimed only when it goes down on a visible, enabled item while
// the menu and every ancestor are visible, the menu is enabled, and no clipping scroll view above hides the
// point. The item under the finger shows its selected picture; sliding off shows the normal one, sliding
// onto an item selects it; lifting on an item activates it; a cancel only restores the pictures.
// Hit tests use the items' current world transforms (scale, scrolled parents).
class Menu : public Layer {
public:
    static Menu* create();
    // Null items are skipped (a picture that failed to load leaves an empty menu, not a crash).
    template <class... Items> static Menu* create(MenuItem* first, Items... rest) {
        return createWithItems({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The item that a touch is on now, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    // The topmost visible, enabled item under a world point, or null.
    MenuItem* itemForWorldPoint(const Vec2& worldPoint) const;

    // Lays the items out in a column (centred on the menu's origin) or a row, `padding` apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // Registers at kMenuTouchPriority, swallowing.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    void endTracking();

    bool m_enabled = true;           ///< a disabled menu claims no touch
    bool m_tracking = false;         ///< a claimed touch is down
    int m_touchId = 0;               ///< the claimed finger
    RefPtr<MenuItem> m_selectedItem; ///< the item under the claimed finger, or null
};

} // namespace engine
