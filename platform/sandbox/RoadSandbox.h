// The start screens in the script runner: the dump's "theme" section of the theme selection and its
// "welcome" section of the welcome screen's dialogs.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
} // namespace engine

// {"page": shown theme, "locked": [theme numbers], "offset": the carousel's content offset x} while the
// scene holds a theme selection; null otherwise.
nlohmann::json themeSection(engine::Scene* scene);
// {"exitDialog": the exit dialog is a child, "moreGames": the more-games panel is a child} while the scene
// holds a welcome screen; null otherwise.
nlohmann::json welcomeSection(engine::Scene* scene);
