// Bots that play a fight the way a player does: they look at what the screen shows (the gems on the board,
// the lit skill buttons, the gold on the top bar, the monsters on the field) and touch the screen at the
// positions of its gems and buttons through the engine's touch dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

class FightScene;

namespace bots {

// The three players.
enum class BotKind {
    Beginner, ///< a random legal swap every 3 s +- 0.5 s, no skills or props
    Casual, ///< the swap that removes the most gems now every 2.5 s, a skill as soon as one lights, no props
    Expert, ///< a move as soon as the board is still, a short lookahead, skills when lit, props that pay off
};

// Every player, in report order.
constexpr BotKind kAllBots[] = {BotKind::Beginner, BotKind::Casual, BotKind::Expert};

// "beginner", "casual" or "expert".
const char* botName(BotKind kind);
// Reads a bot's name; false for any other text.
bool parseBotName(const std::string& text, BotKind* kind);

class FightBot {
public:
    static constexpr float kBeginnerMoveSeconds = 3.0f; ///< the beginner's mean pace
    static constexpr float kBeginnerSpread = 0.5f;      ///< the beginner's pace varies this much either way
    static constexpr float kCasualMoveSeconds = 2.5f;   ///< the casual player's pace
    static constexpr float kSkillTapSeconds = 0.5f;     ///< rest between two button taps
    static constexpr int kTouchId = 7;                  ///< the finger the bots touch with

    // `startClock` (the wall clock when the bot starts) seeds the beginner's own generator: its choices never
    // draw from the game's sequence, and the same start gives the same fight.
    FightBot(BotKind kind, long long startClock);

    // One frame of play: `dt` seconds of game time since the last call. Touches the screen when it decides.
    void update(FightScene* fight, float dt);

    BotKind kind() const { return m_kind; }
    int movesMade() const { return m_nMoves; }       ///< swaps started on the board
    int skillsFired() const { return m_nSkillTaps; } ///< skill buttons tapped
    int propsUsed() const { return m_nPropTaps; }    ///< prop buttons tapped

private:
    bool playBoard(FightScene* fight);
    bool fireSkill(FightScene* fight);
    /// Taps the highest lit skill button whose skill `wanted` accepts; false when it tapped none.
    bool tapLitSkill(FightScene* fight, const std::function<bool(int skillId)>& wanted);
    uint32_t draw(); ///< the next number of the beginner's generator
    float nextBeginnerPause();
    bool useProp(FightScene* fight);
    void tap(const engine::Vec2& at);
    void drag(const engine::Vec2& from, const engine::Vec2& to);

    BotKind m_kind;             ///< which player
    uint64_t m_nRandom = 0;     ///< the beginner's generator state
    float m_fPause = 0;         ///< game seconds between the last swap and the next one
    float m_fSinceMove = 0;     ///< game seconds since the last swap
    float m_fSinceButton = 0;   ///< game seconds since the last skill or prop tap
    float m_fNoMoveSeconds = 0; ///< game seconds the still board has offered no move
    int m_nMoves = 0;           ///< swaps made
    int m_nSkillTaps = 0;       ///< skill taps
    int m_nPropTaps = 0;        ///< prop taps
};

} // namespace bots
