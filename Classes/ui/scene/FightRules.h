// The fight's own rules: what a removal of gems is worth (energy, score, bullets), the volley that aims the
// bullets, the combo chain, the bullet's flight and the skill thresholds. FightScene calls these and draws.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/rules/BoardTypes.h"

class GemCellEx;
class MonsterData;

namespace fight {

// ---- Attack table ----

// The attack a removal of one type fires: bullets, damage per bullet, the bullet kind it leaves, the score
// base. Read from the named constants at every event, so a change of the data takes effect at the next one.
struct Attack {
    int bullets = 0;    ///< atkNum
    int damage = 0;     ///< aggression, per bullet
    int bulletKind = 0; ///< kind carried by the bullets (the death flight's bounces)
    int scoreBase = 0;  ///< K: score before the chain's rate
    bool known = false; ///< the type is one of the eight removal types
};

using ConstReader = std::function<int(const std::string& key)>;

// The attack of a removal of `type` with the board's multiplier; `lastKind` is the kind the last event of
// type 0 to 3 left, which types 4 to 7 keep. An unknown type gives known = false and changes nothing.
Attack attackFor(int type, int multiplier, int lastKind, const ConstReader& constant);

// The particle file of a bullet of a removal type.
const char* bulletParticleFile(int type);

// Score gained by a removal with base K at the chain's rate (0.0 to 0.5).
double scoreGain(int scoreBase, float chainRate); // in double, so 160 x 1.3 is 208

// Energy of one event: every gem of every list.
int energyOf(const std::map<GemCellRemoveType, std::vector<GemCellEx*>>& removed);

// ---- Volley ----

constexpr int kVolleyGuard = 30;         ///< a volley that makes no progress ends after this many salvos
constexpr float kLaterSalvoDelay = 0.5f; ///< every salvo after the first waits this long before it flies

// One bullet of a volley: its target record and the salvo (1 first) it belongs to.
struct Shot {
    MonsterData* target = nullptr;
    int salvo = 0;
};

struct Volley {
    std::vector<Shot> shots;   ///< in firing order
    int bulletsLeft = 0;       ///< atkNum after the volley
    int salvos = 0;            ///< salvos counted (the event's salvo counter after the volley)
    bool guardTripped = false; ///< ended by the guard ("debug")
};

// The battlefield's target finder: a monster whose pending hit points are above 0, preferring one whose id is
// not excluded; null when there is none.
using TargetFinder = std::function<MonsterData*(const std::vector<int>& excludedIds)>;

// Aims a volley of `bullets` bullets of `damage` each at `alive` monsters. Each shot lowers its target's
// pending hit points at once (never below 0); a target whose current hit points the shot would end counts as
// doomed and lowers the alive count. `salvoCount` is the event's salvo counter before the volley.
Volley planVolley(int bullets, int damage, int alive, int salvoCount, const TargetFinder& findTarget);

// Seconds a bullet flies from one whole-number point to another: it starts at rest and accelerates at
// 3000 points per second squared.
float bulletFlightSeconds(int fromX, int fromY, int toX, int toY);

// Seconds a bullet waits before it flies: none in the event's first salvo, 0.5 s in every later one.
inline float bulletDelay(int salvo) {
    return salvo < 2 ? 0.0f : kLaterSalvoDelay;
}

// ---- Combo chain ----

constexpr int kMaxChainLevel = 5;
constexpr float kChainSeconds = 1.7f; ///< a gap this long between removals ends the chain

struct Chain {
    int level = 0;      ///< 0 to 5
    bool armed = false; ///< a first swap has armed the chain
    float time = 0;     ///< seconds since the last removal event
};

// A removal event: resets the timer; a pass started by the player's swap arms the chain, or raises an armed
// chain by one level up to 5. Returns true when the level changed (the marks must be redrawn).
bool chainOnRemoval(Chain& chain, bool userSwap);

// The chain's timer: returns true when the gap reached 1.7 s and the chain went back to idle.
bool chainTick(Chain& chain, float dt);

// The score rate of a chain level: 0.1 a level.
float chainRate(int level);

// ---- Leaving the fight ----
constexpr int kMusicStateScreens = 1; ///< the settings manager's music state of the start screens and the hub
constexpr int kMusicStateBattle = 2;  ///< its music state while the battle music plays

// Whether the fight, leaving the stage, ends the audio engine's playback: always, except when the music is on
// and a screen already started its own music while the fight faded out (music state 1), which must go on.
inline bool endsAudioOnExit(bool musicOn, int musicState) {
    return !(musicOn && musicState == kMusicStateScreens);
}

// ---- The endless copy ----
// Waves an endless fight survived when its wall fell during wave `waveShown` (the waves before it).
inline int endlessWavesSurvived(int waveShown) {
    return waveShown > 1 ? waveShown - 1 : 0;
}
// The best number of waves after a fight that survived `survived` (a damaged stored best below 0 counts as
// 0).
inline int endlessBest(int storedBest, int survived) {
    const int best = storedBest > 0 ? storedBest : 0;
    return survived > best ? survived : best;
}

} // namespace fight
