// Layer touch and key registration, and the colour layer.
#include "engine/scene/Layer.h"

#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"

namespace engine {

// Gives window-sized nodes touch and key input, and draws solid rectangles. The two switches
// record what a layer wants, while the dispatchers hold it just for its time on stage: onEnter and
// onExit add and remove it, and the setters do so at once when it is already running. LayerColor
// keeps its colour and opacity in the node and turns them into a quad at draw time through
// addSolidQuad, which the director's fade also uses.
Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0, 0));
    // The design size is read once here; a later setDesignResolutionSize does not resize the
    // layer.
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::onEnter() {
    // Registered before the children enter, so children that register on enter are asked before the layer
    // among equal priorities.
    if (m_touchEnabled) {
        // Virtual, so a subclass's own priority is applied again on each enter.
        registerWithTouchDispatcher();
    }
    if (m_keypadEnabled) {
        KeypadDispatcher::getInstance().addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) {
        TouchDispatcher::getInstance().removeDelegate(this);
    }
    if (m_keypadEnabled) {
        KeypadDispatcher::getInstance().removeDelegate(this);
    }
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance().addTargetedDelegate(this, 0, false);
}

void Layer::setTouchEnabled(bool enabled) {
    // Returning on an unchanged value keeps a running layer from being registered twice.
    if (enabled == m_touchEnabled) {
        return;
    }
    m_touchEnabled = enabled;
    // Off stage the flag is enough, since onEnter reads it.
    if (!isRunning()) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        TouchDispatcher::getInstance().removeDelegate(this);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == m_keypadEnabled) {
        return;
    }
    m_keypadEnabled = enabled;
    if (!isRunning()) {
        return;
    }
    if (enabled) {
        KeypadDispatcher::getInstance().addDelegate(this);
    } else {
        KeypadDispatcher::getInstance().removeDelegate(this);
    }
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    // Alpha 0 makes the default layer invisible until an opacity is set.
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color) {
    const Size win = Director::getInstance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the size to the whole window.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Color3B& c = getColor();
    // The rectangle starts at the node's own origin; position and scale come in through
    // nodeToWorld.
    addSolidQuad(list, nodeToWorld, Rect(0, 0, getContentSize().width, getContentSize().height),
                 Color4B(c.r, c.g, c.b, getOpacity()));
}

void addSolidQuad(DrawList& list, const AffineTransform& nodeToWorld, const Rect& rect,
                  const Color4B& color) {
    list.addQuad(nullptr, BlendMode::Alpha, nodeToWorld, rect, kWholeTextureUvs, color);
}

} // namespace engine
