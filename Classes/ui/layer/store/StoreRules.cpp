// The shop's rules.
#include "ui/layer/store/StoreRules.h"

#include <climits>

namespace store {

Purchase buyOne(int gold, int price, unsigned held) {
    Purchase result;
    result.gold = gold;
    result.held = held;
    if (price < 0 || gold < price) {
        return result;
    }
    result.paid = true;
    result.gold = gold - price;
    result.held = held < static_cast<unsigned>(INT_MAX) ? held + 1 : held;
    return result;
}

} // namespace store
