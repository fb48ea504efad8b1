// The board sandbox of the script runner: a scene holding one board whose delegate deals a new board when
// the settled one has no move (as the fight does), the board fixture and the board commands.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "ui/layer/BoardLayer.h"
#include "ui/scene/BattleView.h"

// Answers onBoardImmobile with refresh(); every other call does nothing.
class BoardSandboxDelegate : public BoardLayerDelegate {
public:
    void onBoardImmobile() override;

    BoardLayer* m_pBoard = nullptr; ///< the board refreshed, not owned
};

// The sandbox scene (named "board"): owns the board's delegate, holds the board at (405, 30) as the fight
// does, and offers the board to the dump.
class BoardSandboxScene : public engine::Scene, public BattleView {
public:
    static BoardSandboxScene* create(int gemKinds, bool mineral);
    using engine::Scene::init;
    bool init(int gemKinds, bool mineral);
    ~BoardSandboxScene() override;

    BoardLayer* getBoard() const { return m_pBoard; }
    BoardLayer* battleBoard() const override { return m_pBoard; }
    MonsterLayer* battleField() const override { return nullptr; }

private:
    BoardSandboxDelegate m_delegate; ///< the board's own delegate
    BoardLayer* m_pBoard = nullptr;  ///< child of the scene
};

// The scene factory for "scene board GEMKINDS [mineral]"; the board is started.
engine::Scene* createBoardSandboxScene(int gemKinds, bool mineral);

// Sets every cell of the board from seven rows of six tokens (bottom row first): "1"-"7" a gem, suffix "x"
// explosive or "r" row/column; "H" hypercube; "s", "t", "g" soil, soil under stone, soil with gold; "."
// empty. On a bad fixture nothing changes and error (when given) says why.
bool setBoardFromTokens(BoardLayer* board, const std::vector<std::string>& rows, std::string* error);

// The board commands "hint" (showHint), "mushroom" (randConvertToMushroom) and "refresh" on a board; false
// for a null board or any other name.
bool runBoardSandboxCommand(BoardLayer* board, const std::string& command);

// Script commands on the running scene's board; args are the words after the command's name. False with
// *error when there is no board or the arguments are bad.
// board ROW0 | ROW1 | ... | ROW6: the fixture.
bool boardFixtureCommand(const std::vector<std::string>& args, std::string* error);
// hint, mushroom, refresh (no arguments).
bool boardActionCommand(const std::string& command, const std::vector<std::string>& args, std::string* error);
