// The battlefield's pure rules.
#include "ui/rules/MonsterRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datapool/StatusData.h"

namespace monster {

// Answers the questions monster code asks about the battlefield: when, where, how hard and what
// next. The functions keep nothing between calls; results come back by value, except that
// bounceStep also updates the flight record it is given and so needs the same record at each step.
// An attack decision can take two calls, attackChoice first and then contactChoice when the answer
// is LookForEnemy. statusStarted and statusEnded form a pair, the second undoing the flips of the
// first.
float waveTimeStep(int monsterId) {
    switch (monsterId) {
    case 2:
    case 10:
        return 2.4f;
    case 11:
        return 3.6f;
    case 12:
        return 4.8f;
    case 18:
        return std::nextafter(120.0f, 200.0f); // one single-precision step above 120
    case 19:
        return 6.0f;
    case 21:
    case 22:
    case 23:
        return 144.0f;
    default:
        return 0.0f;
    }
}

int goldReward(int maxHp, bool boss) {
    // Gold is only ever added: a record without hit points pays nothing.
    return maxHp > 0 ? maxHp / (boss ? 50 : 20) : 0;
}

engine::Vec2 startPosition(int row, int nthInRow) {
    // Row 2 gives (50, 230); a negative index counts as the first monster too.
    if (nthInRow <= 0) {
        return engine::Vec2(kFirstStartX, rowY(row));
    }
    // nthInRow 2 in row 1 gives (-240, 120): the queue grows away to the left.
    return engine::Vec2(-kQueueSpacing * static_cast<float>(nthInRow), kRowHeight * static_cast<float>(row));
}

engine::Vec2 attackPosition(float launchPercent, float width, int row) {
    // Half the walk, width 90 and row 1 give (155 + 30, 110).
    return engine::Vec2(launchPercent * kWalkLength + width / 3, rowY(row));
}

KnockBack knockBack(int damage, float weight, float maxKnockBack) {
    KnockBack k;
    // weight must not be 0 nor damage negative. Damage 100 at weight 20 gives velocity 300, time
    // 1.67 s and 250 points before the cap.
    k.velocity = std::sqrt(static_cast<double>(damage)) * 600.0 / weight;
    k.time = static_cast<float>(k.velocity / 180.0);
    k.hitDelay = k.time * 1.2f;
    if (maxKnockBack > 0) {
        k.moves = true;
        k.distance = std::min(static_cast<float>(k.velocity * k.velocity / 360.0), maxKnockBack);
    }
    return k;
}

FlightAim flightAim(int srcX, int srcY, int dstX, int dstY) {
    int e = 0;
    if (srcX != dstX) {
        // Similar triangles, multiplied before dividing so that little is lost to truncation: from
        // (900, 200) through (200, 400), 200 x 1400 / 700 = 400, so targetY is 600.
        e = std::abs(dstY - srcY) * (srcX + 500) / std::abs(dstX - srcX);
    }
    FlightAim aim;
    if (srcY < dstY) {
        aim.targetY = srcY + e;
        aim.up = true;
    } else if (srcY > dstY) {
        aim.targetY = srcY - e;
        aim.down = true;
    } else {
        aim.targetY = dstY;
    }
    return aim;
}

bool bounceStep(BounceFlight& flight, const engine::Vec2& position, const engine::Size& size,
                const engine::Size& win, engine::Vec2& delta) {
    // With bounces at 0 the flight still goes on; the next edge takes it to -1, and the call after
    // that ends it.
    if (flight.bounces < 0 || position.x < -kBounceOutside || position.y < -kBounceOutside ||
        position.x > win.width + kBounceOutside || position.y > win.height + kBounceOutside) {
        return false;
    }
    const float side = size.width / 2 + 10;
    // Each edge the flight runs into: turn while bounces are left, and use one bounce either way.
    auto touch = [&flight](bool& from, bool& to) {
        if (flight.bounces > 0) {
            from = false;
            to = true;
        }
        --flight.bounces;
    };
    // Testing the heading too keeps an edge from counting again once the flight has turned away. x
    // and y are tested apart, so a corner can use two bounces.
    if (position.x <= side && flight.left) {
        touch(flight.left, flight.right);
    } else if (position.x >= win.width - side && flight.right) {
        touch(flight.right, flight.left);
    }
    if (position.y <= 10 && flight.down) {
        touch(flight.down, flight.up);
    } else if (position.y >= win.height - size.height - 10 && flight.up) {
        touch(flight.up, flight.down);
    }
    const float step = static_cast<float>(flight.speed);
    delta.x = flight.right ? step : (flight.left ? -step : 0.0f);
    delta.y = flight.up ? step : (flight.down ? -step : 0.0f);
    flight.speed += kBounceSpeedStep;
    return true;
}

SkillRoll rollSkill(bool heads, float chargedSeconds, bool hasConfig, int coolTime) {
    SkillRoll roll;
    roll.resetCharge = !heads;
    // A negative cool time reads as a huge unsigned number: the skill never charges.
    roll.ready = heads && hasConfig && chargedSeconds >= static_cast<float>(static_cast<unsigned>(coolTime));
    return roll;
}

AttackChoice attackChoice(const AttackState& state) {
    if (state.dizzy) {
        return AttackChoice::Hold;
    }
    // The attack time goes on growing while repelled, frozen or casting, because this test comes
    // first.
    if (!state.charged) {
        return AttackChoice::Charge;
    }
    // A repelled monster walks away and does not attack: the attack would stop its retreat and keep it
    // striking the wall it is meant to turn from. A frozen or casting one starts no attack at all.
    if (state.repelled || state.frozenOrCasting) {
        return AttackChoice::Hold;
    }
    // A monster on the player's side goes on to look for enemies even at its end.
    if (state.atEnd && !state.ownUser) {
        return state.shieldUp ? AttackChoice::Shield : AttackChoice::Wall;
    }
    return AttackChoice::LookForEnemy;
}

AttackChoice contactChoice(bool touchesEnemy, bool attacking, bool ownUser) {
    if (touchesEnemy) {
        return AttackChoice::Monster;
    }
    return attacking && !ownUser ? AttackChoice::ResumeWalk : AttackChoice::None;
}

bool mayStrike(const FieldPlace& self, const FieldPlace& other) {
    // Equal x passes for both sides, so monsters at the same x can strike each other.
    if (self.ownUser ? other.x > self.x : other.x < self.x) {
        return false;
    }
    if (other.row != self.row && !self.boss && !other.boss) {
        return false;
    }
    return other.ownUser != self.ownUser;
}

StatusReaction statusEnded(int type, bool atEnd) {
    StatusReaction reaction;
    switch (type) {
    case STATUS_ATTACK:
        reaction.resetBurn = true;
        break;
    case STATUS_DIZZY:
        reaction.stop = true;
        reaction.walk = true;
        break;
    case STATUS_REPEL:
        reaction.flipX = 1;
        reaction.stop = true;
        reaction.walk = true;
        break;
    case STATUS_OWN_USER:
        reaction.flipX = 1;
        // Unlike the ends above, no walk is asked of a monster already at its end position.
        reaction.walk = !atEnd;
        break;
    default:
        break;
    }
    return reaction;
}

StatusReaction statusStarted(int type, bool repelled, bool ownUser) {
    StatusReaction reaction;
    switch (type) {
    case STATUS_ATTACK:
        reaction.resetBurn = true;
        break;
    case STATUS_DIZZY:
        // A monster that is both repelled and on the player's side is not stopped by dizziness;
        // one of the two alone is not enough.
        reaction.stop = !(repelled && ownUser);
        break;
    case STATUS_REPEL:
        reaction.stop = true;
        reaction.flipX = 0;
        reaction.retreat = true;
        break;
    case STATUS_OWN_USER:
        reaction.flipX = 0;
        reaction.stop = true;
        reaction.changeSide = true;
        break;
    default:
        break;
    }
    return reaction;
}

} // namespace monster
