// Button: a sprite that takes its own single touches and reports them to one ButtonDelegate.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"

class Button;

// Receives a button's touches. Every operation does nothing unless overridden.
class ButtonDelegate {
public:
    // A touch began inside the button.
    virtual void onTouchDown(Button* /*button*/) {}
    // The touch that began inside the button moved (wherever the finger is now).
    virtual void onTouchMove(Button* /*button*/) {}
    // The touch that began inside the button lifted inside it.
    virtual void onTouchUp(Button* /*button*/) {}
    // The touch that began inside the button lifted outside it.
    virtual void onTouchCancel(Button* /*button*/) {}
    virtual ~ButtonDelegate() = default;
};

class Button : public engine::Sprite, public engine::TouchDelegate {
public:
    // Each returns an autoreleased button showing that picture, or null when the picture cannot be loaded.
    static Button* createWithFile(const char* file);
    static Button* createWithTexture(engine::Texture2D* texture);
    static Button* createWithSpriteFrameName(const char* frameName);

    // Registers the button as a single-touch receiver (popups use -3, ordinary screens and gems 0).
    void registerControlEvent(int priority = 0, bool swallowsTouches = false);
    // Removes the button from the touch dispatcher; also done when it leaves the stage.
    void unregisterControlEvent();
    // Whether a point in the button's own space lies in its unscaled content box, edges included.
    bool containPoint(const engine::Vec2& point) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onExit() override;

    ButtonDelegate* m_pDelegate = nullptr; ///< receiver of the touch events, not owned; null ignores touches
    bool m_bTouching = false;              ///< a touch that began inside the button is in progress
};
