// Touch hit tests shared by menus and scroll views: visibility up the tree and clipping by scroll views.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// Whether the node is on the running stage with itself and every ancestor visible.
bool isShownOnStage(const Node* node);
// Whether a world point lies inside the view of every clipping scroll view above the node, so that parts of
// a scrolled content hidden by the clip cannot be touched.
bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint);

} // namespace engine
