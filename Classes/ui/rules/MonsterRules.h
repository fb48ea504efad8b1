// The battlefield's pure rules: wave timetable steps, gold, start and attack positions, knock-back, the death
// flight's aim and its bouncing. MonsterNode and MonsterLayer call these; they draw nothing.
#pragma once

#include "engine/base/Geometry.h"

namespace monster {

constexpr float kFirstWaveTime = 2.0f;   ///< seconds after the copy's start at which the first wave is due
constexpr float kWalkLength = 310.0f;    ///< points of the walk that "atk_pos" is a fraction of
constexpr float kRowHeight = 120.0f;     ///< points between two rows
constexpr float kRowBase = -10.0f;       ///< y of row 0 in the layer
constexpr float kFirstStartX = 50.0f;    ///< x where the first monster of a row in a wave starts
constexpr float kQueueSpacing = 120.0f;  ///< x between further monsters of one row in one wave
constexpr float kFlightEndX = -500.0f;   ///< x the straight death flight ends at
constexpr int kBounceStartSpeed = 40;    ///< points of the first bounce step
constexpr int kBounceSpeedStep = 3;      ///< growth of the bounce step per step
constexpr float kBounceOutside = 500.0f; ///< points outside the window at which a bounce flight ends

// Seconds that a monster of this kind adds to the due time of the next wave (0 for kinds without a weight).
float waveTimeStep(int monsterId);

// The draw of a monster skill at one attack: the coin must fall heads and the skill have charged for its
// cool time ("cool_time", seconds; a negative one never charges); tails restarts the charge.
struct SkillRoll {
    bool ready = false;       ///< the skill is cast now
    bool resetCharge = false; ///< the charge starts again from 0 (tails)
};
SkillRoll rollSkill(bool heads, float chargedSeconds, bool hasConfig, int coolTime);

// What a monster does at its attack update. The search for a touching enemy is costly, so it is asked only
// when attackChoice says LookForEnemy, and contactChoice then decides.
enum class AttackChoice {
    Hold,         ///< dizzy, repelled, frozen or casting: nothing at all
    Charge,       ///< the attack is not charged yet: the attack time grows
    Wall,         ///< at its end position (and of the wall's enemies): attack the wall
    Shield,       ///< as Wall, with the shield up
    LookForEnemy, ///< ask contactChoice with whether it touches an enemy
    Monster,      ///< attack the enemy it touches
    ResumeWalk,   ///< it was attacking and touches nothing any more: walk on
    None,         ///< nothing changes
};
struct AttackState {
    bool dizzy = false;           ///< under a dizzy status
    bool charged = false;         ///< the attack time reached the interval
    bool repelled = false;        ///< under a repel status (walks away, never attacks)
    bool frozenOrCasting = false; ///< in the ice block or casting a skill
    bool atEnd = false;           ///< stands at its end position
    bool ownUser = false;         ///< fights on the player's side
    bool shieldUp = false;        ///< the shield stands before the wall
};
AttackChoice attackChoice(const AttackState& state);
AttackChoice contactChoice(bool touchesEnemy, bool attacking, bool ownUser);

// A monster as the collision test sees it.
struct FieldPlace {
    float x = 0;          ///< x in the layer
    int row = 0;          ///< row index
    bool boss = false;    ///< a boss meets every row
    bool ownUser = false; ///< fights on the player's side
};
// Whether `other` is an enemy that `self` may strike when their boxes meet: on the other side, ahead of it in
// its direction of travel (the wall's enemies walk toward larger x, the player's monsters back toward smaller
// x), in its row unless one
// of them is a boss.
bool mayStrike(const FieldPlace& self, const FieldPlace& other);

// How a monster reacts when a status starts or ends.
struct StatusReaction {
    bool resetBurn = false;  ///< the damage tick starts again
    bool stop = false;       ///< its actions stop
    bool walk = false;       ///< it walks on (toward its end position)
    int flipX = -1;          ///< new flip: 1 facing back, 0 facing forward, -1 unchanged
    bool retreat = false;    ///< it walks away from the wall (repel)
    bool changeSide = false; ///< it joins the player's side (own-user)
};
// The end of a status of this type; atEnd: the monster stands at its end position.
StatusReaction statusEnded(int type, bool atEnd);
// The start of a status of this type; repelled and ownUser: the statuses the monster holds now.
StatusReaction statusStarted(int type, bool repelled, bool ownUser);

// Gold for a killed monster: starting hit points / 50 for a boss, / 20 otherwise (integer division); never
// below 0.
int goldReward(int maxHp, bool boss);

// y of a row in the layer.
inline float rowY(int row) {
    return kRowHeight * static_cast<float>(row) + kRowBase;
}

// Start position of a monster in a wave: the first of its row (nth 0) at (50, row y); the n-th further one at
// (-120 n, 120 row), ten points above its row.
engine::Vec2 startPosition(int row, int nthInRow);

// Attack position: atk_pos x 310 + a third of the sprite's width, at the row's y.
engine::Vec2 attackPosition(float launchPercent, float width, int row);

// The hit reaction of a monster that keeps hit points.
struct KnockBack {
    double velocity = 0; ///< sqrt(damage) x 600 / weight
    float time = 0;      ///< velocity / 180: seconds of the knock-back
    float hitDelay = 0;  ///< time x 1.2: seconds per frame of the hit animation
    float distance = 0;  ///< velocity^2 / 360, at most the room behind the monster
    bool moves = false;  ///< there is room behind the monster (maxKnockBack above 0)
};
KnockBack knockBack(int damage, float weight, float maxKnockBack);

// Where the straight death flight aims: the height at which the line from the hit's source through the
// monster meets x = -500, and whether the flight heads up or down (left always).
struct FlightAim {
    int targetY = 0;   ///< y at x = -500
    bool up = false;   ///< the source lay below the destination
    bool down = false; ///< the source lay above the destination
};
FlightAim flightAim(int srcX, int srcY, int dstX, int dstY);

// The bouncing death flight, one 0.1-second step at a time.
struct BounceFlight {
    int bounces = 0;               ///< edges that may still turn the flight; below 0 the flight ends
    bool right = false;            ///< moving toward larger x
    bool left = false;             ///< moving toward smaller x
    bool up = false;               ///< moving toward larger y
    bool down = false;             ///< moving toward smaller y
    int speed = kBounceStartSpeed; ///< points of the next step
};
// Advances the flight from `position` (the node's centre) for a node of `size` in a window of `win`.
// Returns false when the flight is over (no bounce left, or far outside the window); otherwise sets `delta`
// to this step's move and grows the speed. An edge the flight heads into turns it while bounces are left;
// every edge it heads into uses one bounce.
bool bounceStep(BounceFlight& flight, const engine::Vec2& position, const engine::Size& size,
                const engine::Size& win, engine::Vec2& delta);

} // namespace monster
