// The bots' eyes and fingers: what they read from the fight's screen, and the touches they make.
#include "bots/FightBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bots/BotRules.h"
#include "datapool/DataPool.h"
#include "engine/input/TouchDispatcher.h"
#include "ui/scene/FightScene.h"

namespace bots {
namespace {

constexpr float kDragPoints = 40.0f; ///< how far the finger slides: more than half a cell, less than one

// The centre of a node on the screen, in design points.
engine::Vec2 screenCentre(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// What the field shows: monsters fighting on the player's side of nothing, and those already at the wall.
struct FieldView {
    int fighting = 0; ///< living monsters of the other side
    int atWall = 0;   ///< of them, those standing at their attack position
};

FieldView readField(const MonsterLayer* field) {
    FieldView view;
    if (field == nullptr) {
        return view;
    }
    for (const MonsterNode* node : field->getMonsterNodes()) {
        if (node->isDead() || node->getMonsterData()->isOwnUser()) {
            continue;
        }
        ++view.fighting;
        if (node->reachEndPos()) {
            ++view.atWall;
        }
    }
    return view;
}

const ConfigSpriteSkillItem* skillRow(int id) {
    return DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(static_cast<unsigned>(id));
}

int propPrice(int id) {
    const ConfigPropItem* row =
        DataPool::shareInstance()->m_configProp.getConfigPropItem(static_cast<unsigned>(id));
    return row != nullptr ? row->price : -1;
}

} // namespace

const char* botName(BotKind kind) {
    switch (kind) {
    case BotKind::Beginner:
        return "beginner";
    case BotKind::Casual:
        return "casual";
    case BotKind::Expert:
        break;
    }
    return "expert";
}

bool parseBotName(const std::string& text, BotKind* kind) {
    for (BotKind candidate : kAllBots) {
        if (text == botName(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

FightBot::FightBot(BotKind kind, long long startClock)
    : m_kind(kind), m_nRandom(static_cast<uint64_t>(startClock)), m_fSinceButton(kSkillTapSeconds) {
    switch (kind) {
    case BotKind::Beginner:
        m_fPause = nextBeginnerPause();
        break;
    case BotKind::Casual:
        m_fPause = kCasualMoveSeconds;
        break;
    case BotKind::Expert:
        m_fPause = 0; // as soon as the board is still
        break;
    }
}

uint32_t FightBot::draw() {
    // splitmix64: a generator of the bot's own, so the beginner's choices leave the game's sequence alone.
    uint64_t z = (m_nRandom += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float FightBot::nextBeginnerPause() {
    const float unit = static_cast<float>(draw() >> 8) / static_cast<float>(1 << 24); // [0, 1)
    return kBeginnerMoveSeconds - kBeginnerSpread + 2 * kBeginnerSpread * unit;
}

void FightBot::update(FightScene* fight, float dt) {
    m_fSinceMove += dt;
    m_fSinceButton += dt;
    if (fight == nullptr || fight->isGameOver() || fight->isLost() || fight->getMenuLayer() != nullptr) {
        return;
    }
    if (m_fSinceButton >= kSkillTapSeconds) {
        // The casual player taps a button the moment its glow lights, whatever is on the field: the highest
        // lit one, which is the one that just lit.
        const bool tapped = m_kind == BotKind::Expert   ? fireSkill(fight) || useProp(fight)
                            : m_kind == BotKind::Casual ? tapLitSkill(fight, [](int) { return true; })
                                                        : false;
        if (tapped) {
            m_fSinceButton = 0;
            return; // one touch a frame, as one finger makes
        }
    }
    if (m_fSinceMove < m_fPause) {
        return;
    }
    if (playBoard(fight)) {
        m_fSinceMove = 0;
        if (m_kind == BotKind::Beginner) {
            m_fPause = nextBeginnerPause();
        }
    }
}

bool FightBot::playBoard(FightScene* fight) {
    BoardLayer* board = fight->getBoardLayer();
    if (board == nullptr || board->isMineralRising() || !board->enableExchange()) {
        m_fNoMoveSeconds = 0;
        return false;
    }
    if (board->selectedGem() != nullptr) {
        // A gem left selected (by an earlier press that did not swap): pressing it again lets it go.
        tap(screenCentre(board->selectedGem()));
        return false;
    }
    std::vector<const board::GemCellState*> cells(board::kCells, nullptr);
    for (int i = 0; i < board::kCells; ++i) {
        cells[i] = board->cells()[i];
    }
    const board::BoardModel model = modelFromCells(cells.data());
    BotMove move;
    bool found = false;
    switch (m_kind) {
    case BotKind::Beginner: {
        const std::vector<BotMove> moves = legalMoves(model);
        found = !moves.empty();
        if (found) {
            move = moves[draw() % moves.size()];
        }
        break;
    }
    case BotKind::Casual:
        found = chooseCasualMove(model, &move);
        break;
    case BotKind::Expert:
        found = chooseExpertMove(model, fight->isMineralMode(), &move);
        break;
    }
    if (!found) {
        return false; // the board rebuilds itself when it has no move
    }
    int row = 0, column = 0;
    dragTarget(move, &row, &column);
    GemCellEx* pressed = board->safeGetCell(move.row, move.column);
    GemCellEx* target = board->safeGetCell(row, column);
    if (pressed == nullptr || target == nullptr) {
        return false;
    }
    const engine::Vec2 from = screenCentre(pressed);
    const engine::Vec2 towards = screenCentre(target);
    const engine::Vec2 step(towards.x - from.x, towards.y - from.y);
    const float length = std::max(1.0f, std::sqrt(step.x * step.x + step.y * step.y));
    drag(from, engine::Vec2(from.x + step.x / length * kDragPoints, from.y + step.y / length * kDragPoints));
    ++m_nMoves;
    return true;
}

bool FightBot::fireSkill(FightScene* fight) {
    const WallLayer* wall = fight->getWallLayer();
    if (fight->getSkillLayer() == nullptr || wall == nullptr) {
        return false;
    }
    const FieldView field = readField(fight->getMonsterLayer());
    // The highest lit button that helps now: healing only for a wall that has lost what it restores;
    // damage whenever monsters fight; the other skills (ice, shield) only while monsters stand at the wall,
    // so that the energy saves up for the stronger buttons meanwhile.
    return tapLitSkill(fight, [&](int skillId) {
        const ConfigSpriteSkillItem* row = skillRow(skillId);
        if (row == nullptr) {
            return false;
        }
        if (row->recovery > 0) {
            return wall->getMaxHp() - wall->getHp() >= row->recovery * 3 / 4 ||
                   wall->getHp() * 2 < wall->getMaxHp();
        }
        if (row->power > 0) {
            return field.fighting > 0;
        }
        return field.atWall > 0;
    });
}

bool FightBot::tapLitSkill(FightScene* fight, const std::function<bool(int skillId)>& wanted) {
    const SkillLayer* bar = fight->getSkillLayer();
    if (bar == nullptr) {
        return false;
    }
    const std::vector<SkillLayer::SkillGlow> glows = bar->getSkillGlows();
    const std::vector<SkillButton*> buttons = bar->getButtons();
    for (size_t i = std::min(glows.size(), buttons.size()); i-- > 0;) {
        if (glows[i].glow && wanted(glows[i].id)) {
            tap(screenCentre(buttons[i]));
            ++m_nSkillTaps;
            return true;
        }
    }
    return false;
}

bool FightBot::useProp(FightScene* fight) {
    const PropLayer* bar = fight->getPropLayer();
    const TopLayer* top = fight->getTopLayer();
    const EnergyLayer* energy = fight->getEnergyLayer();
    BoardLayer* board = fight->getBoardLayer();
    if (bar == nullptr || top == nullptr || energy == nullptr || board == nullptr) {
        return false;
    }
    const FieldView field = readField(fight->getMonsterLayer());
    if (field.fighting == 0) {
        return false;
    }
    const int gold = top->getGold();
    auto ready = [&](int id) {
        const PropButton* button = bar->getPropButton(id);
        if (button == nullptr) {
            return static_cast<const PropButton*>(nullptr);
        }
        for (const PropLayer::PropState& state : bar->getPropStates()) {
            if (state.id == id && state.cooling) {
                return static_cast<const PropButton*>(nullptr);
            }
        }
        const int price = propPrice(id);
        return (button->getHeldCount() > 0 || (price >= 0 && gold >= price)) ? button : nullptr;
    };
    // The energy flask pays off when it lights the top button while monsters stand at the wall.
    const ConfigPropItem* flask = DataPool::shareInstance()->m_configProp.getConfigPropItem(2);
    const int top60 =
        static_cast<int>(fight->getSkillLayer() ? fight->getSkillLayer()->getButtons().size() : 0) * 60;
    if (flask != nullptr && field.atWall > 0 && energy->getEnergy() < top60 &&
        energy->getEnergy() + flask->param >= top60) {
        if (const PropButton* button = ready(2)) {
            tap(screenCentre(button));
            ++m_nPropTaps;
            return true;
        }
    }
    // The mushroom pays off on a still board with a crowd to hit: the hypercube it makes clears a colour.
    if (field.fighting >= 4 && board->enableExchange() && !board->isMineralRising()) {
        if (const PropButton* button = ready(4)) {
            tap(screenCentre(button));
            ++m_nPropTaps;
            return true;
        }
    }
    return false;
}

void FightBot::tap(const engine::Vec2& at) {
    auto& touches = engine::TouchDispatcher::getInstance();
    touches.touchBegan(kTouchId, at);
    touches.touchEnded(kTouchId, at);
}

void FightBot::drag(const engine::Vec2& from, const engine::Vec2& to) {
    auto& touches = engine::TouchDispatcher::getInstance();
    touches.touchBegan(kTouchId, from);
    touches.touchMoved(kTouchId, to);
    touches.touchEnded(kTouchId, to);
}

} // namespace bots
