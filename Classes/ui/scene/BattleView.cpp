// Finding the battle a running scene shows.
#include "ui/scene/BattleView.h"

#include "engine/scene/Scene.h"

// Resolves a scene to its battle view by dynamic_cast, the scene first and then its direct
// children in order; deeper nodes are not searched.
BattleView* findBattleView(engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    if (auto* view = dynamic_cast<BattleView*>(scene)) {
        return view;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* view = dynamic_cast<BattleView*>(child)) {
            return view;
        }
    }
    return nullptr;
}
