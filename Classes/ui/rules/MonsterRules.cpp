// The battlefield's pure rules.
#include "ui/rules/MonsterRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace monster {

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
    return maxHp / (boss ? 50 : 20);
}

engine::Vec2 startPosition(int row, int nthInRow) {
    if (nthInRow <= 0) {
        return engine::Vec2(kFirstStartX, rowY(row));
    }
    return engine::Vec2(-kQueueSpacing * static_cast<float>(nthInRow), kRowHeight * static_cast<float>(row));
}

engine::Vec2 attackPosition(float launchPercent, float width, int row) {
    return engine::Vec2(launchPercent * kWalkLength + width / 3, rowY(row));
}

KnockBack knockBack(int damage, float weight, float maxKnockBack) {
    KnockBack k;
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

} // namespace monster
