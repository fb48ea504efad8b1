// The battlefield sandbox of the script runner: one copy's monster layer alone with a delegate that records
// every event, the sandbox commands (hit, status, fieldstatus, heroskill) and the dump's "field" object.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "ui/layer/MonsterLayer.h"

// Records every MonsterLayerDelegate call as a line of text, counts the wall's hit points, and answers each
// wave announcement with nextWave() after the two-second banner, as the fight does.
class FieldSandboxDelegate : public MonsterLayerDelegate {
public:
    void onNewWave(int waveNumber, int waveCount) override;
    void onMonsterAttackWall(MonsterNode* monster, int damage) override;
    void onMonsterOver() override;
    void onUserGoldChanged(int gold) override;
    void onMonsterLaunchShill(MonsterNode* monster, const ConfigMonsterSkillItem* skill) override;
    void onMonsterLaunchSkillLetBoardShake() override;

    // The recorded lines since the last call, then forgotten.
    std::vector<std::string> takeEvents();

    engine::Node* m_pScene = nullptr;  ///< runs the banner delay, not owned
    MonsterLayer* m_pLayer = nullptr;  ///< the battlefield, not owned
    int m_nWallHp = 0;                 ///< the wall's hit points (copy "hp" less every wall strike)
    std::vector<std::string> m_events; ///< recorded calls, oldest first
};

// The sandbox scene: owns the recorder and holds the monster layer at (-10, 65) as the fight does.
class FieldSandboxScene : public engine::Scene {
public:
    static constexpr float kBannerSeconds = 2.0f; ///< the new-wave banner's fade before nextWave()

    static FieldSandboxScene* create(int copyId);
    bool init(int copyId);
    ~FieldSandboxScene() override;

    MonsterLayer* getLayer() const { return m_pLayer; }
    FieldSandboxDelegate* getRecorder() { return &m_recorder; }

private:
    FieldSandboxDelegate m_recorder;  ///< the layer's delegate
    MonsterLayer* m_pLayer = nullptr; ///< child of the scene
};

// The scene for "scene field COPY" (the sheets of the fight loaded); null with *error for an unknown copy.
engine::Scene* createFieldSandboxScene(int copyId, std::string* error);
// The running field sandbox, or null.
FieldSandboxScene* runningFieldSandbox();

// Sandbox commands; args are the words after the command's name. Each checks every argument first.
// hit ID DAMAGE KIND: beAttacked(DAMAGE, 900, 200, x, y, KIND) on the monster with that id; ID "all" hits
// every monster on the field that still has hit points (none is no error), so a script can keep the field
// clear for as long as it runs.
bool fieldHitCommand(const std::vector<std::string>& args, std::string* error);
// status ID ROW: adds the "spriteskillstatus" row to the monster.
bool fieldStatusCommand(const std::vector<std::string>& args, std::string* error);
// fieldstatus ROW...: one battlefield status of those rows.
bool fieldSceneStatusCommand(const std::vector<std::string>& args, std::string* error);
// heroskill SKILLID: the skill's result on the targets the fight would choose, damage and statuses at once.
bool fieldHeroSkillCommand(const std::vector<std::string>& args, std::string* error);

// The dump's "field" object, or "" without a running field sandbox; the recorder's events are taken.
std::string fieldJson();
// The same for any layer and recorder (tests).
std::string fieldJson(MonsterLayer* layer, FieldSandboxDelegate* recorder);
