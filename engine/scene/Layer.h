// Layers: window-sized nodes that can take touches and keys, and LayerColor, a layer filled with one colour.
#pragma once

#include "engine/input/Keypad.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that receives touches and keys while it is on stage and the matching switch is on.
// Anchor (0,0), content = window. Registration follows the stage: made on enter (or at once when switched on
// while on stage), removed on exit, made again on the next enter.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Registers this layer with the touch dispatcher; called while on stage with touches on.
    // The default is targeted, priority 0, not swallowing; subclasses choose their own priority here.
    virtual void registerWithTouchDispatcher();
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

private:
    bool m_touchEnabled = false;  ///< wants touches while on stage
    bool m_keypadEnabled = false; ///< wants keys while on stage
};

// A layer drawn as one rectangle of its colour and opacity (popup backdrops, fades).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
};

// Appends a solid rectangle (no texture) covering `rect` in node space, under `nodeToWorld`.
void addSolidQuad(DrawList& list, const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color);

} // namespace engine
