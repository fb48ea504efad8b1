// MainScene: the hub between the theme selection and the fights: the level grid, the fights pushed on top of
// it (restart and next replace one fight by another), the shop and free-gold popups, and the daily reward.
#pragma once

#include "engine/render/LabelTTF.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "ui/layer/CopyLayer.h"
#include "ui/layer/DailyRewordLayer.h"
#include "ui/layer/store/FreeGoldLayer.h"
#include "ui/layer/store/StoreLayer.h"
#include "ui/scene/FightScene.h"

class MainScene : public engine::Layer,
                  public CopyLayerDelegate,
                  public FightSceneDelegate,
                  public DailyRewordLayerDelegate,
                  public StoreLayerDelegate,
                  public ToMainSceneDelegate {
public:
    static constexpr int kPopupDepth = 3;      ///< depth of the shop, free-gold and daily-reward popups
    static constexpr int kTagDailyReward = 30; ///< the daily-reward popup
    static constexpr int kMusicStateHub = 1;   ///< the settings manager's music state of this music
    static constexpr const char* kMusic = "sounds/mainsnd.mp3";

    // A new scene named "hub" holding one hub layer; null on failure.
    static engine::Scene* scene();
    static MainScene* create();
    bool init() override;
    ~MainScene() override;
    // Entering again (a fight popped back to the hub): the hub's music, unless it plays already.
    void onEnter() override;

    // ---- CopyLayerDelegate ----
    void onCopyButtonClick(int copyId, bool mineral) override;
    void onPopCopyLayer() override;

    // ---- FightSceneDelegate ----
    void onExitFightScene(int copyId, bool hadStars, bool mineralMode, bool mineralFirstWon) override;
    void onWin(int copyId) override;
    void onLose(int copyId) override;
    void onNextCopy(int copyId, bool mineralMode) override;
    void onRestartCopy(int copyId, bool mineralMode) override;
    void onFightExitForMenuLayer() override;

    // ---- StoreLayerDelegate, ToMainSceneDelegate ----
    void OnStoreCancelClick() override;
    void onFreeStoreClick() override;
    void onFreeLayerToStoreLayer() override;
    void onFreeGoldLayerCancel() override;

    // ---- DailyRewordLayerDelegate ----
    void onDailyRewordButtonClick() override;
    void onDailyRewordClosed() override;

    // The grid's shop button: opens the shop over the hub unless a popup is open.
    void openStore();

    CopyLayer* getCopyLayer() const { return m_pCopyLayer; }
    StoreLayer* getStoreLayer() const { return m_pStoreLayer; }
    FreeGoldLayer* getFreeGoldLayer() const { return m_pFreeGoldLayer; }
    DailyRewordLayer* getDailyRewordLayer() const;
    engine::Menu* getStoreMenu() const { return m_pStoreMenu; }
    engine::LabelTTF* getGoldLabel() const { return m_pGoldLabel; }

    // Keeps the gold counter on what the player holds (the shop, the reward and the fights change it).
    void update(float dt) override;

    CopyLayer* m_pCopyLayer = nullptr;         ///< the level grid, child
    StoreLayer* m_pStoreLayer = nullptr;       ///< the shop while it is open
    FreeGoldLayer* m_pFreeGoldLayer = nullptr; ///< the free-gold popup while it is open

private:
    // Starts the hub's music when the switch is on and another music (or none) plays.
    static void playHubMusic();
    void playButtonSound() const;
    // Offers the daily reward when a day has passed since the last one was taken.
    void offerDailyReward();
    // The grid's buttons take taps only while no popup covers them.
    void updateButtons();
    // Whether a fight may be started or replaced now: no scene change is asked for or under way.
    static bool sceneChangeFree();
    // The running fight above the hub, or null.
    static FightScene* runningFight();
    // Replaces the running fight by a new one of (copyId, mineral).
    void replaceFight(int copyId, bool mineral);

    // Adds the coin and the gold the player holds at the top right of the grid.
    void addGoldCounter();

    engine::Menu* m_pStoreMenu = nullptr;     ///< the shop button, child
    engine::LabelTTF* m_pGoldLabel = nullptr; ///< the gold counter, child
    int m_nShownGold = 0;                     ///< the gold the counter shows
};
