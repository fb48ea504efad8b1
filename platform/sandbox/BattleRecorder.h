// Event recording for the script runner's dump: delegates that write down each call of a board or monster
// layer and pass it on, and the node that puts them in front of whatever delegates a running scene's layers
// have.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "ui/layer/BoardLayer.h"
#include "ui/layer/MonsterLayer.h"

namespace engine {
class Scene;
} // namespace engine

// Lines recorded since the last consuming read, oldest first.
class EventLines {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    // The lines so far; forgets them when `consume` (a dump), keeps them otherwise (an expect).
    std::vector<std::string> read(bool consume);
    // The lines so far, then forgotten.
    std::vector<std::string> take() { return read(true); }

private:
    std::vector<std::string> m_lines; ///< oldest first
};

// Records every BoardLayerDelegate call as one line ("onCombo 2", "onGemExplode 0:3 x1", "onBoardImmobile",
// ...), then makes the same call on the inner delegate.
class RecordingBoardDelegate : public BoardLayerDelegate {
public:
    void onCombo(int count) override;
    void onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed, int multiplier) override;
    void onBoardImmobile() override;
    void onExplosiveCombo() override;
    void onRowColumnRemoveCombo() override;
    void onHypercubeCombo() override;
    void onUserHaveRemoveGemPassTime() override;
    void onClearUserUserRemoveGemTime() override;
    void onMineralIsTopTheGameLose() override;
    void onGoldMineralExplosiveForAddGoldNum() override;

    BoardLayerDelegate* m_pInner = nullptr; ///< gets each call once recorded; not owned, may be null
    EventLines m_events;                    ///< the recorded calls
};

// Records every MonsterLayerDelegate call that the dump reports ("onNewWave 1 3", "onMonsterAttackWall 4 12",
// "onMonsterOver", "onUserGoldChanged 2", "onMonsterLaunchSkillLetBoardShake"), then makes the same call on
// the inner delegate. onMonsterLaunchShill (never called by the layer) is passed on unrecorded.
class RecordingMonsterDelegate : public MonsterLayerDelegate {
public:
    void onNewWave(int waveNumber, int waveCount) override;
    void onMonsterAttackWall(MonsterNode* monster, int damage) override;
    void onMonsterOver() override;
    void onUserGoldChanged(int gold) override;
    void onMonsterLaunchShill(MonsterNode* monster, const ConfigMonsterSkillItem* skill) override;
    void onMonsterLaunchSkillLetBoardShake() override;

    MonsterLayerDelegate* m_pInner = nullptr; ///< gets every call once recorded; not owned, may be null
    EventLines m_events;                      ///< the recorded calls
};

// A node added to a running scene after the scene's own children. On entering the stage, and on every sync(),
// it asks the scene's BattleView for its board and monster layer and puts its recorders in front of their
// delegates. A layer that appears later (a rebuilt board) or whose owner sets another delegate is wrapped
// again at the next sync(); a layer without a delegate is left alone (a monster layer without one starts its
// waves by itself). The wrapped layers are held until they are let go, so that the node never touches a
// freed layer and no layer keeps a pointer to a freed recorder: on leaving the stage the inner delegates are
// put back; when the node is destroyed a layer still pointing at it is left without a delegate.
class BattleRecorder : public engine::Node {
public:
    static constexpr int kTag = 0x7ec0; ///< the node's tag among the scene's children

    static BattleRecorder* create();
    ~BattleRecorder() override;

    void onEnter() override;
    void onExit() override;

    // Wraps the delegates of the layers the scene's BattleView offers now; lets go of layers it no longer
    // offers.
    void sync();

    RecordingBoardDelegate& board() { return m_board; }   ///< the board's recorder
    RecordingMonsterDelegate& field() { return m_field; } ///< the monster layer's recorder

private:
    // Gives the held layer its own delegate back (when it still reports to this node) and lets go of it.
    void releaseBoard();
    void releaseField();

    RecordingBoardDelegate m_board;        ///< recorder in front of the board's delegate
    RecordingMonsterDelegate m_field;      ///< recorder in front of the monster layer's delegate
    engine::RefPtr<BoardLayer> m_pBoard;   ///< the board wrapped last, held
    engine::RefPtr<MonsterLayer> m_pField; ///< the monster layer wrapped last, held
};

// The scene's recorder, added as its last child when it has none yet, and synced. Null (and nothing added)
// when the scene shows no battle (findBattleView finds nothing).
BattleRecorder* installBattleRecorder(engine::Scene* scene);
// The scene's recorder, or null when none is installed.
BattleRecorder* findBattleRecorder(engine::Scene* scene);
