// The frame-time record. Columns, one line a presented frame:
//   frame  tick  wall_ms  work_ms  main_cpu_ms
// wall_ms: from the previous present to this one (what the player sees as the frame's length); work_ms: from
// the start of this frame's work (events, ticks, drawing) to its end, before any wait for the frame limiter;
// main_cpu_ms: the CPU time the main thread spent from the start of the work to the present (the present
// included). The first line's wall_ms is the start-up: from the start of the window to its first present.
// The last line names the longest frame and the real time (CLOCK_REALTIME) of the first present.
#include "FrameTimes.h"

#include <ctime>

namespace gemwall::host {
namespace {

double clockSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

FrameTimeRecord::~FrameTimeRecord() {
    close();
}

bool FrameTimeRecord::open(const std::string& path) {
    close();
    m_file = std::fopen(path.c_str(), "w");
    if (m_file == nullptr) {
        return false;
    }
    m_frames = 0;
    m_longestWall = 0;
    m_longestFrame = 0;
    m_failed = std::fputs("# frame tick wall_ms work_ms main_cpu_ms\n", m_file) < 0;
    m_lastPresent = clockSeconds(CLOCK_MONOTONIC);
    m_frameWall = m_lastPresent;
    m_frameCpu = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    return true;
}

void FrameTimeRecord::frameBegins() {
    if (m_file == nullptr) {
        return;
    }
    m_frameWall = clockSeconds(CLOCK_MONOTONIC);
    m_frameCpu = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    m_workWall = 0;
}

void FrameTimeRecord::workDone() {
    if (m_file != nullptr) {
        m_workWall = clockSeconds(CLOCK_MONOTONIC) - m_frameWall;
    }
}

void FrameTimeRecord::presented(unsigned long tick) {
    if (m_file == nullptr) {
        return;
    }
    const double now = clockSeconds(CLOCK_MONOTONIC);
    const double cpu = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double wall = now - m_lastPresent;
    ++m_frames;
    if (m_frames == 1) {
        // The real time of the first present, for a start-up figure measured from outside (the launch).
        m_firstPresentReal = clockSeconds(CLOCK_REALTIME);
    }
    if (wall > m_longestWall) {
        m_longestWall = wall;
        m_longestFrame = m_frames;
    }
    if (std::fprintf(m_file, "%llu %lu %.3f %.3f %.3f\n", m_frames, tick, wall * 1e3, m_workWall * 1e3,
                     (cpu - m_frameCpu) * 1e3) < 0) {
        m_failed = true;
    }
    m_lastPresent = now;
}

bool FrameTimeRecord::close() {
    if (m_file == nullptr) {
        return !m_failed;
    }
    if (std::fprintf(m_file, "# %llu frames; longest %.3f ms (frame %llu); first present at %.6f s\n",
                     m_frames, m_longestWall * 1e3, m_longestFrame, m_firstPresentReal) < 0) {
        m_failed = true;
    }
    if (std::fclose(m_file) != 0) {
        m_failed = true;
    }
    m_file = nullptr;
    return !m_failed;
}

} // namespace gemwall::host
