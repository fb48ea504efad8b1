// What each hero skill needs of the energy bar.
#include "datapool/SkillEnergy.h"

namespace fight {

int skillThreshold(int skillId, int maxEnergy) {
    switch (skillId) {
    case 15:
        return maxEnergy / 4;
    case 6:
        return maxEnergy / 2;
    case 1:
        return (maxEnergy / 4) * 3;
    case 9:
        return maxEnergy;
    default:
        return -1;
    }
}

} // namespace fight
