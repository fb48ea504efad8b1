// The energy facts that the skill bar and the data checks share: a full bar and what each hero skill needs.
#pragma once

namespace fight {

constexpr int kMaxEnergy = 240; ///< a full energy bar

// The energy a hero skill needs before it can fire, of a bar holding at most maxEnergy: skill 15 a quarter,
// 6 a half, 1 three quarters, 9 all of it (whole-number divisions before the multiplication); -1 for every
// other skill id, which never fires.
int skillThreshold(int skillId, int maxEnergy);

} // namespace fight
