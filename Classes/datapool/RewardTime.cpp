// The daily reward's clock.
#include "datapool/RewardTime.h"

#include "engine/base/Sys.h"

namespace base {

long zeroTime(std::time_t now) {
    const std::tm local = engine::sys::localtime(now);
    return static_cast<long>(now) - local.tm_hour * 3600L - local.tm_min * 60L - local.tm_sec;
}

long zeroTime() {
    return zeroTime(engine::sys::time());
}

bool overOneDay(long t, std::time_t now) {
    return static_cast<long long>(now) - static_cast<long long>(t) > kSecondsPerDay - 1;
}

bool overOneDay(long t) {
    return overOneDay(t, engine::sys::time());
}

} // namespace base
