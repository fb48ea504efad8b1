// MonsterLayer: the battlefield of one copy (wave timetable, monster creation, target choice, battlefield
// statuses, monster events and monster skills) and MonsterLayerDelegate, through which it reports.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "datapool/ConfigMonsterSkill.h"
#include "datapool/ConfigWaveMonster.h"
#include "datapool/MonsterDataManager.h"
#include "datapool/SceneStatusData.h"
#include "engine/scene/Layer.h"
#include "ui/layer/ShieldLayer.h"
#include "ui/sprite/MonsterNode.h"

// Receiver of the battlefield's events (the fight scene).
class MonsterLayerDelegate {
public:
    // A wave is due; the layer starts no further wave until the receiver calls MonsterLayer::nextWave().
    virtual void onNewWave(int waveNumber, int waveCount) = 0;
    // A monster (or its skill) strikes the wall.
    virtual void onMonsterAttackWall(MonsterNode* monster, int damage) = 0;
    // No monster of any started wave is fighting and no wave remains.
    virtual void onMonsterOver() = 0;
    // A monster died: the gold it yields.
    virtual void onUserGoldChanged(int gold) = 0;
    // Never called.
    virtual void onMonsterLaunchShill(MonsterNode* monster, const ConfigMonsterSkillItem* skill) = 0;
    // A striking monster skill of aggression above 499 is about to hit the wall.
    virtual void onMonsterLaunchSkillLetBoardShake() = 0;
    virtual ~MonsterLayerDelegate() = default;
};

// Ownership: the layer owns the waves of the current batch (summoned waves included) and frees them when the
// next batch is loaded; each wave holds a share of its monster records and each sprite holds its own, so a
// record lives until both its wave and its sprite are gone (a dying monster flies on it, a monster that
// changed sides outlives its batch, and a sprite held by reference keeps it). An accepted battlefield status
// is held while it lasts and by the shield that shows it. Nothing grows with the number of batches played.
//
// Monster ids: every MonsterData the layer creates (wave monsters and summoned ones, over every batch of an
// endless copy) takes the next number of one counter that starts at 1, so an id names one monster for the
// whole life of the layer. The first batch of a copy therefore numbers its monsters 1, 2, 3 ... in creation
// order over all its waves.
class MonsterLayer : public engine::Layer, public MonsterNodeDelegate, public ShieldDelegate {
public:
    static constexpr int kEndlessTag = 7; ///< the fight tags the layer of an endless copy with this
    static constexpr int kTagIceField = MonsterNode::kTagIceField; ///< child: the ice field
    static constexpr int kTagShield = MonsterNode::kTagShield;     ///< child: the shield
    static constexpr int kCasterMarkFrozen = 349525;               ///< tag of a caster frozen during its cast
    static constexpr int kCasterMarkThawed = 419430; ///< tag of a caster that walked on after the freeze

    static MonsterLayer* create(int copyId);
    MonsterLayer();
    ~MonsterLayer() override;
    using engine::Layer::init;
    bool init(int copyId);

    // ---- Lifecycle and waves ----
    void loadData(); // a batch of waves (again for each endless batch)
    void nextWave(); // creates the announced wave's monsters
    void createNewWaveMonster(MonsterDataManager* wave);
    float resetMonsterWaveTime(float time, const std::vector<ConfigWaveMonsterItem*>& monsters);
    void updateMonsterWave(float dt);
    MonsterDataManager* getNextWaveMonsterData(); // the earliest wave due strictly after the clock
    bool isExsitNextWave();
    MonsterDataManager* getNextWave(); // that wave, moving the clock to its due time
    bool isAppearOver();
    void update(float dt) override; // every 0.2 s: waves, statuses, status strikes

    // ---- Queries for the fight scene ----
    MonsterNode* getMonsterNode(int id);
    MonsterNode* getBeAttackedMonster(int damage, const std::vector<int>& excludedIds);
    int getAppearAliveMonsterNum();
    MonsterNode* getSkillAttackMonster();
    MonsterNode* getSkillDizzyMonster();
    std::vector<MonsterNode*> getSkillGroupAttackMonster();

    // ---- Battlefield statuses ----
    void addSceneStatus(SceneStatusData* status); // takes ownership; a refused status is freed
    bool statusEmpty() const { return m_vSceneStatus.empty(); }
    bool existSceneStatus(StatusType type) const;
    bool isExistIceStatus() const { return existSceneStatus(STATUS_ICE); }
    void addStatusDeltaTime(float dt);
    std::vector<SceneStatusData*> getNewSceneStatus() const;
    std::vector<SceneStatusData*> getOverSceneStatus() const;
    void updateNewStatus(float dt);
    void updateOverStatus(float dt);
    void clearOverSceneStatus();
    void updateSceneStatus(float dt);
    void updateSceneStatusAttack(float dt);

    // ---- Monster skills ----
    void setMonsterSituationType(MonsterNode* monster, SituationType situation);
    void updateMonsterSkill(float dt);
    void setSkillEnable(bool enable) {
        m_bSkillEnable = enable;
    } // the ice effect's switch (through the fight)
    bool isSkillEnable() const { return m_bSkillEnable; }
    float getSkillTime() const { return m_fSkillTime; }

