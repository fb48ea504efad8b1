// The rules of the energy bar, the skill bar and the skill effects.
#include "ui/layer/fight/SkillRules.h"

#include <algorithm>

namespace fight {

// The sum is formed in long long, so energy plus delta cannot overflow before it is clamped. With
// 50 stored, a delta of 20 and a maximum of 60, the sum 70 becomes 60; a delta of -80 gives 0. A
// negative maximum counts as 0, so the result is then 0.
int changedEnergy(int energy, int delta, int maxEnergy) {
    const long long sum = static_cast<long long>(energy) + delta;
    return static_cast<int>(std::max<long long>(0, std::min<long long>(sum, std::max(0, maxEnergy))));
}

int glowCount(int energy, int slots) {
    // Integer division drops a partly filled segment: 130 energy lights 2 glows, 59 lights none.
    // 300 energy would give 5 and is cut to 4 slots, and a negative quotient is raised to 0.
    return std::max(0, std::min(energy / kSegmentEnergy, slots));
}

bool skillEnabled(int skillId, int maxEnergy, int energy) {
    const int threshold = skillThreshold(skillId, maxEnergy);
    // A negative threshold means the skill can't fire at any energy, so it is tested first; energy
    // equal to the threshold is enough.
    return threshold >= 0 && energy >= threshold;
}

const char* skillButtonFrame(int skillId) {
    switch (skillId) {
    case 15:
        return "jmprompt1.png";
    case 6:
        return "jmprompt2.png";
    case 1:
        return "jmprompt3.png";
    case 9:
        return "jmprompt4.png";
    default:
        // SkillLayer::createSkillItem logs an id that gets null here and builds no button for it.
        return nullptr;
    }
}

Launch launchKind(int consume) {
    if (consume < 0) {
        return Launch::Refused;
    }
    return consume == 0 ? Launch::Free : Launch::Paid;
}

std::vector<ConfigSpriteSkillStatusItem*>
monsterStatuses(const std::vector<ConfigSpriteSkillStatusItem*>& all) {
    std::vector<ConfigSpriteSkillStatusItem*> out;
    for (ConfigSpriteSkillStatusItem* status : all) {
        // The list keeps the input order and drops null entries. Type 1 passes both this filter
        // and sceneStatuses: types 1, 2, 4 give 1, 2 here and 1, 4 there.
        if (status != nullptr && status->type != 4 && status->type != 5) {
            out.push_back(status);
        }
    }
    return out;
}

std::vector<ConfigSpriteSkillStatusItem*>
sceneStatuses(const std::vector<ConfigSpriteSkillStatusItem*>& all) {
    std::vector<ConfigSpriteSkillStatusItem*> out;
    for (ConfigSpriteSkillStatusItem* status : all) {
        if (status != nullptr && (status->type == 1 || status->type == 4 || status->type == 5)) {
            out.push_back(status);
        }
    }
    return out;
}

bool givesStatusAtOnce(int actionType) {
    return actionType != 5 && actionType != 6 && actionType != 10 && actionType != 11;
}

EffectLook effectLook(int actionType, bool group) {
    EffectLook look;
    switch (actionType) {
    case 1:
        look.sound = "sounds/ghostBomb.mp3";
        look.sprite = "fire0001.png";
        // Only this action type looks at group; the others ignore it.
        look.scale = group ? 1.2f : 1.0f;
        break;
    case 3:
        look.sprite = "fire0001.png";
        look.scale = 10;
        break;
    case 6:
        look.sound = "sounds/protect.wav";
        break;
    case 7:
        look.sound = "sounds/getBlood.wav";
        look.sprite = "fire0001.png";
        look.scale = 6;
        look.animation = EffectAnimation::Healing;
        break;
    case kActionIce:
        look.sound = "sounds/ice.wav";
        break;
    default:
        break;
    }
    return look;
}

float freezeSeconds(int coolTime) {
    // Clamped as an int before the conversion: 75 gives 60 seconds, -3 gives 0.
    return static_cast<float>(std::max(0, std::min(coolTime, static_cast<int>(kMaxFreezeSeconds))));
}

} // namespace fight
