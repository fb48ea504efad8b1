// Engine test scenes every host knows: engine-demo (sprites, running actions, a button that logs its taps).
#include <cmath>
#include <vector>

#include "Hooks.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace gemwall::host {
namespace {

// A square texture with a filled disc of one colour on a transparent ground.
engine::Texture2D* makeDiscTexture(int size, engine::Color4B colour) {
    // Four bytes a pixel, so a size of 96 needs 36864 bytes. The product is worked out as an int
    // before the cast, which limits this to small textures.
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 0);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r;
            const float dy = y + 0.5f - r;
            // How far the pixel's centre lies inside the rim, negative outside. Clamped to 0 to 1
            // it gives a soft rim about one pixel wide: with size 96, the pixel at x 0, y 48 is
            // 47.503 from the middle, so edge is 0.497 and an alpha of 255 becomes 126.
            const float edge = r - std::sqrt(dx * dx + dy * dy);
            const float cover = edge >= 1 ? 1.0f : (edge <= 0 ? 0.0f : edge);
            uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
            // The colour is written outside the disc as well and only alpha falls to 0, so that
            // smoothing between a rim pixel and its clear neighbour does not mix in black.
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = static_cast<uint8_t>(colour.a * cover);
        }
    }
    auto* texture = new engine::Texture2D();
    texture->initWithPixels(std::move(rgba), size, size);
    texture->autorelease();
    return texture;
}

// The demo's button: a coloured panel that logs every tap that ends inside it.
class DemoButton : public engine::LayerColor {
public:
    // The object goes to the autorelease pool only once init has succeeded; after a failure it is
    // still owned here and must be deleted before null is returned.
    static DemoButton* create() {
        auto* button = new DemoButton();
        if (button->init(engine::Color4B(40, 120, 220, 255), 200, 80)) {
            button->autorelease();
            return button;
        }
        delete button;
        return nullptr;
    }
    void registerWithTouchDispatcher() override {
        engine::TouchDispatcher::getInstance().addTargetedDelegate(this, 0, true);
    }
    bool onTouchBegan(engine::Touch* touch) override { return contains(touch->getLocation()); }
    void onTouchEnded(engine::Touch* touch) override {
        // Tested again at the end because the finger can slide off the panel after a touch that
        // began inside; such a touch is not counted.
        if (contains(touch->getLocation())) {
            ++m_taps;
            engine::log("engine-demo: button tapped %d", m_taps);
        }
    }

private:
    // Converts the point into the button's own coordinates first, so the rectangle can start at 0,
    // 0 wherever the button stands.
    bool contains(const engine::Vec2& world) const {
        const engine::Vec2 p = convertToNodeSpace(world);
        return engine::Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(p);
    }
    int m_taps = 0; ///< taps so far
};

engine::Scene* createEngineDemo() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("engine-demo");
    // The order -10 puts the background behind the discs at 0 and the button at 1.
    scene->addChild(engine::LayerColor::create(engine::Color4B(20, 30, 50, 255)), -10);

    const engine::Color4B colours[] = {{230, 60, 60, 255}, {60, 200, 90, 255}, {240, 200, 40, 255}};
    // Places the discs at x 200, 480 and 760 with tags 100, 101 and 102; the actions below find
    // them by these tags, so the two must change together.
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(makeDiscTexture(96, colours[i]));
        sprite->setPosition(200.0f + 280 * i, 460);
        scene->addChild(sprite, 0, 100 + i);
    }
    // A sprite that keeps moving, one that spins and one that pulses.
    scene->getChildByTag(100)->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0, -120))),
        engine::MoveBy::create(1.0f, engine::Vec2(0, 120)))));
    // A full turn in two seconds ends at the angle where it began, so the repeats join without a
    // jump.
    scene->getChildByTag(101)->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    // ScaleTo names a target size and not a change, so the disc goes to 1.3 and back to 1.0 each
    // second and cannot drift over many repeats.
    scene->getChildByTag(102)->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1.0f))));

    DemoButton* button = DemoButton::create();
    button->setPosition(380, 200);
    button->setTouchEnabled(true);
    scene->addChild(button, 1, 200);
    // The demo still works without its caption when no label can be made. As a child of the button
    // the text moves with it, and 100, 40 is the middle of the 200 x 80 panel.
    if (engine::LabelTTF* caption = engine::LabelTTF::create("Tap me", "Arial", 32)) {
        caption->setPosition(100, 40);
        button->addChild(caption);
    }
    return scene;
}

} // namespace

void registerEngineHooks() {
    // Lets --help and a host both call this without registering twice.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Hooks& h = hooks();
    // The false near the end marks a scene that needs no game data: buildNamedScene then skips
    // gameStartup.
    h.scenes["engine-demo"] = SceneEntry{"engine-demo",
                                         [](const Args& args, std::string* error) -> engine::Scene* {
                                             // Extra words are refused instead of ignored;
                                             // buildNamedScene puts the usage in front, giving
                                             // "scene engine-demo: takes no arguments".
                                             if (!args.empty()) {
                                                 *error = "takes no arguments";
                                                 return nullptr;
                                             }
                                             return createEngineDemo();
                                         },
                                         false, "the engine alone: a moving disc and a button"};
    h.sceneName = [](engine::Scene* scene) { return scene->getName(); };
    registerHostScenes();
}

} // namespace gemwall::host
