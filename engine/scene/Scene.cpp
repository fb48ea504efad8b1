// Scene set-up.
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

// Sets a scene's size from the director's window once, in init; nothing here follows a later size
// change.
Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

} // namespace engine
