// Bots that play a fight the way a player does: they look at what the screen shows (the gems on the board,
// the lit skill buttons, the gold on the top bar, the monsters on the field) and touch the screen at the
// positions of its gems and buttons through the engine's touch dispatcher.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

class FightScene;

namespace bots {

// The two players.
enum class BotKind {
    Casual, ///< a move about every 1.5 s, the swap that removes the most gems now, no skills or props
    Expert, ///< a move as soon as the board is still, a short lookahead, skills when lit, props that pay off
};

// "casual" or "expert".
const char* botName(BotKind kind);
// Reads a bot's name; false for any other text.
bool parseBotName(const std::string& text, BotKind* kind);

class FightBot {
public:
    static constexpr float kCasualMoveSeconds = 1.5f; ///< the casual player's pace
    static constexpr float kSkillTapSeconds = 0.5f;   ///< the expert's rest between two button taps
    static constexpr int kTouchId = 7;                ///< the finger the bots touch with

    explicit FightBot(BotKind kind);

    // One frame of play: `dt` seconds of game time since the last call. Touches the screen when it decides.
    void update(FightScene* fight, float dt);

    BotKind kind() const { return m_kind; }
    int movesMade() const { return m_nMoves; }       ///< swaps started on the board
    int skillsFired() const { return m_nSkillTaps; } ///< skill buttons tapped
    int propsUsed() const { return m_nPropTaps; }    ///< prop buttons tapped

private:
    bool playBoard(FightScene* fight);
    bool fireSkill(FightScene* fight);
    bool useProp(FightScene* fight);
    void tap(const engine::Vec2& at);
    void drag(const engine::Vec2& from, const engine::Vec2& to);

    BotKind m_kind;             ///< which player
    float m_fSinceMove = 0;     ///< game seconds since the last swap
    float m_fSinceButton = 0;   ///< game seconds since the last skill or prop tap
    float m_fNoMoveSeconds = 0; ///< game seconds the still board has offered no move
    int m_nMoves = 0;           ///< swaps made
    int m_nSkillTaps = 0;       ///< skill taps
    int m_nPropTaps = 0;        ///< prop taps
};

} // namespace bots
