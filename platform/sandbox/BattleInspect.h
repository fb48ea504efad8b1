// What the script runner reads of the running battle: the board and monster layer the running scene offers
// through its BattleView, and the dump's "board" and "field" objects.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
} // namespace engine

class BoardLayer;
class MonsterLayer;

// A measure rounded to six significant digits (0.2f reads 0.2); whole values are integers.
nlohmann::json dumpNumber(double value);

// The board / monster layer of the running scene's BattleView, or null.
BoardLayer* runningBoard();
MonsterLayer* runningField();

// The dump's "board" object without its events: rows (row 0 first, six tokens each), selected, combo,
// removing, hint.
nlohmann::json boardJson(const BoardLayer* board);
// The dump's "field" object without its events: clock, waveIndex, waveCount, waiting, skillCharge,
// skillEnable and the monsters in child order.
nlohmann::json fieldJson(const MonsterLayer* field);

// The scene's "board" / "field" section: the object above with "events", the calls the scene's recorder wrote
// down since the last consuming read (empty without a recorder). Null when the scene offers no such layer.
// `consume` is true for a dump (the events are then forgotten) and false for an expect.
nlohmann::json boardSection(engine::Scene* scene, bool consume);
nlohmann::json fieldSection(engine::Scene* scene, bool consume);
