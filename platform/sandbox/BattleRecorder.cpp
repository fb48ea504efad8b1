// Recording delegates and the node that installs them.
#include "sandbox/BattleRecorder.h"

#include <climits>

#include "engine/scene/Scene.h"
#include "ui/scene/BattleView.h"

// ---- Lines ----

std::vector<std::string> EventLines::read(bool consume) {
    // The lines are copied before the list is cleared, so the caller's result stays whole and
    // later calls do not change it.
    std::vector<std::string> lines = m_lines;
    if (consume) {
        m_lines.clear();
    }
    return lines;
}

// ---- Board ----

void RecordingBoardDelegate::onCombo(int count) {
    // The line is written before the call is passed on, here and in the other recording methods.
    // If the inner delegate's reaction sets off further calls, their lines follow this one, so the
    // list keeps the order in which calls began.
    m_events.add("onCombo " + std::to_string(count));
    if (m_pInner != nullptr) {
        m_pInner->onCombo(count);
    }
}

void RecordingBoardDelegate::onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed,
                                          int multiplier) {
    std::string line = "onGemExplode ";
    // Only the first map entry, the one with the lowest type number, is written, as type:count.
    // Three gems under type 0 with multiplier 1 give "onGemExplode 0:3 x1". An empty map has no
    // first entry to read, so it is tested first and gives "onGemExplode - x1".
    if (removed.empty()) {
        line += "-";
    } else {
        line += std::to_string(removed.begin()->first) + ":" + std::to_string(removed.begin()->second.size());
    }
    m_events.add(line + " x" + std::to_string(multiplier));
    if (m_pInner != nullptr) {
        // The map is moved away here, so anything the line needs from it must be read earlier.
        m_pInner->onGemExplode(std::move(removed), multiplier);
    }
}

void RecordingBoardDelegate::onBoardImmobile() {
    m_events.add("onBoardImmobile");
    if (m_pInner != nullptr) {
        m_pInner->onBoardImmobile();
    }
}

void RecordingBoardDelegate::onExplosiveCombo() {
    m_events.add("onExplosiveCombo");
    if (m_pInner != nullptr) {
        m_pInner->onExplosiveCombo();
    }
}

void RecordingBoardDelegate::onRowColumnRemoveCombo() {
    m_events.add("onRowColumnRemoveCombo");
    if (m_pInner != nullptr) {
        m_pInner->onRowColumnRemoveCombo();
    }
}

void RecordingBoardDelegate::onHypercubeCombo() {
    m_events.add("onHypercubeCombo");
    if (m_pInner != nullptr) {
        m_pInner->onHypercubeCombo();
    }
}

void RecordingBoardDelegate::onUserHaveRemoveGemPassTime() {
    m_events.add("onUserHaveRemoveGemPassTime");
    if (m_pInner != nullptr) {
        m_pInner->onUserHaveRemoveGemPassTime();
    }
}

void RecordingBoardDelegate::onClearUserUserRemoveGemTime() {
    m_events.add("onClearUserUserRemoveGemTime");
    if (m_pInner != nullptr) {
        m_pInner->onClearUserUserRemoveGemTime();
    }
}

void RecordingBoardDelegate::onMineralIsTopTheGameLose() {
    m_events.add("onMineralIsTopTheGameLose");
    if (m_pInner != nullptr) {
        m_pInner->onMineralIsTopTheGameLose();
    }
}

void RecordingBoardDelegate::onGoldMineralExplosiveForAddGoldNum() {
    m_events.add("onGoldMineralExplosiveForAddGoldNum");
    if (m_pInner != nullptr) {
        m_pInner->onGoldMineralExplosiveForAddGoldNum();
    }
}

// ---- Monster layer ----

void RecordingMonsterDelegate::onNewWave(int waveNumber, int waveCount) {
    m_events.add("onNewWave " + std::to_string(waveNumber) + " " + std::to_string(waveCount));
    if (m_pInner != nullptr) {
        m_pInner->onNewWave(waveNumber, waveCount);
    }
}

void RecordingMonsterDelegate::onMonsterAttackWall(MonsterNode* monster, int damage) {
    // The id falls back to 0 when there is no monster or it has no data; the inner delegate still
    // gets the pointer as it came.
    const int id =
        monster != nullptr && monster->getMonsterData() != nullptr ? monster->getMonsterData()->m_nId : 0;
    m_events.add("onMonsterAttackWall " + std::to_string(id) + " " + std::to_string(damage));
    if (m_pInner != nullptr) {
        m_pInner->onMonsterAttackWall(monster, damage);
    }
}

void RecordingMonsterDelegate::onMonsterOver() {
    m_events.add("onMonsterOver");
    if (m_pInner != nullptr) {
        m_pInner->onMonsterOver();
    }
}

void RecordingMonsterDelegate::onUserGoldChanged(int gold) {
    m_events.add("onUserGoldChanged " + std::to_string(gold));
    if (m_pInner != nullptr) {
        m_pInner->onUserGoldChanged(gold);
    }
}

