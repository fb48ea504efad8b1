// The rules of the energy bar, the skill bar and the skill effects: thresholds, glows, the launch decision,
// the status split and what each action type plays. Pure functions; the fight layers call them and animate.
#pragma once

#include <vector>

#include "datapool/ConfigSpriteSkillStatus.h"
#include "datapool/SkillEnergy.h"

namespace fight {

// ---- Energy ----

constexpr int kSegmentEnergy = 60; ///< the energy of one glowing segment of the bar
constexpr int kGlowSlots = 4;      ///< glows on the energy bar, and places on the skill bar

// The energy after adding delta, kept within 0..maxEnergy (no overflow for any delta).
int changedEnergy(int energy, int delta, int maxEnergy);
// Segments (and skill buttons) lit at this energy: energy / 60, within 0..slots.
int glowCount(int energy, int slots = kGlowSlots);

// ---- Skills on the bar ----

// Whether the skill may fire with this energy stored.
bool skillEnabled(int skillId, int maxEnergy, int energy);
// The picture of a skill's button, or null for an id that has no button.
const char* skillButtonFrame(int skillId);

// What a touch on an enabled skill does with its "consume" value.
enum class Launch {
    Refused, ///< a negative consume: nothing happens
    Free,    ///< consume 0: the skill fires without taking energy
    Paid,    ///< consume 1 or more: the skill fires only once the energy bar gave that amount
};
Launch launchKind(int consume);

// ---- Effects ----

// The statuses of a fired skill that go to each monster hit: every type but 4 (shield) and 5 (ice field).
std::vector<ConfigSpriteSkillStatusItem*>
monsterStatuses(const std::vector<ConfigSpriteSkillStatusItem*>& all);
// The statuses that go to the battlefield: types 1 (attack, the companion), 4 and 5.
std::vector<ConfigSpriteSkillStatusItem*> sceneStatuses(const std::vector<ConfigSpriteSkillStatusItem*>& all);
// Whether a skill without damage gives its monster statuses at once (every action type but 5, 6, 10, 11).
bool givesStatusAtOnce(int actionType);

// The animation an action type plays on its skill sprite.
enum class EffectAnimation { Fire, Healing };

// How an action type looks and sounds.
struct EffectLook {
    const char* sound = nullptr;                       ///< effect file, or null for a silent type
    const char* sprite = nullptr;                      ///< skill sprite frame, or null for none
    float scale = 1;                                   ///< scale of the skill sprite
    EffectAnimation animation = EffectAnimation::Fire; ///< what the skill sprite plays
};
EffectLook effectLook(int actionType, bool group);

constexpr int kActionIce = 10;          ///< the action type that also freezes its targets
constexpr int kIceSkillId = 15;         ///< the hero skill whose "cool_time" is the freeze time
constexpr float kMaxFreezeSeconds = 60; ///< the longest freeze a row may ask for

// The freeze of the ice effect in seconds from the row's "cool_time", kept within 0..60.
float freezeSeconds(int coolTime);

} // namespace fight
