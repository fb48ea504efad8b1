// The running battle and its dump objects.
#include "sandbox/BattleInspect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/scene/Director.h"
#include "sandbox/BattleRecorder.h"
#include "ui/layer/BoardLayer.h"
#include "ui/layer/MonsterLayer.h"
#include "ui/layer/board/BoardModel.h"
#include "ui/scene/BattleView.h"

using nlohmann::json;

namespace {

// The view is looked up afresh on each call, so runningBoard() and runningField() follow a change
// of scene. A pointer taken from either should not be kept across such a change.
BattleView* runningView() {
    return findBattleView(engine::Director::getInstance().getRunningScene());
}

// Every fractional figure in the dump goes through here, so positions and clocks share one
// rounding rule.
json measure(double value) {
    return dumpNumber(value);
}

json cell(int row, int column) {
    return json::array({row, column});
}

} // namespace

// A measure rounded to six significant digits, so that a float such as 0.2f reads 0.2; whole values are
// integers (330, not 330.0), as the dump has always written them.
json dumpNumber(double value) {
    // Printing to six digits and reading the text back does the rounding: 0.2f widens to about
    // 0.200000003, prints as "0.2" and comes back as the double nearest 0.2. The longest output,
    // such as "-1.23457e+308", fits the buffer easily.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    const double rounded = std::strtod(text, nullptr);
    // A point, an exponent, or the letters of "nan" and "inf" keep the value a double. That also
    // guards the cast below, which only ever sees up to six plain digits. 330 prints as "330" and
    // becomes an integer, while 1234567 prints as "1.23457e+06" and stays a double.
    if (std::strpbrk(text, ".eEni") == nullptr) {
        return static_cast<long long>(rounded);
    }
    return rounded;
}

BoardLayer* runningBoard() {
    BattleView* view = runningView();
    return view != nullptr ? view->battleBoard() : nullptr;
}

MonsterLayer* runningField() {
    BattleView* view = runningView();
    return view != nullptr ? view->battleField() : nullptr;
}

// The board is used without a null check, so the caller must have one in hand; boardSection()
// tests for it first.
json boardJson(const BoardLayer* board) {
    json rows = json::array();
    for (int row = 0; row < board::kRows; ++row) {
        std::string text;
        for (int column = 0; column < board::kColumns; ++column) {
            // The separator goes before every token but the first, so a row has no trailing space.
            if (column > 0) {
                text += ' ';
            }
            text += board::cellToken(board->safeGetCell(row, column));
        }
        rows.push_back(text);
    }
    json hint = json::array();
    // Hidden or absent markers are skipped, so the hint array holds from zero to three cells, in
    // the order of these tags.
    for (int tag : {BoardLayer::kTagHint, BoardLayer::kTagHintPartner1, BoardLayer::kTagHintPartner2}) {
        const engine::Node* marker = board->getChildByTag(tag);
        if (marker == nullptr || !marker->isVisible()) {
            continue;
        }
        // Dividing by the cell size and dropping the fraction turns a position into a cell, row
        // from y and column from x. A marker at 2.5 cells in y and 4.5 in x gives [2, 4].
        hint.push_back(cell(static_cast<int>(marker->getPositionY() / board::kCellSize),
                            static_cast<int>(marker->getPositionX() / board::kCellSize)));
    }
    const GemCellEx* selected = board->selectedGem();
    json out;
    out["rows"] = rows;
    // The key is present even without a selection, as a JSON null, so a script can test for it.
    out["selected"] = selected != nullptr ? cell(selected->m_nRow, selected->m_nColumn) : json(nullptr);
    out["combo"] = board->comboCount();
    out["removing"] = board->isRemovingGem();
    out["hint"] = hint;
    return out;
}

json fieldJson(const MonsterLayer* field) {
    json monsters = json::array();
    for (MonsterNode* node : field->getMonsterNodes()) {
        const MonsterData* data = node->getMonsterData();
        json statuses = json::array();
        for (const auto* status : data->m_vStatus) {
            statuses.push_back(static_cast<int>(status->getStatusType()));
        }
        json monster;
        monster["id"] = data->m_nId;
        // A monster without a config entry is written with config 0.
        monster["config"] = data->m_pConfig != nullptr ? data->m_pConfig->id : 0;
        monster["hp"] = data->m_nHp;
        monster["pending"] = data->m_nPendingHp;
        monster["maxHp"] = data->m_nMaxHp;
        monster["row"] = data->m_nRowIndex;
        monster["x"] = measure(node->getPositionX());
        monster["y"] = measure(node->getPositionY());
        monster["situation"] = static_cast<int>(data->m_eSituation);
        monster["statuses"] = statuses;
        monster["ownUser"] = data->isOwnUser();
        monster["boss"] = data->isBoss();
        monsters.push_back(monster);
    }
    json out;
    out["clock"] = measure(field->getTime());
    out["waveIndex"] = field->getWaveIndex();
    out["waveCount"] = field->getWaveCount();
    out["waiting"] = field->isWaitWave();
    out["skillCharge"] = measure(field->getSkillTime());
    out["skillEnable"] = field->isSkillEnable();
    out["keptRecords"] = field->keptRecordCount();
    out["monsters"] = monsters;
    return out;
}

json boardSection(engine::Scene* scene, bool consume) {
    BattleView* view = findBattleView(scene);
    const BoardLayer* board = view != nullptr ? view->battleBoard() : nullptr;
    if (board == nullptr) {
        // This becomes a JSON null, which a reader can tell from the object of a board that merely
        // has no events.
        return nullptr;
    }
    json section = boardJson(board);
    BattleRecorder* recorder = findBattleRecorder(scene);
    // The recorder is only looked up, never installed, so reading a section adds no node to the
    // scene. Board and field keep separate lists: consuming the events here leaves those of the
    // field in place.
    section["events"] =
        recorder != nullptr ? recorder->board().m_events.read(consume) : std::vector<std::string>();
    return section;
}

json fieldSection(engine::Scene* scene, bool consume) {
    BattleView* view = findBattleView(scene);
    const MonsterLayer* field = view != nullptr ? view->battleField() : nullptr;
    if (field == nullptr) {
        return nullptr;
    }
    json section = fieldJson(field);
    BattleRecorder* recorder = findBattleRecorder(scene);
    section["events"] =
        recorder != nullptr ? recorder->field().m_events.read(consume) : std::vector<std::string>();
    return section;
}
