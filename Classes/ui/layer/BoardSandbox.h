// The board sandbox of the script runner: a scene holding one board with a delegate that records every
// board event, the board fixture, the board part of the dump and the sandbox commands.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "ui/layer/BoardLayer.h"

// Records every BoardLayerDelegate call as a line of text; answers onBoardImmobile with refresh().
class BoardSandboxDelegate : public BoardLayerDelegate {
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

    // The recorded lines since the last call, then forgotten.
    std::vector<std::string> takeEvents();

    BoardLayer* m_pBoard = nullptr;    ///< the board refreshed on onBoardImmobile, not owned
    std::vector<std::string> m_events; ///< recorded calls, oldest first
};

// The sandbox scene: owns the recorder, holds the board at (405, 30) as the fight does.
class BoardSandboxScene : public engine::Scene {
public:
    static BoardSandboxScene* create(int gemKinds, bool mineral);
    bool init(int gemKinds, bool mineral);
    ~BoardSandboxScene() override;

    BoardLayer* getBoard() const { return m_pBoard; }
    BoardSandboxDelegate* getRecorder() { return &m_recorder; }

private:
    BoardSandboxDelegate m_recorder; ///< the board's delegate
    BoardLayer* m_pBoard = nullptr;  ///< child of the scene
};

// The scene factory for "scene board GEMKINDS [mineral]"; the board is started.
engine::Scene* createBoardSandboxScene(int gemKinds, bool mineral);

// Sets every cell of the board from seven rows of six tokens (bottom row first): "1"-"7" a gem, suffix "x"
// explosive or "r" row/column; "H" hypercube; "s", "t", "g" soil, soil under stone, soil with gold; "."
// empty. On a bad fixture nothing changes and error (when given) says why.
bool setBoardFromTokens(BoardLayer* board, const std::vector<std::string>& rows, std::string* error);

// The dump's "board" object; the recorder's events are taken (so the next dump shows only newer ones).
std::string boardJson(BoardLayer* board, BoardSandboxDelegate* recorder);

// The sandbox commands "hint", "mushroom" and "refresh"; false for any other name.
bool runBoardSandboxCommand(BoardLayer* board, const std::string& command);
