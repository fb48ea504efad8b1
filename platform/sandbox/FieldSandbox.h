// The battlefield sandbox of the script runner: one copy's monster layer alone with a delegate that answers
// it as the fight does, and the battlefield commands (hit, status, fieldstatus, heroskill).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "ui/layer/MonsterLayer.h"
#include "ui/scene/BattleView.h"

// Answers the monster layer as the fight does: each wave announcement with nextWave() after the two-second
// banner, the end of an endless copy's batch with the next batch; and counts the wall's hit points.
class FieldSandboxDelegate : public MonsterLayerDelegate {
public:
    void onNewWave(int waveNumber, int waveCount) override;
    void onMonsterAttackWall(MonsterNode* monster, int damage) override;
    void onMonsterOver() override;
    void onUserGoldChanged(int gold) override;
    void onMonsterLaunchShill(MonsterNode* monster, const ConfigMonsterSkillItem* skill) override;
    void onMonsterLaunchSkillLetBoardShake() override;

    engine::Node* m_pScene = nullptr; ///< runs the banner delay, not owned
    MonsterLayer* m_pLayer = nullptr; ///< the battlefield, not owned
    int m_nWallHp = 0;                ///< the wall's hit points (copy "hp" less every wall strike)
};

// The sandbox scene (named "field"): owns the layer's delegate, holds the monster layer at (-10, 65) as the
// fight does, and offers it to the dump.
class FieldSandboxScene : public engine::Scene, public BattleView {
public:
    static constexpr float kBannerSeconds = 2.0f; ///< the new-wave banner's fade before nextWave()

    static FieldSandboxScene* create(int copyId);
    using engine::Scene::init;
    bool init(int copyId);
    ~FieldSandboxScene() override;

    MonsterLayer* getLayer() const { return m_pLayer; }
    FieldSandboxDelegate* getFieldDelegate() { return &m_delegate; }
    BoardLayer* battleBoard() const override { return nullptr; }
    MonsterLayer* battleField() const override { return m_pLayer; }

private:
    FieldSandboxDelegate m_delegate;  ///< the layer's own delegate
    MonsterLayer* m_pLayer = nullptr; ///< child of the scene
};

// The scene for "scene field COPY" (the sheets of the fight loaded); null with *error for an unknown copy.
engine::Scene* createFieldSandboxScene(int copyId, std::string* error);
// The running field sandbox, or null.
FieldSandboxScene* runningFieldSandbox();

// Commands on the monster layer of the running scene's BattleView (the field sandbox's or a fight's); args
// are the words after the command's name. Each checks every argument first. hit ID DAMAGE KIND:
// beAttacked(DAMAGE, 900, 200, x, y, KIND) on the monster with that id; ID "all" hits every monster on the
// field that still has hit points (none is no error), so a script can keep the field clear as long as it
// runs.
bool fieldHitCommand(const std::vector<std::string>& args, std::string* error);
// status ID ROW: adds the "spriteskillstatus" row to the monster.
bool fieldStatusCommand(const std::vector<std::string>& args, std::string* error);
// fieldstatus ROW...: one battlefield status of those rows.
bool fieldSceneStatusCommand(const std::vector<std::string>& args, std::string* error);
// heroskill SKILLID: the skill's result on the targets the fight would choose, damage and statuses at once;
// its healing goes to the field sandbox's wall counter.
bool fieldHeroSkillCommand(const std::vector<std::string>& args, std::string* error);
