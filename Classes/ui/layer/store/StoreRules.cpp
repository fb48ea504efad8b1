// The shop's rules.
#include "ui/layer/store/StoreRules.h"

#include <climits>

namespace store {

Purchase buyOne(int gold, int price, unsigned held) {
    Purchase result;
    result.gold = gold;
    result.held = held;
    // A unit that cannot be added (the count is at the largest int the store keeps) is not sold: the gold
    // stays with the player.
    if (price < 0 || gold < price || held >= static_cast<unsigned>(INT_MAX)) {
        return result;
    }
    result.paid = true;
    result.gold = gold - price;
    result.held = held + 1;
    return result;
}

} // namespace store
