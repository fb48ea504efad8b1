// Frame pacing of a windowed host: fixed game ticks from real time, a frame limiter, and the check that
// tells whether presenting already waits for the display.
#pragma once

namespace engine {

// Turns real time into whole game ticks. Real time accumulates between frames; each frame runs the ticks it
// owes, at most maxTicksPerFrame; whatever is owed beyond that bound is dropped, so a stall or the return
// from the background slows the game for one frame instead of jumping it.
class TickAccumulator {
public:
    // tickSeconds and maxTicksPerFrame out of range (not positive) fall back to 1/60 s and 1.
    explicit TickAccumulator(double tickSeconds = 1.0 / 60, int maxTicksPerFrame = 5);

    // Adds the real seconds since the last frame (negative or not a number counts as 0); returns the ticks
    // to run now, 0 to maxTicksPerFrame.
    int advance(double realSeconds);
    // Forgets the time owed (the window comes back from the background).
    void reset() { m_owed = 0; }

    double getTickSeconds() const { return m_tickSeconds; }
    int getMaxTicksPerFrame() const { return m_maxTicksPerFrame; }
    double getOwedSeconds() const { return m_owed; }                 // real time not yet run, below a tick
    unsigned long long getDroppedTicks() const { return m_dropped; } // whole ticks given up so far

private:
    double m_tickSeconds;             ///< game time of one tick
    int m_maxTicksPerFrame;           ///< catch-up bound
    double m_owed = 0;                ///< real seconds accumulated and not yet run
    unsigned long long m_dropped = 0; ///< ticks dropped by the bound
};

// Spaces presents one period apart when the display does not: before each present it says how long to
// wait. Deadlines follow each other by exactly one period, so short early or late wake-ups even out; a
// frame more than a period late starts the schedule afresh instead of rushing frames to catch up.
class FrameLimiter {
public:
    // A period that is not positive falls back to 1/60 s.
    explicit FrameLimiter(double periodSeconds = 1.0 / 60);

    // Called just before a present at time now (seconds on any steady clock); returns the seconds to wait,
    // 0 to one period, and books the next deadline.
    double waitBeforePresent(double now);
    // Drops the schedule; the next present waits nothing (the window comes back from the background).
    void reset() { m_started = false; }

    double getPeriodSeconds() const { return m_period; }

private:
    double m_period;        ///< seconds between presents
    double m_next = 0;      ///< earliest time of the next present
    bool m_started = false; ///< a present has been booked
};

// Watches the time between presents to tell whether the swap waits for the display's refresh. A swap
// interval that was refused needs the limiter at once; one that was accepted needs it as soon as a run of
// presents comes back in less than half a refresh (drivers and virtual displays that accept and ignore it).
// Once the limiter is needed it stays needed.
class VsyncWatch {
public:
    static constexpr int kSampleFrames = 30; ///< presents measured before each verdict

    // refreshSeconds not in (0, 1/10] (an unknown refresh rate) counts as 1/60 s.
    VsyncWatch(bool swapIntervalAccepted, double refreshSeconds);

    // Called right after each present, with the time on the same steady clock as the limiter's.
    void presented(double now);
    // Forgets the last present (the window was in the background; that gap says nothing).
    void reset() { m_hasLast = false; }
    bool needsLimiter() const { return m_needsLimiter; }

private:
    double m_refresh;       ///< seconds of one display refresh
    bool m_needsLimiter;    ///< presents do not wait by themselves
    bool m_hasLast = false; ///< m_last holds a present
    double m_last = 0;      ///< time of the last present
    double m_sampleSum = 0; ///< seconds between presents in the current run
    int m_samples = 0;      ///< intervals in the current run
};

} // namespace engine
