// The fight's rules: attack table, volley, bullet flight and the combo chain.
#include "ui/scene/FightRules.h"

#include <algorithm>
#include <cmath>

#include "datapool/MonsterData.h"

namespace fight {

// Works out what a gem removal does to the monsters and the score. attackFor supplies bullets and
// damage, planVolley spreads them over targets and lowers the pending hit points in the records
// the finder hands out, and the chain functions update a Chain the caller owns. chainRate turns
// that chain's level into the rate scoreGain needs. Nothing is stored here between calls.
Attack attackFor(int type, int multiplier, int lastKind, const ConstReader& constant) {
    Attack attack;
    attack.bulletKind = lastKind;
    const char* bullets = "GEM_NORMAL_ATK_NUM";
    const char* damage = nullptr;
    switch (type) {
    case REMOVE_NORMAL_USER:
        damage = "GEM_NORMAL_AGGRESSION";
        attack.bulletKind = 0;
        attack.scoreBase = 50;
        break;
    case REMOVE_EXPLOSIVE:
        bullets = "GEM_EXPLOSIVE_ATK_NUM";
        damage = "GEM_EXPLOSIVE_AGGRESSION";
        attack.bulletKind = 1;
        attack.scoreBase = 80;
        break;
    case REMOVE_ROW_COLUMN:
        bullets = "GEM_ROW_COLUMN_REMOVE_ATK_NUM";
        damage = "GEM_ROW_COLUMN_REMOVE_AGGRESSION";
        attack.bulletKind = 2;
        attack.scoreBase = 120;
        break;
    case REMOVE_HYPERCUBE:
        bullets = "GEM_HYPERCUBE_ATK_NUM";
        damage = "GEM_HYPERCUBE_AGGRESSION";
        attack.bulletKind = 3;
        attack.scoreBase = 160;
        break;
    // This case and the compose cases below keep lastKind and read the bullet count from
    // GEM_NORMAL_ATK_NUM.
    case REMOVE_NORMAL_AUTO:
        damage = "GEM_NORMAL_AGGRESSION";
        attack.scoreBase = 50;
        break;
    case REMOVE_EXPLOSIVE_COMPOSE:
        damage = "GEM_EXPLOSIVE_COMPOSE";
        attack.scoreBase = 80;
        break;
    case REMOVE_ROW_COLUMN_COMPOSE:
        damage = "GEM_ROW_COLUMN_REMOVE_COMPOSE";
        attack.scoreBase = 120;
        break;
    case REMOVE_HYPERCUBE_COMPOSE:
        damage = "GEM_HYPERCUBE_COMPOSE";
        attack.scoreBase = 160;
        break;
    default:
        // Leaving here keeps the null damage key away from the reader, which expects a
        // std::string.
        return attack;
    }
    attack.known = true;
    attack.bullets = constant(bullets);
    attack.damage = constant(damage);
    // Only a line the player made grows with the board's multiplier.
    if (type == REMOVE_NORMAL_USER && multiplier > attack.bullets) {
        // Raised to the multiplier, not added to it: 1 bullet at multiplier 3 becomes 3, while 4
        // bullets stay 4.
        attack.bullets = multiplier;
    }
    return attack;
}

const char* bulletParticleFile(int type) {
    switch (type) {
    case REMOVE_ROW_COLUMN:
        return "ice.plist";
    case REMOVE_HYPERCUBE:
        return "guang.plist";
    default:
        return "fire.plist";
    }
}

double scoreGain(int scoreBase, float chainRate) {
    return static_cast<double>(scoreBase) * (1.0 + static_cast<double>(chainRate));
}

int energyOf(const std::map<GemCellRemoveType, std::vector<GemCellEx*>>& removed) {
    int gems = 0;
    for (const auto& entry : removed) {
        gems += static_cast<int>(entry.second.size());
    }
    return gems;
}

Volley planVolley(int bullets, int damage, int alive, int salvoCount, const TargetFinder& findTarget) {
    Volley volley;
    volley.salvos = salvoCount;
    int guard = kVolleyGuard;
    while (bullets > 0 && alive > 0) {
        // Trips on the 30th pass, after 29 salvos; a finder that keeps returning null would
        // otherwise leave both loop conditions true forever.
        if (--guard <= 0) {
            volley.guardTripped = true;
            break;
        }
        ++volley.salvos;
        const int size = std::min(alive, bullets);
        // Fresh for each salvo, so the next one may aim at the same monsters: 5 bullets at 3
        // monsters that survive go out as 3, then 2.
        std::vector<int> excluded;
        for (int slot = 0; slot < size; ++slot) {
            MonsterData* target = findTarget(excluded);
            if (target == nullptr) {
                continue;
            }
            // Doomed by its current hit points, not by what bullets already in flight will leave.
            if (target->m_nHp - damage <= 0) {
                --alive;
            }
            // Lowered at once, so the next findTarget in this loop already sees it.
            target->m_nPendingHp = std::max(0, target->m_nPendingHp - damage);
            excluded.push_back(target->m_nId);
            volley.shots.push_back({target, volley.salvos});
            --bullets;
        }
    }
    volley.bulletsLeft = bullets;
    return volley;
}

float bulletFlightSeconds(int fromX, int fromY, int toX, int toY) {
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // From distance = a t^2 / 2: 1500 points take 1 second.
    return static_cast<float>(std::sqrt(2.0 * distance / 3000.0));
}

bool chainOnRemoval(Chain& chain, bool userSwap) {
    chain.time = 0;
    if (!userSwap) {
        return false;
    }
    if (!chain.armed) {
        // The first swap just arms; the second gives level 1 and the sixth level 5.
        chain.armed = true;
        return false;
    }
    if (chain.level >= kMaxChainLevel) {
        return false;
    }
    ++chain.level;
    return true;
}

bool chainTick(Chain& chain, float dt) {
    chain.time += dt;
    if (chain.time < kChainSeconds) {
        return false;
    }
    // Disarms as well, so the next swap has to arm the chain again.
    chain = Chain();
    return true;
}

float chainRate(int level) {
    static constexpr float kRates[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    return kRates[std::clamp(level, 0, kMaxChainLevel)];
}

} // namespace fight
