// The star rule of a won copy.
#pragma once

class ConfigCopy;

namespace base {

// Stars (0 to 3) of a won copy of the store's copy table: hp is the wall's remaining hit points, seconds the
// time the copy took. 0 for an unknown copy; otherwise at least 1. All limits are inclusive.
int getWinStarNum(unsigned hp, float seconds, int copyId);
// The same rule on a given copy table.
int getWinStarNum(const ConfigCopy& copies, unsigned hp, float seconds, int copyId);

} // namespace base
