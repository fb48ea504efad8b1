// The daily reward's clock.
#include "datapool/RewardTime.h"

#include "engine/base/Sys.h"

namespace base {

Seconds zeroTime(std::time_t now) {
    const std::tm local = engine::sys::localtime(now);
    return static_cast<Seconds>(now) - local.tm_hour * 3600LL - local.tm_min * 60LL - local.tm_sec;
}

Seconds zeroTime() {
    return zeroTime(engine::sys::time());
}

bool overOneDay(Seconds t, std::time_t now) {
    return static_cast<Seconds>(now) - t > kSecondsPerDay - 1;
}

bool overOneDay(Seconds t) {
    return overOneDay(t, engine::sys::time());
}

bool rewardDue(Seconds dayStart, Seconds grant, std::time_t now) {
    const Seconds clock = static_cast<Seconds>(now);
    const Seconds last = grant > 0 ? grant : dayStart;
    if (dayStart <= 0 && last <= 0) {
        return true; // never taken
    }
    if (dayStart > clock + kSecondsPerDay || last > clock + kSecondsPerDay) {
        return true; // written under a clock that ran ahead and has been put right since
    }
    if (grant <= 0) {
        return overOneDay(dayStart, now); // an older store: its rule, a full day after the day start
    }
    return clock - last >= kSecondsBetweenRewards && zeroTime(now) > dayStart;
}

} // namespace base
