// BoardLayer: the match-3 board of the battle screen (7 rows by 6 columns of GemCellEx) and the delegate
// through which it reports to the battle scene. The rules it applies live in ui/layer/board/BoardRules.h.
#pragma once

#include <map>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "ui/layer/board/BoardRules.h"
#include "ui/sprite/GemCellEx.h"

// Receives the board's events (the battle scene). Every operation does nothing unless overridden.
class BoardLayerDelegate {
public:
    // A removal pass found something to remove; count is the running combo count after the increment.
    virtual void onCombo(int /*count*/) {}
    // The gems of a pass left the grid: one entry (the strongest kind), or none; removed gems are still on
    // screen for their 0.25 s animation and must not be kept.
    virtual void onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> /*removed*/,
                              int /*multiplier*/) {}
    // The settled board has no possible move.
    virtual void onBoardImmobile() {}
    // The pass blows up at least one gem with an explosive blast.
    virtual void onExplosiveCombo() {}
    // The pass fires at least one row/column gem.
    virtual void onRowColumnRemoveCombo() {}
    // The pass removes at least one gem by a hypercube.
    virtual void onHypercubeCombo() {}
    // The idle timer reached 7 seconds.
    virtual void onUserHaveRemoveGemPassTime() {}
    // Once per gem blown up, per firing row/column gem and per gem removed by a hypercube.
    virtual void onClearUserUserRemoveGemTime() {}
    // A mineral stands in the top row (every frame while it does).
    virtual void onMineralIsTopTheGameLose() {}
    // Gold from a destroyed block reached the gold counter.
    virtual void onGoldMineralExplosiveForAddGoldNum() {}
    virtual ~BoardLayerDelegate() = default;
};

class BoardLayer : public engine::Layer, public GemCellExDelegate {
public:
    // Child and action tags the board uses (the inspector finds the hint markers by them).
    static constexpr int kTagSelection = 1;      ///< selection marker on a gem; also the gem's move action
    static constexpr int kTagBlast = 2;          ///< blast picture on a gem; also the marker's pulse
    static constexpr int kTagHint = 3;           ///< main hint marker on the board; also the hint pulse
    static constexpr int kTagBeamVertical = 4;   ///< vertical beam on the board
    static constexpr int kTagBeamHorizontal = 5; ///< horizontal beam on the board
    static constexpr int kTagHintPartner1 = 6;   ///< first partner hint marker
    static constexpr int kTagHintPartner2 = 7;   ///< second partner hint marker
    static constexpr int kTagStone = 16;         ///< stone cover on a type-9 block
    static constexpr int kTagGold = 17;          ///< gold picture on a type-10 block
    static constexpr int kTagCube = 18;          ///< the hypercube's picture on its gem

    // ---- What the fight (the battle scene and its prop, skill and effect layers) and the hosts may do with
    // the board. Everything else is the board's own; tests, benchmarks and the sandbox's board fixture reach
    // further in through TestAccess (ui/layer/board/BoardTestAccess.h) only. ----
    static BoardLayer* create(int gemTypeCount, bool mineralMode);
    ~BoardLayer() override;
    bool init() override;
    void update(float dt) override;
    // Gems are drawn only inside the board's frame: gems falling in from above, or blocks rising from below,
    // never show over the prop bar or the ground.
    void visit(engine::DrawList& list, const engine::AffineTransform& parentToWorld) override;
    void setDelegate(BoardLayerDelegate* delegate) { m_pDelegate = delegate; }
    BoardLayerDelegate* getDelegate() const { return m_pDelegate; }
    // A fresh board falls in and the turn cycle starts.
    void start();
    // The props: a new board, the hint markers, one plain gem turned into a hypercube.
    void refresh();
    void showHint();
    void hideHint();
    void randConvertToMushroom();
    // Whether the latest removal pass came from the player's swap; the notice is cleared.
    bool takeUserSwapCombo() {
        const bool swap = m_bUserSwapCombo;
        m_bUserSwapCombo = false;
        return swap;
    }
    // Starts the idle timer of the hint advert again.
    void resetUserRestTime() { m_fUserRestTime = 0; }

