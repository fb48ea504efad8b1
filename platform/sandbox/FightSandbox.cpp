// The fight sandbox: recording delegate, scene, dump and commands.
#include "sandbox/FightSandbox.h"

#include "HostNumbers.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleInspect.h"
#include "shell/QelNumber.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/scene/BattleView.h"
#include "ui/scene/SceneSheets.h"

using nlohmann::json;

namespace {

// Starts a fight by name, records what it asks of its delegate as lines of text, and turns its
// state into JSON for the dump. All fights started here share one recorder, which is emptied
// before each start, and the dump shows its lines only for a fight that reports to it. The energy
// and wall commands act on the fight found in the running scene; when they refuse they write
// through the error pointer without testing it, so callers must pass a real string. Flags are
// recorded as 1 or 0.
std::string flag(bool value) {
    return value ? "1" : "0";
}

} // namespace

void RecordingFightDelegate::onExitFightScene(int copyId, bool hadStars, bool mineralMode,
                                              bool mineralFirstWon) {
    // Leaving copy 3 with hadStars true and both mineral flags false is recorded as
    // "onExitFightScene 3 1 0 0".
    m_events.add("onExitFightScene " + std::to_string(copyId) + " " + flag(hadStars) + " " +
                 flag(mineralMode) + " " + flag(mineralFirstWon));
}
void RecordingFightDelegate::onWin(int copyId) {
    m_events.add("onWin " + std::to_string(copyId));
}
void RecordingFightDelegate::onLose(int copyId) {
    m_events.add("onLose " + std::to_string(copyId));
}
void RecordingFightDelegate::onNextCopy(int copyId, bool mineralMode) {
    m_events.add("onNextCopy " + std::to_string(copyId) + " " + flag(mineralMode));
}
void RecordingFightDelegate::onRestartCopy(int copyId, bool mineralMode) {
    m_events.add("onRestartCopy " + std::to_string(copyId) + " " + flag(mineralMode));
}
void RecordingFightDelegate::onFightExitForMenuLayer() {
    m_events.add("onFightExitForMenuLayer");
}

RecordingFightDelegate& fightRecorder() {
    // Built on first use and kept until the process ends, so a fight can hold its address for as
    // long as it lives.
    static RecordingFightDelegate recorder;
    return recorder;
}

engine::Scene* createFightSandboxScene(int copyId, bool mineral, bool guide) {
    loadSheetsForScene("fight", QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme);
    // Emptied before the fight is built, so calls made during its construction are kept.
    fightRecorder().m_events.take(); // a new fight starts with no calls of an earlier one
    return FightScene::scene(copyId, mineral, &fightRecorder(), guide);
}

FightScene* runningFight() {
    // A battle view that is not a fight, such as the field sandbox, gives null here.
    return dynamic_cast<FightScene*>(findBattleView(engine::Director::getInstance().getRunningScene()));
}

