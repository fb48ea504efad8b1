// The board sandbox: recording delegate, fixture, dump and commands.
#include "ui/layer/BoardSandbox.h"

#include <cstdio>
#include <sstream>

namespace {

// Puts one BoardLayer under script control, away from the rest of the game. The scene builds the
// board, ties it to its recorder in both directions and starts it; from then on the board's
// callbacks pile up as text lines in the recorder. A fixture can replace the cells at any time,
// and a command can trigger one board action by name. The dump then turns cells, selection, combo
// and hint marks into JSON and drains the recorder, so each event shows up in one dump.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string cellJson(int row, int column) {
    return "[" + std::to_string(row) + "," + std::to_string(column) + "]";
}

} // namespace

// ---- Recorder ----

void BoardSandboxDelegate::onCombo(int count) {
    m_events.push_back("onCombo " + std::to_string(count));
}

// Only the first map entry, the one with the lowest key, goes into the line. Four gems under key 2
// with multiplier 3 give "onGemExplode 2:4 x3"; an empty map with multiplier 1 gives "onGemExplode
// - x1".
void BoardSandboxDelegate::onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed,
                                        int multiplier) {
    std::string line = "onGemExplode ";
    if (removed.empty()) {
        line += "-";
    } else {
        line += std::to_string(removed.begin()->first) + ":" + std::to_string(removed.begin()->second.size());
    }
    m_events.push_back(line + " x" + std::to_string(multiplier));
}

void BoardSandboxDelegate::onBoardImmobile() {
    // Recorded before refresh(), so any events the refresh raises come after this line in the
    // list.
    m_events.push_back("onBoardImmobile");
    if (m_pBoard != nullptr) {
        m_pBoard->refresh();
    }
}

void BoardSandboxDelegate::onExplosiveCombo() {
    m_events.push_back("onExplosiveCombo");
}
void BoardSandboxDelegate::onRowColumnRemoveCombo() {
    m_events.push_back("onRowColumnRemoveCombo");
}
void BoardSandboxDelegate::onHypercubeCombo() {
    m_events.push_back("onHypercubeCombo");
}
void BoardSandboxDelegate::onUserHaveRemoveGemPassTime() {
    m_events.push_back("onUserHaveRemoveGemPassTime");
}
void BoardSandboxDelegate::onClearUserUserRemoveGemTime() {
    m_events.push_back("onClearUserUserRemoveGemTime");
}
void BoardSandboxDelegate::onMineralIsTopTheGameLose() {
    m_events.push_back("onMineralIsTopTheGameLose");
}
void BoardSandboxDelegate::onGoldMineralExplosiveForAddGoldNum() {
    m_events.push_back("onGoldMineralExplosiveForAddGoldNum");
}

std::vector<std::string> BoardSandboxDelegate::takeEvents() {
    std::vector<std::string> events;
    // The swap leaves m_events empty without copying the strings.
    events.swap(m_events);
    return events;
}

// ---- Scene ----

