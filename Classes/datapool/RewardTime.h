// The daily reward's clock: the start of the local day and whether a full day has passed since a stored time.
#pragma once

#include <ctime>

namespace base {

constexpr long kSecondsPerDay = 86400; ///< a day, seconds

// The start of the local day of `now` (seconds since 1970): now minus the local hour, minute and second.
long zeroTime(std::time_t now);
// The start of the current local day, read through the engine's wall-clock seam.
long zeroTime();

// Whether `now` minus `t` exceeds 86399 seconds (a full day has passed since t).
bool overOneDay(long t, std::time_t now);
// The same against the engine's wall clock.
bool overOneDay(long t);

} // namespace base
