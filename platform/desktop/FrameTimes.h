// A record of the window's frames: one line a presented frame with its wall time and the main thread's
// time, so that a slow frame can be found without outside tools (--frame-times FILE).
#pragma once

#include <cstdio>
#include <string>

namespace gemwall::host {

class FrameTimeRecord {
public:
    FrameTimeRecord() = default;
    ~FrameTimeRecord();
    FrameTimeRecord(const FrameTimeRecord&) = delete;
    FrameTimeRecord& operator=(const FrameTimeRecord&) = delete;

    // Starts writing to path (truncated); false when it cannot be opened. The clock starts now.
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    // The main thread starts a frame (before events and ticks).
    void frameBegins();
    // The frame's work is done: what follows is waiting (for the frame limiter) and the present.
    void workDone();
    // The frame was presented after the game ran up to tick `tick`: writes its line.
    void presented(unsigned long tick);
    // Writes the summary line and closes the file; false when a write failed.
    bool close();

private:
    std::FILE* m_file = nullptr;
    unsigned long long m_frames = 0;
    double m_lastPresent = 0; ///< wall seconds of the previous present (or of open)
    double m_frameWall = 0;   ///< wall seconds when the current frame began
    double m_frameCpu = 0;    ///< main-thread CPU seconds when the current frame began
    double m_workWall = 0;    ///< wall seconds of the current frame's work (to workDone)
    double m_longestWall = 0;
    unsigned long long m_longestFrame = 0;
    double m_firstPresentReal = 0; ///< CLOCK_REALTIME seconds of the first present
    bool m_failed = false;
};

} // namespace gemwall::host
