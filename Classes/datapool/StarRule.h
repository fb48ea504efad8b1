// The star rule of a won copy, and the limits it sets as a player is shown them.
#pragma once

class ConfigCopy;
struct ConfigCopyItem;

namespace base {

// The limits of a copy's stars: every win earns one; two need the wall at least `wallHp` and the time at most
// `twoStarSeconds`; three also need the time at most `threeStarSeconds`. All limits are inclusive.
struct StarGoals {
    unsigned wallHp = 0;        ///< max(one_star_hp, two_star_hp), as unsigned numbers
    float twoStarSeconds = 0;   ///< min(one_star_sec, two_star_sec), as unsigned numbers made float
    float threeStarSeconds = 0; ///< three_star_sec, as an unsigned number made float
};

// The limits of a copy row ("three_star_hp" plays no part).
StarGoals starGoals(const ConfigCopyItem& copy);
// Stars (1 to 3) of a win with `hp` wall hit points left after `seconds`.
int starsWithin(const StarGoals& goals, unsigned hp, float seconds);

// Which limit a win with fewer than three stars missed.
struct MissedStars {
    bool wall = false;          ///< the second star: the wall was below its limit
    bool twoStarTime = false;   ///< the second star: the time was over its limit
    bool threeStarTime = false; ///< the third star (second won): the time was over its limit
};
MissedStars missedStars(const StarGoals& goals, unsigned hp, float seconds);

// Stars (0 to 3) of a won copy of the store's copy table: hp is the wall's remaining hit points, seconds the
// time the copy took. 0 for an unknown copy; otherwise at least 1.
int getWinStarNum(unsigned hp, float seconds, int copyId);
// The same rule on a given copy table.
int getWinStarNum(const ConfigCopy& copies, unsigned hp, float seconds, int copyId);

} // namespace base
