// Touch hit tests shared by menus and scroll views.
#include "engine/ui/HitTest.h"

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

// Both tests climb the parent chain and stop at the first node that rules the touch out. A null
// node counts as not shown, yet as inside every clip.
bool isShownOnStage(const Node* node) {
    if (node == nullptr || !node->isRunning()) {
        return false;
    }
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint) {
    // Starts at the parent, so a scroll view is not tested against its own bounds here.
    for (const Node* n = node != nullptr ? node->getParent() : nullptr; n != nullptr; n = n->getParent()) {
        const auto* view = dynamic_cast<const ScrollView*>(n);
        if (view != nullptr && view->isClippingToBounds() && !view->containsWorldPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

} // namespace engine