    // Read-only state: the grid (null outside it or where empty), the pixel centre of a cell, the input lock.
    GemCellEx* safeGetCell(int row, int column) const;
    GemCellEx* safeGetCell(unsigned index) const;
    int safeGetCellType(int row, int column) const;
    engine::Vec2 getGemPosition(int row, int column) const;
    const std::vector<GemCellEx*>& cells() const { return m_cells; }
    GemCellEx* selectedGem() const { return m_pSelectedGem; }
    int comboCount() const { return m_nCombo; }
    bool isRemovingGem() const { return m_bRemovingGem; }
    bool isMineralRising() const { return m_bMineralRising; }
    bool isImmobile() const { return m_bImmobile; }
    // The player may swap now: nothing moves, no pass runs, no beam is shown.
    bool enableExchange();

    struct TestAccess;

private:
    enum ComboDirection { COMBO_ROW = board::COMBO_ROW, COMBO_COLUMN = board::COMBO_COLUMN };
    enum LightingType { LIGHTING_HORIZONTAL = 0, LIGHTING_VERTICAL = 1 };

    BoardLayer(int gemTypeCount, bool mineralMode);

    // ---- Grid access ----
    int index(int row, int column) const { return board::index(row, column); }
    bool cellInBoard(int row, int column) const { return board::cellInBoard(row, column); }
    GemCellEx* board(int row, int column) const { return m_cells[index(row, column)]; }
    void setCell(int row, int column, GemCellEx* cell, bool push);
    void exchangeGemCellPos(GemCellEx* a, GemCellEx* b);
    int generateGemCellType();
    GemCellEx* createBlock(int row, int column, int startRow);

    // ---- Line detection ----
    bool findCombosIfSwitchGem(GemCellEx* a, GemCellEx* b);

    // ---- Fresh board ----
    void newGame();
    void resetBoard();
    void clearBoard();

    // ---- Turn cycle ----
    void onTouchDown(Button* button) override;
    void onTouchDrag(GemCellEx* gem, DragDirection direction) override;
    void onGemSelected(GemCellEx* gem) override;
    void onGemUnselected(GemCellEx* gem) override;
    void selectedGem(GemCellEx* gem);
    void deselectCurrentGem();
    GemCellEx* getSideGemCell(DragDirection direction);
    void exchangeAction(GemCellEx* a, GemCellEx* b);
    void exchangeGemAction(GemCellEx* a, GemCellEx* b);
    void exchangeGemAndReverseAction(GemCellEx* a, GemCellEx* b);
    void gemMoveAction(GemCellEx* gem, const engine::Vec2& point, float seconds,
                       engine::FiniteTimeAction* callback);
    void gemMoveAndReverseAction(GemCellEx* gem, const engine::Vec2& point);
    void cbGemMoveAction(GemCellEx* a, GemCellEx* b);
    void removeAll();
    void addCombo();
    void removeCombo();
    void cbBeginExplosiveAction();
    void resetInvincibleStatus();
    void resetComboDeltaTime() { m_fComboDeltaTime = 0; }
    void cbRemoveGemAction(engine::Node* node);
    void shuffleDown();
    bool shuffleDown(const std::vector<GemCellEx*>& cells,
                     float seconds); // true when the callback was attached
    void shuffleAllDown();
    void fillBoard();
    bool isNeedShuffleDown();
    bool isNeedFillBoard();
    void cbShuffleDownAction();
    void cbFillBoardAction();
    void cbMarkComboAction();
    void cbGemMoveActionCallback(engine::Node* node);
    void updateCombo(float dt);
    void updateImmobile(float dt);
    void updateUserRestTime(float dt);
    void updateMineral(float dt);

    // ---- Special gems ----
    float beforeExplosiveAction();
    engine::ActionInterval* createExplosiveAction();
    engine::ActionInterval* createRowColumnRemoveAction(LightingType type);
    engine::ActionInterval* createHypercubeAction();
    engine::Vec2 calcLightingSpritePos(GemCellEx* gem, LightingType type) const;
    void onGemExplosiveModifier(GemCellEx* gem) override;
    void onGemRowColumnRemoveModifier(GemCellEx* gem) override;
    void onGemHypercubeModifier(GemCellEx* gem) override;
    static const char* getExplosiveFile(ELE_TYPE /*type*/) { return "tishi_shi_%d.png"; }
    void cbChangeGemModifierAction(engine::Node* node);

