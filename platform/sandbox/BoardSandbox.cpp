// The board sandbox: the board's delegate, the scene, the fixture and the commands.
#include "sandbox/BoardSandbox.h"

#include "sandbox/BattleInspect.h"
#include "ui/layer/board/BoardModel.h"
#include "ui/layer/board/BoardTestAccess.h"
#include "ui/scene/SceneSheets.h"

namespace {

// The result is always false, so a caller can report and leave in one statement: return
// fail(error, ...). A null error drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

const char* const kNoBoard = "there is no board (start with scene board N)";

} // namespace

// ---- Delegate ----

void BoardSandboxDelegate::onBoardImmobile() {
    if (m_pBoard != nullptr) {
        m_pBoard->refresh();
    }
}

// ---- Scene ----

BoardSandboxScene* BoardSandboxScene::create(int gemKinds, bool mineral) {
    BoardSandboxScene* scene = new BoardSandboxScene();
    if (!scene->init(gemKinds, mineral)) {
        // Plain delete fits here because the scene has not been given to autorelease() yet. The
        // destructor then runs on a scene whose board may be missing, hence its null check.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool BoardSandboxScene::init(int gemKinds, bool mineral) {
    if (!engine::Scene::init()) {
        return false;
    }
    setName("board");
    m_pBoard = BoardLayer::create(gemKinds, mineral);
    if (m_pBoard == nullptr) {
        return false;
    }
    m_pBoard->setPosition(405, 30);
    // The delegate and its pointer back to the board are both set before start(), so a call made
    // during the start already reaches a working delegate.
    m_pBoard->setDelegate(&m_delegate);
    m_delegate.m_pBoard = m_pBoard;
    addChild(m_pBoard);
    m_pBoard->start();
    return true;
}

BoardSandboxScene::~BoardSandboxScene() {
    // The board may outlive the scene for a moment (autorelease); it must not call a dead delegate.
    if (m_pBoard != nullptr) {
        m_pBoard->setDelegate(nullptr);
    }
}

engine::Scene* createBoardSandboxScene(int gemKinds, bool mineral) {
    // A board draws from the sheets a fight loads (the gems, their effects), without a background.
    loadSheetsForScene("fight");
    return BoardSandboxScene::create(gemKinds, mineral);
}

// ---- Fixture ----

bool setBoardFromTokens(BoardLayer* board, const std::vector<std::string>& rows, std::string* error) {
    if (board == nullptr) {
        if (error != nullptr) {
            *error = "no board";
        }
        return false;
    }
    std::vector<board::CellToken> cells;
    // The rows are parsed into a local list before the board is touched, so rows that fail to
    // parse leave the old board as it was.
    if (!board::parseBoardRows(rows, cells, error)) {
        return false;
    }
    // The selection is dropped while the old cells still exist, because the loop below clears
    // every slot.
    BoardLayer::TestAccess::deselect(*board);
    board->hideHint(); // markers on the old cells would point at gems that are gone
    for (int i = 0; i < board::kCells; ++i) {
        // The slot is cleared before the token is looked at, so an empty token leaves an empty
        // slot and not the old cell.
        BoardLayer::TestAccess::clearSlot(*board, i);
        const board::CellToken& token = cells[i];
        if (token.empty) {
            continue;
        }
        // Cells are numbered row by row: with six columns, index 15 is row 2, column 3.
        const int row = i / board::kColumns, column = i % board::kColumns;
        GemCellEx* cell = nullptr;
        if (board::isMineralType(token.type)) {
            cell = BoardLayer::TestAccess::makeMineralBlock(*board, token.type);
            if (cell != nullptr) {
                // Only mineral blocks are added to the board here; the gem branch makes no such
                // call, so the two cannot be merged as they stand.
                board->addChild(cell);
            }
        } else {
            // A hypercube starts as a gem and takes type 0 with its decoration.
            cell = BoardLayer::TestAccess::makeGem(*board, token.modifier == MODIFIER_HYPERCUBE ? ELE_GEM_1
                                                                                                : token.type);
        }
        // If no cell could be made, the slot stays empty and the loop goes on with the next one.
        if (cell == nullptr) {
            continue;
        }
        cell->setPosition(board->getGemPosition(row, column));
        BoardLayer::TestAccess::setCell(*board, row, column, cell);
        // The modifier is stored before updateTex(), which takes no arguments and so has to work
        // from what the cell already holds.
        cell->m_nModifier = token.modifier;
        cell->updateTex();
    }
    // A new board deserves a new look for moves.
    BoardLayer::TestAccess::setImmobile(*board, false);
    return true;
}

// ---- Commands ----

bool runBoardSandboxCommand(BoardLayer* board, const std::string& command) {
    if (board == nullptr) {
        return false;
    }
    if (command == "hint") {
        board->showHint();
    } else if (command == "mushroom") {
        board->randConvertToMushroom();
    } else if (command == "refresh") {
        board->refresh();
    } else {
        // An unknown command changes nothing on the board; false tells the caller it was not one
        // of the three above.
        return false;
    }
    return true;
}

bool boardFixtureCommand(const std::vector<std::string>& args, std::string* error) {
    BoardLayer* board = runningBoard();
    if (board == nullptr) {
        return fail(error, kNoBoard);
    }
    // There is one row from the start and each "|" opens another, so the words a b | c d give the
    // rows "a b" and "c d". With no words at all the parser gets a single empty row, not an empty
    // list.
    std::vector<std::string> rows(1);
    for (const std::string& word : args) {
        if (word == "|") {
            rows.emplace_back();
        } else {
            // The space goes in only between words, so a row neither starts nor ends with one.
            rows.back() += (rows.back().empty() ? "" : " ") + word;
        }
    }
    return setBoardFromTokens(board, rows, error);
}

bool boardActionCommand(const std::string& command, const std::vector<std::string>& args,
                        std::string* error) {
    BoardLayer* board = runningBoard();
    if (board == nullptr) {
        return fail(error, kNoBoard);
    }
    // Stray arguments are refused before the command runs, so a mistyped line leaves the board
    // unchanged.
    if (!args.empty()) {
        return fail(error, "takes no arguments");
    }
    return runBoardSandboxCommand(board, command);
}
