// The dump sections of the start screens.
#include "sandbox/RoadSandbox.h"

#include "engine/scene/Scene.h"
#include "sandbox/BattleInspect.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/theme/LayerThemeSelect.h"
#include "ui/layer/theme/ThemeRules.h"
#include "ui/layer/welcome/LayerWelcome.h"

using nlohmann::json;

namespace {

// The first child of the scene of type T, or null.
template <class T> T* findScreen(engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    // Only direct children are tested, so a screen nested deeper in the scene is not found.
    for (engine::Node* child : scene->getChildren()) {
        if (T* screen = dynamic_cast<T*>(child)) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace

json themeSection(engine::Scene* scene) {
    const LayerThemeSelect* select = findScreen<LayerThemeSelect>(scene);
    if (select == nullptr) {
        // A null pointer converts to JSON null, which marks the section as absent.
        return nullptr;
    }
    // The settings may not be there; the locked themes are then worked out as for level 1.
    const QelUserDefaultManager* settings = QelUserDefaultManager::peekSharedManager();
    const int unlocked = settings != nullptr ? settings->unlockedLevel : 1;
    json out;
    out["page"] = select->getTheme();
    out["locked"] = theme::lockedThemes(unlocked);
    out["offset"] = dumpNumber(select->getScrollView()->getContentOffset().x);
    return out;
}

json welcomeSection(engine::Scene* scene) {
    const LayerWelcome* welcome = findScreen<LayerWelcome>(scene);
    if (welcome == nullptr) {
        return nullptr;
    }
    // Each flag only tells whether the welcome screen currently has that dialog, so both can be
    // false while the section itself is present.
    return json{{"exitDialog", welcome->getExitGame() != nullptr},
                {"moreGames", welcome->getMoreGames() != nullptr}};
}