    // ---- Hints, possible moves ----
    bool hasPossibleCombos(int* out);

    // ---- Minerals ----
    int generateGemCellMineralType();
    GemCellEx* createMineralBlock(int row, int column, int startRow, bool push);
    // A block of a given mineral type (with its cover or gold child), not yet placed.
    GemCellEx* makeMineralBlock(ELE_TYPE type);
    void boardAddMineral();
    void soilMineralExplisiveCallback(engine::Node* node);
    void goldMineralExplosiveCallback(engine::Node* node);

    // ---- The board's named operations that the turn cycle does not call ----
    // Each is this board's form of one of the board rules (ui/layer/board/BoardRules.h); the turn cycle
    // applies those rules itself, on one grid a step. Tests drive findCombo() through TestAccess; the others
    // have no caller.
    void swapGem(GemCellEx* a, GemCellEx* b);
    bool findComboInLine(int line, ComboDirection direction);
    bool findCombo();
    bool markComboInLine(int line, ComboDirection direction);
    bool markCombo();
    bool hasRowCombo(int row, int column);
    bool hasColumnCombo(int row, int column);
    void markIntersections();
    void markBonusGems();
    void markExplosions();
    void explodeGem(int row, int column, GemCellRemoveType kind);
    bool hyperCubeUsed();
    bool bothHyperCube();
    static const char* getRowColumnRemoveFile(ELE_TYPE /*type*/) { return "tishi_shi_%d.png"; }
    void addMinderalGem(int row, int column, std::vector<GemCellEx*>* list, bool weak, bool direct);

    // ---- Helpers ----
    // Takes a cell off the layer for good: no more touches, no dangling selection.
    void removeCell(GemCellEx* cell);
    // Makes a gem of a type with the board as its delegates, registered for touches, added to the layer.
    GemCellEx* makeGem(ELE_TYPE type);

    std::vector<GemCellEx*> m_cells;           ///< the grid by linear index; null = empty; cells are children
    engine::Sprite* m_pBackground = nullptr;   ///< board background (null without its picture)
    BoardLayerDelegate* m_pDelegate = nullptr; ///< receiver of the board's events, not owned
    GemCellEx* m_pSelectedGem = nullptr;       ///< the selected gem
    int m_nExchangeIndex1 = 0;                 ///< linear index of the selected gem of the latest swap
    int m_nExchangeIndex2 = 0;                 ///< linear index of the other gem of that swap
    bool m_bUserSwap = false;                  ///< the coming removal pass comes from the player's swap
    float m_fComboDeltaTime = 0;               ///< seconds since the last removal pass
    int m_nCombo = 0;                          ///< running combo count
    bool m_bImmobile = false;                  ///< the no-move state has been reported
    int m_nGemTypeCount;                       ///< number of gem colours in play
    int m_nHintIndex1 = -1;        ///< first partner cell of the last line the neighbour tests found
    int m_nHintIndex2 = -1;        ///< second partner cell of that line
    bool m_bHintPair = true;       ///< the hint also marks the partner cells
    float m_fUserRestTime = 0;     ///< idle seconds; the battle scene resets it
    bool m_bUserSwapCombo = false; ///< a swap of the player awaits the battle scene's notice
    bool m_bRemovingGem = false;   ///< a removal pass is running
    bool m_bMineralMode;           ///< minerals rise from below
    bool m_bFirstReset = true;     ///< the next board reset is the first one
    float m_fMineralTime = 0;      ///< seconds since the last mineral row rose
    bool m_bMineralRising = false; ///< input is locked around a mineral rise

    board::CellGrid toGrid() const;
    void fromGrid(const board::CellGrid& grid);
    void startSwap(GemCellEx* a, GemCellEx* b);
    engine::Sprite* makeHintMarker(int tag, int cellIndex);
    void pulseHintMarker(engine::Node* marker);
    void destroyMinerals(const std::vector<GemCellEx*>& minerals);
};
