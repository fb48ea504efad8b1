// The pure rules of the shop: whether a purchase can be paid and what it leaves.
#pragma once

namespace store {

// The state after one purchase.
struct Purchase {
    bool paid = false; ///< the gold covered the price; nothing changes otherwise
    int gold = 0;      ///< gold left
    unsigned held = 0; ///< units held afterwards
};

// One unit bought with `gold` at `price`, `held` units held before. A negative price (damaged data) is
// refused, and so is a unit that cannot be added: the count stops at the largest int, as the store keeps it
// as an int, and nothing is paid for nothing.
Purchase buyOne(int gold, int price, unsigned held);

} // namespace store
