// FightScene: the battle screen of one copy. It builds the board, the monster layer, the wall, the bars and
// the effect layer, is the delegate of all of them, and decides the course of the fight (waves, wall hits,
// gold, victory, defeat, pause, restart, next copy, exit). Its rules live in ui/scene/FightRules.h.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "datapool/ConfigCopy.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "shell/AndroidPlatform.h"
#include "shell/AppDelegate.h"
#include "ui/layer/BoardLayer.h"
#include "ui/layer/MonsterLayer.h"
#include "ui/layer/fight/BeginnersGuideLayer.h"
#include "ui/layer/fight/EffectLayer.h"
#include "ui/layer/fight/EnergyLayer.h"
#include "ui/layer/fight/LoseLayer.h"
#include "ui/layer/fight/MenuLayer.h"
#include "ui/layer/fight/PropLayer.h"
#include "ui/layer/fight/SkillLayer.h"
#include "ui/layer/fight/TopLayer.h"
#include "ui/layer/fight/WallLayer.h"
#include "ui/layer/fight/WinLayer.h"
#include "ui/layer/store/FreeGoldLayer.h"
#include "ui/layer/store/StoreLayer.h"
#include "ui/scene/BattleView.h"
#include "ui/scene/FightRules.h"

class QelNumber;

// Told how a fight ended (the hub). Every operation does nothing unless overridden.
class FightSceneDelegate {
public:
    // The fight popped itself on the win popup's exit request.
    virtual void onExitFightScene(int /*copyId*/, bool /*hadStars*/, bool /*mineralMode*/,
                                  bool /*mineralFirstWon*/) {}
    // The copy was won and its result stored.
    virtual void onWin(int /*copyId*/) {}
    // Never called by the fight.
    virtual void onLose(int /*copyId*/) {}
    // Play this copy in this mode next (the level after the one just won).
    virtual void onNextCopy(int /*copyId*/, bool /*mineralMode*/) {}
    // Play the same copy again in the same mode.
    virtual void onRestartCopy(int /*copyId*/, bool /*mineralMode*/) {}
    // The fight popped itself on the loss or pause popup's exit request.
    virtual void onFightExitForMenuLayer() {}
    virtual ~FightSceneDelegate() = default;
};

