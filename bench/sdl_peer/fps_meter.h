// The frame rate the bench peers print: "fps <frames per second>" over the frames presented after a
// half-second warm-up, for the seconds asked.
#pragma once

#include <cstdio>

#include <SDL.h>

namespace peer {

class FpsMeter {
public:
    explicit FpsMeter(double seconds) : m_seconds(seconds) {}

    // Counts a presented frame; once the measure has lasted its seconds, prints it and returns true.
    bool presented() {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (m_measureFrom == 0) {
            if (secondsSince(m_start, now) >= 0.5) {
                m_measureFrom = now; // warm-up done
            }
            return false;
        }
        ++m_frames;
        const double measured = secondsSince(m_measureFrom, now);
        if (measured < m_seconds) {
            return false;
        }
        std::printf("fps %.1f\n", m_frames / measured);
        return true;
    }

private:
    double secondsSince(Uint64 from, Uint64 now) const {
        return static_cast<double>(now - from) / static_cast<double>(m_freq);
    }

    double m_seconds;
    Uint64 m_freq = SDL_GetPerformanceFrequency();
    Uint64 m_start = SDL_GetPerformanceCounter();
    Uint64 m_measureFrom = 0;
    long m_frames = 0;
};

} // namespace peer
