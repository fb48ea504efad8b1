// The star rule: one star for any win, two within both time and wall limits, three within the third time.
#include "datapool/StarRule.h"

#include "datapool/DataPool.h"

namespace base {

int getWinStarNum(const ConfigCopy& copies, unsigned hp, float seconds, int copyId) {
    const ConfigCopyItem* copy = copies.getConfigCopyItem(static_cast<unsigned>(copyId));
    if (!copy) {
        return 0;
    }
    auto limit = [](int value) { return static_cast<float>(static_cast<unsigned>(value)); };
    const bool withinTwo =
        hp >= static_cast<unsigned>(copy->one_star_hp) && seconds <= limit(copy->one_star_sec) &&
        hp >= static_cast<unsigned>(copy->two_star_hp) && seconds <= limit(copy->two_star_sec);
    if (!withinTwo) {
        return 1;
    }
    return seconds <= limit(copy->three_star_sec) ? 3 : 2;
}

int getWinStarNum(unsigned hp, float seconds, int copyId) {
    return getWinStarNum(DataPool::shareInstance()->m_configCopy, hp, seconds, copyId);
}

} // namespace base
