// What a running scene shows of a battle, for tools that inspect it (the script runner's dump and commands).
#pragma once

namespace engine {
class Scene;
} // namespace engine

class BoardLayer;
class MonsterLayer;

// Implemented by a scene, or by a layer that is a direct child of its scene, that holds a board or a
// battlefield. The pointers are not owned and are valid while the scene runs.
class BattleView {
public:
    // The board on stage, or null when there is none.
    virtual BoardLayer* battleBoard() const = 0;
    // The monster layer on stage, or null when there is none.
    virtual MonsterLayer* battleField() const = 0;
    virtual ~BattleView() = default;
};

// The scene itself when it is a BattleView, else its first direct child that is one, else null.
BattleView* findBattleView(engine::Scene* scene);