// Every key is written even when a layer is missing, so a reader never has to test for one.
// Missing counters become 0 and missing bars an empty list, while a missing wall becomes null,
// which keeps it apart from a wall with 0 hit points.
json fightJson(const FightScene* fight) {
    json out;
    out["copy"] = fight->getCopyId();
    out["mineral"] = fight->isMineralMode();
    out["infinite"] = fight->isInfinite();
    out["score"] = dumpNumber(fight->getScore());
    out["scoreShown"] = fight->getScoreNumber() != nullptr ? fight->getScoreNumber()->getShownNumber() : 0;
    out["chain"] = {{"level", fight->getChain().level}, {"armed", fight->getChain().armed}};
    const EnergyLayer* energy = fight->getEnergyLayer();
    out["energy"] = energy != nullptr ? energy->getEnergy() : 0;
    const WallLayer* wall = fight->getWallLayer();
    out["wall"] = wall != nullptr
                      ? json{{"hp", wall->getHp()}, {"max", wall->getMaxHp()}, {"stage", wall->getStage()}}
                      : json(nullptr);
    const TopLayer* top = fight->getTopLayer();
    out["wave"] = top != nullptr ? top->getWave() : 0;
    out["waveCount"] = top != nullptr ? top->getWaveCount() : 0;
    out["elapsed"] = dumpNumber(top != nullptr ? top->getElapsedTime() : 0);
    out["gold"] = top != nullptr ? top->getGold() : 0;
    out["bullets"] = fight->getBulletsInFlight();
    out["gameOver"] = fight->isGameOver();
    out["lost"] = fight->isLost();
    // Made an array explicitly, because a default JSON value would be dumped as null when there is
    // no bar.
    json skills = json::array();
    if (const SkillLayer* bar = fight->getSkillLayer()) {
        for (const SkillLayer::SkillGlow& glow : bar->getSkillGlows()) {
            skills.push_back({{"id", glow.id}, {"glow", glow.glow}});
        }
    }
    out["skills"] = skills;
    json props = json::array();
    if (const PropLayer* bar = fight->getPropLayer()) {
        for (const PropLayer::PropState& prop : bar->getPropStates()) {
            props.push_back({{"id", prop.id}, {"cooling", prop.cooling}, {"blink", prop.blink}});
        }
    }
    out["props"] = props;
    out["effects"] =
        fight->getEffectLayer() != nullptr ? fight->getEffectLayer()->getRunningEffectCount() : 0;
    // Paused is derived from the menu layer being there, not from a flag of the fight.
    out["paused"] = fight->getMenuLayer() != nullptr;
    out["goals"] = fight->getGoalLines();
    // The win popup's result, as it shows it.
    out["result"] = nullptr;
    // The result stays null until a win popup is a child of the fight. The loop does not stop at a
    // match, so the last of several would count.
    for (const engine::Node* child : fight->getChildren()) {
        if (const auto* win = dynamic_cast<const WinLayer*>(child)) {
            out["result"] = {
                {"stars", win->getStarNum()}, {"score", win->getScore()}, {"missed", win->getMissedLine()}};
        }
    }
    return out;
}

json fightSection(engine::Scene* scene, bool consume) {
    FightScene* fight = dynamic_cast<FightScene*>(findBattleView(scene));
    if (fight == nullptr) {
        return json();
    }
    json out = fightJson(fight);
    // A fight with a delegate of its own gets an empty list, not lines that belong to another
    // fight.
    out["events"] = fight->getDelegate() == &fightRecorder() ? fightRecorder().m_events.read(consume)
                                                             : std::vector<std::string>();
    return out;
}

bool fightEnergyCommand(const std::vector<std::string>& args, std::string* error) {
    FightScene* fight = runningFight();
    if (fight == nullptr || fight->getEnergyLayer() == nullptr) {
        *error = "there is no fight (start with scene fight COPY)";
        return false;
    }
    // The limit comes from the bar itself and serves both the check and the message: with a
    // maximum of 100, 100 is accepted and 101 refused.
    const int max = fight->getEnergyLayer()->getMaxEnergy();
    int value = 0;
    if (args.size() != 1 || !gemwall::host::parseIntegerIn(args[0], 0, max, &value)) {
        *error = "usage: energy N (N from 0 to " + std::to_string(max) + ")";
        return false;
    }
    fight->getEnergyLayer()->setEnergy(value);
    return true;
}

bool fightWallCommand(const std::vector<std::string>& args, std::string* error) {
    FightScene* fight = runningFight();
    if (fight == nullptr || fight->getWallLayer() == nullptr) {
        *error = "there is no fight with a wall (start with scene fight COPY)";
        return false;
    }
    int value = 0;
    if (args.size() != 1 || !gemwall::host::parseIntegerIn(args[0], 1, 1000000, &value)) {
        *error = "usage: wall DAMAGE (1 to 1000000)";
        return false;
    }
    // Unlike the energy, which is set to a value, the wall is struck through its own attack call,
    // so it handles the loss and its fall itself.
    fight->getWallLayer()->beAttacked(value, 0, -1);
    return true;
}
