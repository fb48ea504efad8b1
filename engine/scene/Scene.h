// A scene: the root node of one screen, at the origin with the window's size.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

// The director runs one scene at a time (plus the scenes pushed under it). Anchor (0,0), content = window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // The name hosts report for the running scene ("welcome", "fight", ...); empty when unnamed.
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

private:
    std::string m_name; ///< host-visible name
};

} // namespace engine
