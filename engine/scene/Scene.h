// A scene: the root node of one screen, at the origin with the window's size.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The director runs one scene at a time (plus the scenes pushed under it). Anchor (0,0), content = window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
