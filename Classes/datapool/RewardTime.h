// The daily reward's clock: the start of the local day, whether a full day has passed since a stored time,
// and whether the reward is due. Times are 64-bit seconds since 1970, so nothing wraps in 2038.
#pragma once

#include <ctime>

namespace base {

using Seconds = long long; ///< seconds since 1970

constexpr Seconds kSecondsPerDay = 86400;             ///< a day, seconds
constexpr Seconds kSecondsBetweenRewards = 20 * 3600; ///< the least time from one grant to the next

// The start of the local day of `now` (seconds since 1970): now minus the local hour, minute and second.
Seconds zeroTime(std::time_t now);
// The start of the current local day, read through the engine's wall-clock seam.
Seconds zeroTime();

// Whether `now` minus `t` exceeds 86399 seconds (a full day has passed since t).
bool overOneDay(Seconds t, std::time_t now);
// The same against the engine's wall clock.
bool overOneDay(Seconds t);

// Whether the daily reward may be taken at `now`, given the start of the local day of the last grant and
// the moment of that grant (0: never). Due when the local calendar day has changed since that day start and
// at least 20 hours have passed since the grant, so that moving the zone back and forth never gives it
// twice in a day. A store from before grants were kept has only the day start: due a full day after it, as
// it always was. A stored time more than a day ahead of the clock is a clock that was wrong and has been
// corrected: the reward is due (and the grant writes the times again).
bool rewardDue(Seconds dayStart, Seconds grant, std::time_t now);

} // namespace base
