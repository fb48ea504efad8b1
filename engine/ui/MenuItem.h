// Menu items: the tappable entries of a Menu (sprite pictures, image files, labels, toggles).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// What an item runs when it is activated; it receives the item itself (the game reads its tag).
using MenuCallback = std::function<void(Ref* sender)>;

// A call-back that calls target->method(sender). The target is not retained: it must outlive the item,
// which holds when the item lives in the target's own tree.
template <class T, class U> MenuCallback menuCallback(T* target, void (U::*method)(Ref*)) {
    return [target, method](Ref* sender) { (static_cast<U*>(target)->*method)(sender); };
}

// The base item: enabled and selected states, a call-back, and its rectangle. Anchor (0.5, 0.5).
// An item without a call-back still takes taps in its area (a touch blocker).
class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = nullptr);
    bool init() override;
    bool init(MenuCallback callback);

    // Called by the menu when a touch ends on the item: runs the call-back (nothing while disabled).
    virtual void activate();
    // Called by the menu when a touch goes down on (or slides back onto) the item.
    virtual void selected();
    // Called by the menu when the touch slides off, ends or is cancelled.
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void setCallback(MenuCallback callback) { m_callback = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(m_callback); }

    // The item's box in its parent's space (scale and rotation included).
    Rect rect() const { return getBoundingBox(); }
    // Whether a world point lies on the item's content box, under its current world transform (edges inside).
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    MenuCallback m_callback; ///< run on activation; may be empty
    bool m_enabled = true;   ///< disabled items ignore touches and show their disabled picture
    bool m_selected = false; ///< a touch is on the item
};

// An item showing one of three pictures (any nodes, usually sprites): normal, selected (the normal one when
// absent) and disabled (the normal one when absent). The item's content size is the normal picture's; the
// pictures are its children, anchored at (0,0) at the item's origin. Opacity passes to the pictures.
class MenuItemSprite : public MenuItem {
public:
    // Null (and nothing leaks) when the normal picture is null.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    // Pictures from sprite frames; empty names mean no such picture. Null when the normal frame is missing.
    static MenuItemSprite* createWithSpriteFrameNames(const std::string& normal, const std::string& selected,
                                                      MenuCallback callback = nullptr);
    // Both pictures from one frame, the selected one tinted (for example (200, 200, 200)).
    static MenuItemSprite* createWithSpriteFrameNameTinted(const std::string& frame, const Color3B& tint,
                                                           MenuCallback callback = nullptr);
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    void setNormalImage(Node* image); // also sets the content size; null is ignored
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The picture on show now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateShownImage();

    Node* m_normal = nullptr;        ///< child; the picture at rest
    Node* m_selectedImage = nullptr; ///< child or null; the picture while pressed
    Node* m_disabled = nullptr;      ///< child or null; the picture while disabled
};

// A sprite item whose pictures are image files loaded through the texture cache.
class MenuItemImage : public MenuItemSprite {
public:
    // Empty selected or disabled names mean no such picture. Null when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);
    using MenuItemSprite::init;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              MenuCallback callback);
};

// An item showing a label (any node, usually a text label). Pressed, it grows by 1.2; disabled, it takes the
// disabled colour.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = nullptr); // null label: null
    using MenuItem::init;
    bool init(Node* label, MenuCallback callback);

    Node* getLabel() const { return m_label; }
    void setLabel(Node* label); // replaces the label; the content size follows it
    void updateSizeFromLabel(); // call after the label's text (and so its size) changed
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    Node* m_label = nullptr;                ///< child; the label shown
    Color3B m_labelColor;                   ///< the label's own colour, shown while enabled
    Color3B m_disabledColor{126, 126, 126}; ///< the label's colour while disabled
    float m_restScale = 1;                  ///< the item's scale before it was pressed
};

// An item cycling through sub-items (an on/off switch): each activation shows the next one, then runs the
// call-back. Only the current sub-item is shown and pressed.
class MenuItemToggle : public MenuItem {
public:
    // Null sub-items are skipped; null when none is left.
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& items);
    using MenuItem::init;
    bool init(MenuCallback callback, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;

    void addSubItem(MenuItem* item);
    size_t getSubItemCount() const { return m_items.size(); }
    MenuItem* getSubItem(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    size_t getSelectedIndex() const { return m_index; }
    void setSelectedIndex(size_t index); // out of range is ignored
    MenuItem* getSelectedItem() const { return getSubItem(m_index); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<MenuItem*> m_items; ///< retained sub-items; only the current one is a child
    size_t m_index = 0;             ///< the sub-item shown
};

} // namespace engine
