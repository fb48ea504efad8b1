// The hub in the script runner: the dump's "grid" object while the hub runs and its "store" object while a
// shop is open (over the hub or a fight).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
} // namespace engine

// {"first", "levels": [{"level", "open", "stars"}]} of the hub's level grid; null when the scene is no hub.
nlohmann::json gridSection(engine::Scene* scene);
// {"gold", "offers": [{"prop", "price", "held"}]} of the open shop; null when no shop is open in the scene.
nlohmann::json storeSection(engine::Scene* scene);