    // ---- MonsterNodeDelegate ----
    void onMonsterAttack(MonsterNode* monster, int damage) override;
    void onMonsterAttack(MonsterNode* attacker, MonsterNode* target, int damage) override;
    void onMonsterAttackShield(MonsterNode* monster) override;
    void onMonsterDead(MonsterNode* monster) override;
    void onMonsterOwnUser(MonsterNode* monster) override;
    void onMonsterLaunchSkill(MonsterNode* monster, unsigned skillKey, engine::Vec2 position) override;
    void onMonsterLaunchSkill(MonsterNode* monster, MonsterNode* target) override;
    void onBossBeAttack() override;
    void onBossDead() override;

    // ---- ShieldDelegate ----
    void onShieldAppear(ShieldLayer* shield) override;
    void onShieldDisappear(ShieldLayer* shield) override;
    void onShieldAttack(int damage) override;

    // ---- State ----
    void setDelegate(MonsterLayerDelegate* delegate) { m_pDelegate = delegate; }
    MonsterLayerDelegate* getDelegate() const { return m_pDelegate; }
    float getTime() const { return m_fTime; }
    int getWaveIndex() const { return m_nWaveIndex; }
    int getWaveOffset() const { return m_nWaveOffset; }
    int getWaveCount() const { return m_nWaveCount; }
    bool isWaitWave() const { return m_bWaitWave; }
    bool isWaveRunning() const { return m_bWaveRunning; }
    const std::map<int, MonsterDataManager*>& getWaves() const { return m_mMonster; }
    std::vector<MonsterNode*> getMonsterNodes() const; // every monster sprite, in child order
    // Records the layer holds or reaches now: waves, monster records (of waves and sprites, each once) and
    // battlefield statuses. Stays bounded however long an endless copy runs.
    size_t keptRecordCount() const;

private:
    std::vector<MonsterData*> liveMonsters() const; // appeared waves not over: alive, not turned, in order
    std::shared_ptr<MonsterData> newMonsterData(const ConfigMonsterItem* config, int row);
    MonsterDataManager* addBatchWave(int index); // a new wave of the batch, owned, stored under the index
    void announceWave(MonsterDataManager* wave); // sets the next wave and tells the delegate
    void checkWavesOver(); // after a death or a change of sides; reports the end once per batch
    bool isOnField(const MonsterNode* monster) const {
        return monster != nullptr && monster->getParent() == this;
    }
    // Monster skills.
    void strike(MonsterNode* caster, int damage);
    void restoreSituation(MonsterNode* caster);
    int skillAggression() const;
    void addFireSprite(const engine::Vec2& position, float scale, engine::FiniteTimeAction* end);
    engine::ActionInterval* getMonsterSkillAction();
    engine::ActionInterval* getSTGMonsterSkillAction();
    engine::ActionInterval* getSXLMonsterSkillAction();
    engine::ActionInterval* getSSmonsterSkillAction();
    engine::ActionInterval* getSkillIdSexAction();
    engine::ActionInterval* getDogRunAndAtkAction(float delay);
    void castStrikeAndFire(MonsterNode* caster);       // kind 2: the cast, a strike, a large fire
    void castSpin(MonsterNode* caster, bool repeated); // kinds 5 (repeated spin) and 6: a strike at the end
    void castDogCall(MonsterNode* caster);             // kind 7: the cast, then the dogs
    void castSummon(MonsterNode* caster);
    void castBall(MonsterNode* caster);
    void releaseDogs(MonsterNode* caster);

    float m_fTime = 0;                               ///< the wave clock, seconds
    MonsterLayerDelegate* m_pDelegate = nullptr;     ///< the fight scene, not owned; may be null
    int m_nCopyId = 0;                               ///< the copy being played
    int m_nWaveIndex = 1;                            ///< index of the next wave to start
    int m_nWaveOffset = 0;                           ///< waves of earlier endless batches
    bool m_bWaitWave = false;                        ///< a wave was announced and waits for nextWave()
    std::shared_ptr<MonsterDataManager> m_pNextWave; ///< the wave nextWave() creates, held till then
    std::map<int, MonsterDataManager*> m_mMonster;   ///< waves of the current batch by index
    std::vector<std::shared_ptr<SceneStatusData>> m_vSceneStatus; ///< battlefield statuses in the order added
    bool m_bWaveRunning = false;                                  ///< the timetable is on
    int m_nWaveCount = 0;                                         ///< waves of the batch plus summons
    float m_fSkillTime = 0;                                       ///< the monster skills' charge, seconds
    const ConfigMonsterSkillItem* m_pSkillConfig = nullptr;       ///< the latest skill row
    SituationType m_eSavedSituation = SITUATION_MOVE; ///< the latest caster's situation before its cast
    bool m_bSkillEnable = true;                       ///< monster skills may strike
    engine::RefPtr<MonsterNode>
        m_pSkillMonster;          ///< the latest caster, held so a callback never sees it freed
    int m_nNextMonsterId = 1;     ///< id of the next monster created
    bool m_bOverReported = false; ///< onMonsterOver was sent for the current batch (loadData clears it)
    std::vector<std::shared_ptr<MonsterDataManager>>
        m_vBatchWaves; ///< the batch's waves (summons too), owned
};
