// Random and clock seam: the C library in the real game, a fixed generator and a virtual clock under test.
#include "engine/base/Sys.h"

#include <cstdint>
#include <cstdlib>

namespace engine::sys {
namespace {

// Laid over the seed of the decorations' generator: the same seed then gives it a sequence of its own, not
// the game's sequence again.
constexpr uint64_t kEffectSalt = 0x9E3779B97F4AULL;

struct SysState {
    bool fixedRandom = false;             ///< use the built-in generator instead of the C library
    uint64_t state48 = 0x1234ABCD330EULL; ///< generator state, 48 bits
    uint64_t effectState48 = 0x1234ABCD330EULL ^ kEffectSalt; ///< the decorations' generator, 48 bits
    bool fixedClock = false;                                  ///< the clock is virtual
    bool localZone = false;     ///< a virtual clock's local time uses the machine's zone
    long zoneOffset = 0;        ///< otherwise its local time is UTC plus these seconds
    std::time_t clockEpoch = 0; ///< virtual clock's start, seconds since 1970
    double clockElapsed = 0;    ///< virtual seconds since clockEpoch
};

SysState& st() {
    static SysState s;
    return s;
}

constexpr uint64_t kMask48 = (1ULL << 48) - 1;

long next31(uint64_t& state) {
    state = (state * 0x5DEECE66DULL + 0xBULL) & kMask48;
    return static_cast<long>(state >> 17);
}

uint64_t seededState(long seed) {
    return ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16 | 0x330EULL) & kMask48;
}

// 24 bits of a 31-bit draw, so that the float never rounds up to 1.0.
float unitFrom31(long value) {
    return static_cast<float>(value >> 7) / static_cast<float>(1 << 24);
}

// Days from 1970-01-01 to a proleptic Gregorian date (month 1-12).
long long civilDays(long long year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

long lrand48() {
    return st().fixedRandom ? next31(st().state48) : ::lrand48();
}

void srand48(long seed) {
    if (st().fixedRandom) {
        st().state48 = seededState(seed);
    } else {
        ::srand48(seed);
    }
}

int rand() {
    // long long: RAND_MAX + 1 does not fit a 32-bit long (32-bit ARM), where it would overflow.
    return static_cast<int>(lrand48() % (static_cast<long long>(RAND_MAX) + 1));
}

float random01() {
    return unitFrom31(lrand48());
}

float effectRandom01() {
    return unitFrom31(next31(st().effectState48));
}

std::time_t time() {
    if (st().fixedClock) {
        return st().clockEpoch + static_cast<std::time_t>(st().clockElapsed);
    }
    return std::time(nullptr);
}

std::tm localtime(std::time_t t) {
    std::tm out{};
    if (st().fixedClock && !st().localZone) {
        const std::time_t shifted = t + static_cast<std::time_t>(st().zoneOffset);
        gmtime_r(&shifted, &out);
    } else {
        localtime_r(&t, &out);
    }
    return out;
}

void fixRandom(long seed) {
    st().fixedRandom = true;
    srand48(seed);
    st().effectState48 = seededState(seed) ^ kEffectSalt;
}

void fixClock(std::time_t epoch) {
    st().fixedClock = true;
    st().localZone = false;
    st().zoneOffset = 0;
    // Epoch and elapsed time apart: near 1.7e9 a double resolves only ~2e-7 s, so adding each 1/60 s frame
    // to one sum rounds every time and the clock falls behind the frames (600 frames read 9.99993 s).
    st().clockEpoch = epoch;
    st().clockElapsed = 0;
}

void followTicks(std::time_t epoch) {
    fixClock(epoch);
    st().localZone = true;
}

void fixZone(long offsetSeconds) {
    st().localZone = false;
    st().zoneOffset = offsetSeconds;
}

long machineZoneOffset(std::time_t t) {
    // Local minus UTC broken-down time, each turned into seconds on the same civil calendar (tm_gmtoff is not
    // everywhere).
    std::tm local{};
    std::tm utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    const auto seconds = [](const std::tm& tm) {
        return civilDays(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600LL +
               tm.tm_min * 60LL + tm.tm_sec;
    };
    return static_cast<long>(seconds(local) - seconds(utc));
}

void advanceClock(double seconds) {
    if (st().fixedClock) {
        st().clockElapsed += seconds;
    }
}

bool isClockFixed() {
    return st().fixedClock;
}

void useSystem() {
    st().fixedRandom = false;
    st().fixedClock = false;
    st().localZone = false;
}

} // namespace engine::sys