class FightScene : public engine::Layer,
                   public BoardLayerDelegate,
                   public MonsterLayerDelegate,
                   public SkillLayerDelegate,
                   public EffectLayerDelegate,
                   public EnergyLayerDelegate,
                   public WallLayerDelegate,
                   public LoseLayerDelegate,
                   public WinLayerDelegate,
                   public TopLayerDelegate,
                   public MenuLayerDelegate,
                   public PropLayerDelegate,
                   public storeLayerDelegateWithFight,
                   public ToFightSceneDelegate,
                   public AndroidDelegate,
                   public BeginnersGuideLayerDelegate,
                   public BattleView {
public:
    // Child tags.
    static constexpr int kTagChainMarkFirst = 101; ///< the five combo-chain marks: 101 to 105
    static constexpr int kTagHelp = 5;             ///< the help picture
    static constexpr int kLeafZOrder = 1;          ///< the falling leaves: under the top bar and the board
    // Where a combo-chain mark stands: a row on the grass under the top bar, left to right. (Over the board's
    // top edge the board, the prop buttons and the price labels would hide all but their tips.)
    static engine::Vec2 chainMarkPosition(int tag) {
        return engine::Vec2(static_cast<float>(30 + 48 * (tag - kTagChainMarkFirst)), 530);
    }
    static constexpr int kTagNotEnoughGold = 6; ///< the notice of missing gold
    static constexpr int kTagWaveBanner =
        0x3a7e;                               ///< the new-wave banner while it fades (7 is the endless field)
    static constexpr int kTagShake = 0x5ea4e; ///< the shake action of the whole screen
    static constexpr int kTagGoals = 0x60a1;  ///< the copy's goals, shown for a while at the start
    static constexpr float kGoalsSeconds = 3; ///< how long the goals stay
    static constexpr int kGoldPerMineral = 10; ///< gold of one gold mineral
    static constexpr int kGoldPerKill = 50;    ///< bonus gold on top of each kill's reward
    // The notification the application posts when it goes to the background.
    static constexpr const char* kBackgroundNotification = AppDelegate::kEnterBackgroundNotification;

    // ---- Creation ----
    // An engine scene holding a new fight layer; hides the banner. Null when no scene can be made. With
    // `beginnersGuide` the fight opens with the beginner's guide, its waves waiting until it is closed.
    static engine::Scene* scene(int copyId, bool mineralMode, FightSceneDelegate* delegate,
                                bool beginnersGuide = false);
    static FightScene* create(int copyId, bool mineralMode, FightSceneDelegate* delegate);
    FightScene(int copyId, bool mineralMode);
    ~FightScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override; // always false: the fight takes no touch itself
    void registerWithTouchDispatcher() override;

    // ---- BoardLayerDelegate ----
    void onCombo(int combo) override;
    void onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed, int multiplier) override;
    void onBoardImmobile() override;
    void onExplosiveCombo() override;
    void onRowColumnRemoveCombo() override;
    void onHypercubeCombo() override;
    void onUserHaveRemoveGemPassTime() override;
    void onClearUserUserRemoveGemTime() override;
    void onMineralIsTopTheGameLose() override;
    void onGoldMineralExplosiveForAddGoldNum() override;

    // ---- MonsterLayerDelegate ----
    void onNewWave(int waveNumber, int waveCount) override;
    void onMonsterAttackWall(MonsterNode* monster, int damage) override;
    void onMonsterOver() override;
    void onUserGoldChanged(int gold) override;
    void onMonsterLaunchShill(MonsterNode* monster, const ConfigMonsterSkillItem* skill) override;
    void onMonsterLaunchSkillLetBoardShake() override;

    // ---- SkillLayerDelegate ----
    void onSkillClick(SpriteSkillResult* result) override;
    bool onGetEnabel(int skillId) override;
    bool enableLaunch(int consume) override;

    // ---- EffectLayerDelegate ----
    void onAttackMonster(MonsterNode* monster, int damage,
                         const std::vector<ConfigSpriteSkillStatusItem*>& statuses) override;
    void onSceneStatus(const std::vector<ConfigSpriteSkillStatusItem*>& statuses) override;
    void onRecoveryHp(int amount) override;
    void onIceSendToMonsterSkill(bool on) override;

    // ---- EnergyLayerDelegate ----
    void onEnergyChanged(int maxEnergy, int energy) override;

    // ---- WallLayerDelegate ----
    void onWallHpChanged(int oldHp, int newHp, int maxHp) override;
    void onOver() override;

    // ---- LoseLayerDelegate, WinLayerDelegate ----
    void onLoseLayerRestartCopy() override;
    void onLoseLyaerExitCopy() override;
    void onNextCopyClick() override;
    void onRestartCopyClick() override;
    void onExitCopyClick() override;

    // ---- TopLayerDelegate ----
    void onMenuButtonClick() override;
    void onHelpMenuButtonClick() override;
    void onWallHpChange(float hp) override;

    // ---- MenuLayerDelegate ----
    void onMenuLayerResumeGame() override;
    void onMenuLayerRestartGame() override;
    void onMenuLayerExitGame() override;
    void onStoreButtonClick() override;

    // ---- PropLayerDelegate ----
    void onPropClick(int propId) override;
    void onFirstPropShanCloseSendToFight() override;
    bool onIsUserRemovegemNow() override;

    // ---- A shop or free-gold popup shown over the fight ----
    void onStoreCancelCkickWithFight() override;
    void onStoreForFreeChlick() override;
    void onFreeLayerToStoreLayer() override;
    void onFreeGoldLayerCancel() override;
    // Opens the shop over the fight and pauses it (no control of the battle screen calls this; tools and
    // tests do). Nothing while a shop or free-gold popup is open.
    void openStore();
    StoreLayer* getStoreLayer() const { return m_pStoreLayer; }
    FreeGoldLayer* getFreeGoldLayer() const { return m_pFreeGoldLayer; }

    // ---- AndroidDelegate ----
    void back() override;
    // Escape, the desktop's pause key: the pause button in a running fight, "Resume" over the pause popup;
    // nothing over the result popups, the help picture or a shop.
    void escape() override;

    // ---- BeginnersGuideLayerDelegate ----
    // The guide was closed: it is stored as seen, the fight runs and the first move is shown until made.
    void onBeginnersGuideClosed() override;
    // Opens the guide over the fight when it is built (before entering the stage).
    void setShowBeginnersGuide(bool show) { m_bShowGuide = show; }
    BeginnersGuideLayer* getGuideLayer() const { return m_pGuideLayer; }
    // The goal lines on screen (level, then one, two and three stars); empty once they are gone.
    std::vector<std::string> getGoalLines() const;

    // ---- BattleView ----
    BoardLayer* battleBoard() const override { return m_pBoardLayer; }
    MonsterLayer* battleField() const override { return m_pMonsterLayer; }

    // ---- The course of the fight ----
    void gameWin();
    void gameLose();
    engine::Action* getShakeAction();
    void createLianJiEfffct();
    void setUserRemoveGemVisible();
    void propClickEffect(int propId);

    // ---- What the screen shows (tools and tests) ----
    int getCopyId() const { return m_nCopyId; }
    bool isMineralMode() const { return m_bMineralMode; }
    bool isInfinite() const { return m_bInfinite; }
    bool isGameOver() const { return m_bGameOver; }
    bool isLost() const { return m_bLoseHandled; }
    float getScore() const { return m_fScore; }
    const fight::Chain& getChain() const { return m_chain; }
    int getBulletsInFlight() const { return m_nBulletsInFlight; }
    MenuLayer* getMenuLayer() const { return m_pMenuLayer; }
    BoardLayer* getBoardLayer() const { return m_pBoardLayer; }
    MonsterLayer* getMonsterLayer() const { return m_pMonsterLayer; }
    SkillLayer* getSkillLayer() const { return m_pSkillLayer; }
    EffectLayer* getEffectLayer() const { return m_pEffectLayer; }
    EnergyLayer* getEnergyLayer() const { return m_pEnergyLayer; }
    TopLayer* getTopLayer() const { return m_pTopLayer; }
    WallLayer* getWallLayer() const { return m_pWallLayer; }
    PropLayer* getPropLayer() const { return m_pPropLayer; }
    QelNumber* getScoreNumber() const { return m_pScoreNumber; }
    FightSceneDelegate* getDelegate() const { return m_pDelegate; }