BoardSandboxScene* BoardSandboxScene::create(int gemKinds, bool mineral) {
    BoardSandboxScene* scene = new BoardSandboxScene();
    // Autorelease comes only after a successful init, so a half-built scene can be deleted
    // directly here without a second release later.
    if (!scene->init(gemKinds, mineral)) {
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
    // Both links are set before start(), so callbacks raised while the board starts are already
    // recorded, and onBoardImmobile already has a board to refresh.
    m_pBoard->m_pDelegate = &m_recorder;
    m_recorder.m_pBoard = m_pBoard;
    addChild(m_pBoard);
    m_pBoard->start();
    return true;
}

// m_recorder is destroyed as a member before the base class destructor runs, so the link has to be
// cut in this body. m_pBoard is still null when init failed before the board was made.
BoardSandboxScene::~BoardSandboxScene() {
    // The board may outlive the scene for a moment (autorelease); it must not call a dead recorder.
    if (m_pBoard != nullptr) {
        m_pBoard->m_pDelegate = nullptr;
    }
}

engine::Scene* createBoardSandboxScene(int gemKinds, bool mineral) {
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
    // All rows are parsed into a separate list first. A bad token therefore returns before the
    // board has been touched.
    if (!board::parseBoardRows(rows, cells, error)) {
        return false;
    }
    // The hint marks and the selection refer to the old cells, so both go before those cells are
    // replaced.
    board->hideHint();
    board->deselectCurrentGem();
    for (int i = 0; i < board::kCells; ++i) {
        GemCellEx* old = board->m_cells[i];
        // The slot is emptied before the old cell is removed, so the grid does not point at a cell
        // that is on its way out.
        board->m_cells[i] = nullptr;
        board->removeCell(old);
        const board::CellToken& token = cells[i];
        if (token.empty) {
            continue;
        }
        // Cells are stored row by row from row 0. With six columns, index 14 is row 2, column 2.
        const int row = i / board::kColumns, column = i % board::kColumns;
        GemCellEx* cell = nullptr;
        if (board::isMineralType(token.type)) {
            // A mineral block has to be attached to the board here, unlike a gem from makeGem(),
            // which gets no addChild in this function.
            cell = board->makeMineralBlock(token.type);
            if (cell != nullptr) {
                board->addChild(cell);
            }
        } else {
            // A hypercube starts as a gem and takes type 0 with its decoration.
            cell = board->makeGem(token.modifier == MODIFIER_HYPERCUBE ? ELE_GEM_1 : token.type);
        }
        if (cell == nullptr) {
            continue;
        }
        cell->setPosition(board->getGemPosition(row, column));
        board->setCell(row, column, cell, false);
        // The modifier is set after the cell is in its slot, and updateTex() follows so that the
        // picture matches both type and modifier.
        cell->m_nModifier = token.modifier;
        cell->updateTex();
    }
    // A new board deserves a new look for moves.
    board->m_bImmobile = false;
    return true;
}

// ---- Dump ----

std::string boardJson(BoardLayer* board, BoardSandboxDelegate* recorder) {
    // The board must not be null, as it is read without a check; a null recorder just gives an
    // empty event list.
    std::ostringstream out;
    out << "{\"rows\":[";
    for (int row = 0; row < board::kRows; ++row) {
        std::string text;
        for (int column = 0; column < board::kColumns; ++column) {
            // Tokens are parted by one space, with none at the ends, so a row of six tokens has
            // five spaces.
            if (column > 0) {
                text += ' ';
            }
            text += board::cellToken(board->safeGetCell(row, column));
        }
        out << (row > 0 ? "," : "") << jsonString(text);
    }
    out << "],\"selected\":";
    if (board->m_pSelectedGem != nullptr) {
        out << cellJson(board->m_pSelectedGem->m_nRow, board->m_pSelectedGem->m_nColumn);
    } else {
        out << "null";
    }
    out << ",\"combo\":" << board->m_nCombo << ",\"removing\":" << (board->m_bRemovingGem ? "true" : "false");
    out << ",\"hint\":[";
    // Tracks whether a mark has been written, since hidden or absent marks are skipped and the
    // loop position cannot decide about the comma.
    bool first = true;
    for (int tag : {BoardLayer::kTagHint, BoardLayer::kTagHintPartner1, BoardLayer::kTagHintPartner2}) {
        const engine::Node* marker = board->getChildByTag(tag);
        if (marker == nullptr || !marker->isVisible()) {
            continue;
        }
        // The mark's position is turned back into a cell by dividing by the cell size and dropping
        // the fraction: 2.5 cell sizes from the left is column 2. The JSON pair has the row first.
        const int column = static_cast<int>(marker->getPositionX() / board::kCellSize);
        const int row = static_cast<int>(marker->getPositionY() / board::kCellSize);
        out << (first ? "" : ",") << cellJson(row, column);
        first = false;
    }
    out << "],\"events\":[";
    if (recorder != nullptr) {
        const std::vector<std::string> events = recorder->takeEvents();
        for (size_t i = 0; i < events.size(); ++i) {
            out << (i > 0 ? "," : "") << jsonString(events[i]);
        }
    }
    out << "]}";
    return out.str();
}

// True means that the name was known and the call was made, not that the board changed.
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
        return false;
    }
    return true;
}
