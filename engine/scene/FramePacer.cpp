// Fixed ticks, the frame limiter and the vsync watch of a windowed host.
#include "engine/scene/FramePacer.h"

#include <cmath>

namespace engine {

TickAccumulator::TickAccumulator(double tickSeconds, int maxTicksPerFrame)
    : m_tickSeconds(tickSeconds > 0 && std::isfinite(tickSeconds) ? tickSeconds : 1.0 / 60),
      m_maxTicksPerFrame(maxTicksPerFrame > 0 ? maxTicksPerFrame : 1) {}

int TickAccumulator::advance(double realSeconds) {
    if (realSeconds > 0 && std::isfinite(realSeconds)) {
        m_owed += realSeconds;
    }
    // A hair below a whole tick counts as the tick: frames of a display running at the tick rate must not
    // skip a tick now and then through rounding of the clock.
    constexpr double kSlack = 1e-6;
    const double whole = std::floor((m_owed + kSlack) / m_tickSeconds);
    if (whole <= m_maxTicksPerFrame) {
        const int ticks = static_cast<int>(whole);
        m_owed = std::fmax(0.0, m_owed - ticks * m_tickSeconds);
        return ticks;
    }
    m_dropped += static_cast<unsigned long long>(whole) - static_cast<unsigned long long>(m_maxTicksPerFrame);
    m_owed = 0;
    return m_maxTicksPerFrame;
}

FrameLimiter::FrameLimiter(double periodSeconds)
    : m_period(periodSeconds > 0 && std::isfinite(periodSeconds) ? periodSeconds : 1.0 / 60) {}

double FrameLimiter::waitBeforePresent(double now) {
    if (!m_started) {
        m_started = true;
        m_next = now + m_period;
        return 0;
    }
    const double wait = m_next - now;
    if (wait > m_period) {
        // The clock went back: wait one period from now.
        m_next = now + 2 * m_period;
        return m_period;
    }
    if (wait > 0) {
        m_next += m_period;
        return wait;
    }
    m_next = -wait > m_period ? now + m_period : m_next + m_period;
    return 0;
}

VsyncWatch::VsyncWatch(bool swapIntervalAccepted, double refreshSeconds)
    : m_refresh(refreshSeconds > 0 && refreshSeconds <= 0.1 ? refreshSeconds : 1.0 / 60),
      m_needsLimiter(!swapIntervalAccepted) {}

void VsyncWatch::presented(double now) {
    if (m_needsLimiter) {
        return;
    }
    if (m_hasLast) {
        m_sampleSum += now - m_last;
        ++m_samples;
    }
    m_hasLast = true;
    m_last = now;
    if (m_samples < kSampleFrames) {
        return;
    }
    if (m_sampleSum / m_samples < m_refresh / 2) {
        m_needsLimiter = true;
    }
    m_sampleSum = 0;
    m_samples = 0;
}

} // namespace engine