void RecordingMonsterDelegate::onMonsterLaunchShill(MonsterNode* monster,
                                                    const ConfigMonsterSkillItem* skill) {
    if (m_pInner != nullptr) {
        m_pInner->onMonsterLaunchShill(monster, skill);
    }
}

void RecordingMonsterDelegate::onMonsterLaunchSkillLetBoardShake() {
    m_events.add("onMonsterLaunchSkillLetBoardShake");
    if (m_pInner != nullptr) {
        m_pInner->onMonsterLaunchSkillLetBoardShake();
    }
}

// ---- Installer ----

BattleRecorder* BattleRecorder::create() {
    return engine::createAutoreleased<BattleRecorder>();
}

BattleRecorder::~BattleRecorder() {
    // The scene is going away and the inner delegates may already be gone with it: a layer that still reports
    // to this node (only possible when someone else holds it) is left without a delegate.
    if (m_pBoard && m_pBoard->getDelegate() == &m_board) {
        m_pBoard->setDelegate(nullptr);
    }
    // The comparison leaves alone a delegate that someone else has set since the layer was
    // wrapped.
    if (m_pField && m_pField->getDelegate() == &m_field) {
        m_pField->setDelegate(nullptr);
    }
}

void BattleRecorder::onEnter() {
    // The base class goes first because sync() returns at once while isRunning() is false.
    engine::Node::onEnter();
    sync();
}

void BattleRecorder::onExit() {
    // Everything on the stage is still alive here: the layers get their own delegates back.
    releaseBoard();
    releaseField();
    engine::Node::onExit();
}

void BattleRecorder::releaseBoard() {
    // The inner delegate goes back only if the board still reports to this node. If its owner has
    // set another one meanwhile, restoring the old one would overwrite it.
    if (m_pBoard && m_pBoard->getDelegate() == &m_board) {
        m_pBoard->setDelegate(m_board.m_pInner);
    }
    // The hold is dropped after the delegate is restored, since this may be the last reference to
    // the board. With no board held, the whole method does nothing harmful and can be called
    // again.
    m_pBoard.reset();
    m_board.m_pInner = nullptr;
}

void BattleRecorder::releaseField() {
    if (m_pField && m_pField->getDelegate() == &m_field) {
        m_pField->setDelegate(m_field.m_pInner);
    }
    m_pField.reset();
    m_field.m_pInner = nullptr;
}

void BattleRecorder::sync() {
    // Off the stage nothing may be wrapped: onExit() has already given the layers back, and
    // wrapping them again would undo that.
    if (!isRunning()) {
        return;
    }
    auto* scene = dynamic_cast<engine::Scene*>(getParent());
    BattleView* view = findBattleView(scene);
    BoardLayer* board = view != nullptr ? view->battleBoard() : nullptr;
    MonsterLayer* field = view != nullptr ? view->battleField() : nullptr;

    // A different board, or none at all, means the held one is no longer offered, so it gets its
    // own delegate back before a new one is taken.
    if (board != m_pBoard.get()) {
        releaseBoard();
    }
    // A board that already reports to m_board must be skipped: m_pInner would otherwise point at
    // m_board itself and each call would recurse without end. If the owner has put a new delegate
    // on the same board, the test passes and that delegate becomes the inner one.
    if (board != nullptr && board->getDelegate() != &m_board && board->getDelegate() != nullptr) {
        m_pBoard.reset(board);
        // The current delegate has to be saved before the next line replaces it.
        m_board.m_pInner = board->getDelegate();
        board->setDelegate(&m_board);
    }

    if (field != m_pField.get()) {
        releaseField();
    }
    // A field whose delegate is not set yet is passed over and m_pField stays as it is; a later
    // sync() picks the layer up once it has one.
    if (field != nullptr && field->getDelegate() != &m_field && field->getDelegate() != nullptr) {
        m_pField.reset(field);
        m_field.m_pInner = field->getDelegate();
        field->setDelegate(&m_field);
    }
}

BattleRecorder* findBattleRecorder(engine::Scene* scene) {
    // The cast gives null both when no child has the tag and when the child with it is of another
    // type.
    return scene != nullptr ? dynamic_cast<BattleRecorder*>(scene->getChildByTag(BattleRecorder::kTag))
                            : nullptr;
}

BattleRecorder* installBattleRecorder(engine::Scene* scene) {
    // This is tested before anything is added, so a scene without a battle stays as it was.
    if (findBattleView(scene) == nullptr) {
        return nullptr;
    }
    BattleRecorder* recorder = findBattleRecorder(scene);
    if (recorder == nullptr) {
        recorder = BattleRecorder::create();
        // Last among the children, so that on entering the stage it comes after the layers the scene builds.
        scene->addChild(recorder, INT_MAX, BattleRecorder::kTag);
    }
    // A recorder found in place may have new layers to wrap. For one just added, this call changes
    // nothing if onEnter() has already synced it, and returns at once if the scene is not on the
    // stage; onEnter() then does the work later.
    recorder->sync();
    return recorder;
}
