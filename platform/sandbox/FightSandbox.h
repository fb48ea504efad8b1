// The fight in the script runner and on the desktop: a fight scene started by name as the hub would push it,
// with a delegate that records every FightSceneDelegate call; the dump's "fight" object; the `energy N`
// command.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sandbox/BattleRecorder.h"
#include "ui/scene/FightScene.h"

namespace engine {
class Scene;
} // namespace engine

// Records every call as a line ("onWin 3", "onRestartCopy 3 0", "onNextCopy 1 1"); does nothing else, so a
// script sees what the hub would be asked to do.
class RecordingFightDelegate : public FightSceneDelegate {
public:
    void onExitFightScene(int copyId, bool hadStars, bool mineralMode, bool mineralFirstWon) override;
    void onWin(int copyId) override;
    void onLose(int copyId) override;
    void onNextCopy(int copyId, bool mineralMode) override;
    void onRestartCopy(int copyId, bool mineralMode) override;
    void onFightExitForMenuLayer() override;

    EventLines m_events; ///< the recorded calls
};

// The process-wide recorder of the fights started by name.
RecordingFightDelegate& fightRecorder();

// The scene for "scene fight COPY [mineral] [guide]": the road's sheets of the current theme loaded, the
// fight as the hub pushes it (with the beginner's guide when asked). A copy without a row gives the fight's
// empty scene.
engine::Scene* createFightSandboxScene(int copyId, bool mineral, bool guide = false);

// The running scene's fight layer, or null.
FightScene* runningFight();

// The dump's "fight" object of a fight, without events.
nlohmann::json fightJson(const FightScene* fight);
// The running scene's "fight" section with the recorded "events"; null without a fight.
nlohmann::json fightSection(engine::Scene* scene, bool consume);

// wall DAMAGE: the running fight's wall takes DAMAGE in row 0, as a monster's blow (the fall loses the copy).
bool fightWallCommand(const std::vector<std::string>& args, std::string* error);

// energy N: sets the running fight's energy bar to N (0 to its maximum).
bool fightEnergyCommand(const std::vector<std::string>& args, std::string* error);