private:
    struct Bullet; // one bullet in flight, owned by its flight's callback

    void build(const ConfigCopyItem& copy);
    void tickChain(float dt);
    void fireVolley(GemCellRemoveType type, const std::vector<GemCellEx*>& gems);
    void fireBullet(GemCellRemoveType type, GemCellEx* from, MonsterNode* target, int damage, int salvo);
    void landBullet(engine::Node* particles, Bullet& bullet);
    void showNewWaveBanner(int waveNumber, int waveCount);
    void setWaveBannerVisible(bool visible);
    void addGold(int amount);
    void showNotEnoughGold();
    void pauseForBackground();
    void showGoals(const ConfigCopyItem& copy);
    void openGuide();
    void tickGuideHint(float dt);
    void playEffect(const char* file) const;

    bool m_bGameOver = false;                     ///< the copy is won; a loss is ignored while set
    bool m_bResultFinal = false;                  ///< the win was handled: removals add no more score
    QelNumber* m_pScoreNumber = nullptr;          ///< the score display
    MonsterLayer* m_pMonsterLayer = nullptr;      ///< the battlefield
    SkillLayer* m_pSkillLayer = nullptr;          ///< the skill buttons
    EffectLayer* m_pEffectLayer = nullptr;        ///< the hero skills' animations
    EnergyLayer* m_pEnergyLayer = nullptr;        ///< the energy bar
    TopLayer* m_pTopLayer = nullptr;              ///< gold, waves, seconds, hit-point bar, pause
    WallLayer* m_pWallLayer = nullptr;            ///< the wall
    MenuLayer* m_pMenuLayer = nullptr;            ///< the pause popup while it is open
    BoardLayer* m_pBoardLayer = nullptr;          ///< the match-3 board
    PropLayer* m_pPropLayer = nullptr;            ///< the prop buttons
    FightSceneDelegate* m_pDelegate = nullptr;    ///< told how the fight ended; may be null
    bool m_bWinHandled = false;                   ///< the end of the last wave has been handled
    bool m_bLoseHandled = false;                  ///< the fall of the wall has been handled
    int m_nCopyId;                                ///< the copy played
    int m_nSalvoCount = 0;                        ///< salvos of the current removal event
    float m_fScore = 0;                           ///< the score of this fight
    fight::Chain m_chain;                         ///< the combo chain (level, armed, seconds)
    bool m_bHadStars = false;                     ///< the copy had stars before this win
    bool m_bMineralMode;                          ///< the board buries minerals
    bool m_bMineralFirstWon = false;              ///< this win was the copy's first in mineral mode
    bool m_bInfinite = false;                     ///< the copy row's "infinite" is set
    bool m_bBuilt = false;                        ///< the copy row existed and the screen was built
    fight::Attack m_attack;                       ///< the attack the last known removal type set
    int m_nBulletKind = 0;                        ///< the kind the last event of type 0 to 3 left
    int m_nBulletsInFlight = 0;                   ///< bullets fired that have not landed
    std::vector<Bullet*> m_vBullets;              ///< bullets whose flights still exist (not owned)
    AndroidPlatform* m_pBackKey = nullptr;        ///< turns the back key into back()
    StoreLayer* m_pStoreLayer = nullptr;          ///< the shop while it is open over the fight
    FreeGoldLayer* m_pFreeGoldLayer = nullptr;    ///< the free-gold popup while it is open over the fight
    bool m_bShowGuide = false;                    ///< the fight opens with the beginner's guide
    BeginnersGuideLayer* m_pGuideLayer = nullptr; ///< the guide while it is open
    bool m_bGuideHint = false;             ///< the guide was closed: the first move is shown until made
    std::vector<std::string> m_vGoalLines; ///< the texts of the goals while they are shown
};
