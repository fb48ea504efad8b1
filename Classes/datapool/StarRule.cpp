// The star rule: one star for any win, two within both time and wall limits, three within the third time.
#include "datapool/StarRule.h"

#include <algorithm>

#include "datapool/DataPool.h"

namespace base {

namespace {

// A limit of the copy row: the stored int read as unsigned, compared in float.
float secondsLimit(int value) {
    return static_cast<float>(static_cast<unsigned>(value));
}

bool withinTwo(const StarGoals& goals, unsigned hp, float seconds) {
    return hp >= goals.wallHp && seconds <= goals.twoStarSeconds;
}

} // namespace

StarGoals starGoals(const ConfigCopyItem& copy) {
    StarGoals goals;
    goals.wallHp = std::max(static_cast<unsigned>(copy.one_star_hp), static_cast<unsigned>(copy.two_star_hp));
    goals.twoStarSeconds = std::min(secondsLimit(copy.one_star_sec), secondsLimit(copy.two_star_sec));
    goals.threeStarSeconds = secondsLimit(copy.three_star_sec);
    return goals;
}

int starsWithin(const StarGoals& goals, unsigned hp, float seconds) {
    if (!withinTwo(goals, hp, seconds)) {
        return 1;
    }
    return seconds <= goals.threeStarSeconds ? 3 : 2;
}

MissedStars missedStars(const StarGoals& goals, unsigned hp, float seconds) {
    MissedStars missed;
    missed.wall = hp < goals.wallHp;
    missed.twoStarTime = !(seconds <= goals.twoStarSeconds);
    missed.threeStarTime = !missed.wall && !missed.twoStarTime && !(seconds <= goals.threeStarSeconds);
    return missed;
}

int getWinStarNum(const ConfigCopy& copies, unsigned hp, float seconds, int copyId) {
    const ConfigCopyItem* copy = copies.getConfigCopyItem(static_cast<unsigned>(copyId));
    if (!copy) {
        return 0;
    }
    return starsWithin(starGoals(*copy), hp, seconds);
}

int getWinStarNum(unsigned hp, float seconds, int copyId) {
    return getWinStarNum(DataPool::shareInstance()->m_configCopy, hp, seconds, copyId);
}

} // namespace base
