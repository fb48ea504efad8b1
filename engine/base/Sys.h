// The seam for randomness and the wall clock: game code calls these instead of the C library, so that tests
// and scripts can fix the seed and the time.
#pragma once

#include <ctime>

namespace engine::sys {

// 48-bit linear congruential generator with the C library's lrand48 sequence: [0, 2^31).
long lrand48();
void srand48(long seed);
// [0, RAND_MAX], derived from the same generator.
int rand();
// A uniform number in [0, 1); never 1.0.
float random01();
// A uniform number in [0, 1) from a generator of its own, for every decoration (leaves, particles, anything a
// picture or a screen adds): decoration never moves the game's sequence of lrand48 draws, so whether a
// picture is loaded never changes what the game does next. fixRandom seeds it as well, to a sequence apart
// from the game's.
float effectRandom01();

// Seconds since 1970.
std::time_t time();
// Broken-down local time (UTC while the clock is fixed, so results do not depend on the machine's zone).
std::tm localtime(std::time_t t);

// Test and script control.
void fixRandom(long seed);         // deterministic generators with this seed (same sequence as the C library)
void fixClock(std::time_t epoch);  // the wall clock starts at epoch and advances only through advanceClock
void advanceClock(double seconds); // moves a fixed clock forward (the director calls this every frame)
// The desktop game's clock: starts at epoch (the real time at start-up) and advances only through
// advanceClock, so the game's wall clock follows its ticks; local time keeps the machine's zone.
void followTicks(std::time_t epoch);
// A fixed clock's local time: UTC shifted by offsetSeconds east (a recording holds the desktop's zone offset
// of its start, so its replay reads the same local hours wherever it runs). fixClock resets it to UTC.
void fixZone(long offsetSeconds);
// The machine's offset from UTC at t, in seconds east (its zone and daylight saving at that moment).
long machineZoneOffset(std::time_t t);
bool isClockFixed();
void useSystem(); // back to the C library and the real clock

} // namespace engine::sys
