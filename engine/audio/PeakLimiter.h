// The last stage of the mix: a makeup gain and a peak limiter over the summed output, and the fade-out that
// silences the output before the device closes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The mixer sums its channels with headroom (each channel at a fraction of its volume) so that the sum of
// several loud sounds seldom reaches full scale; this stage then brings the level back with a makeup gain and
// keeps every sample at or below the ceiling. It looks ahead: the output runs kDelayFrames behind the input,
// and the gain glides down over that time to what the coming peak needs, so the peak passes under the ceiling
// with its round shape (no sample is cut or flattened); afterwards the gain recovers smoothly. Both channels
// of a frame share one gain, so the stereo picture does not move.
//
// process() runs on the audio thread; startFadeOut() and isFadedOut() may be called from any thread.
class PeakLimiter {
public:
    struct Settings {
        float makeup = 1.5f;          ///< gain applied to the mix before limiting
        float ceiling = 0.89f;        ///< highest output level, as a fraction of full scale (about -1 dBFS)
        float releaseSeconds = 0.12f; ///< time constant of the gain's recovery after a peak
        int sampleRate = 44100;       ///< frames per second
    };

    static constexpr int kLookAheadFrames = 64;               ///< 1.5 ms at 44.1 kHz
    static constexpr int kDelayFrames = kLookAheadFrames + 1; ///< the output's delay behind the input

    PeakLimiter();
    explicit PeakLimiter(const Settings& settings);

    // Limits interleaved signed 16-bit samples in place: `frames` frames of `channels` samples each.
    void process(int16_t* samples, size_t frames, int channels);

    // From the next buffer on, the output ramps down to silence over `frames` frames and then stays silent.
    void startFadeOut(int frames);
    // The fade-out has reached silence (every later buffer is silent).
    bool isFadedOut() const { return m_fadedOut.load(std::memory_order_acquire); }
    // Buffers processed since the fade-out reached silence.
    int silentBuffers() const { return m_silentBuffers.load(std::memory_order_acquire); }

    // The gain applied to the last frame, makeup included (for tests).
    float currentGain() const { return m_gain * m_settings.makeup; }

private:
    // The gain the output frame may have at most, for the peaks of the window ahead of it.
    float allowedGain() const;

    Settings m_settings;
    float m_release = 0.0f;            ///< per-frame factor of the gain's distance from 1
    float m_gain = 1.0f;               ///< limiting gain of the last output frame (without the makeup)
    int m_channels = 0;                ///< channels the delay line is laid out for
    std::vector<int16_t> m_delay;      ///< the last kLookAheadFrames + 1 input frames
    std::vector<float> m_target;       ///< per delayed frame: the gain that brings it to the ceiling (<= 1)
    size_t m_oldest = 0;               ///< ring index of the frame output next
    int m_loud = 0;                    ///< delayed frames whose target is below 1
    std::atomic<int> m_fadeRequest{0}; ///< frames of a requested fade-out not yet begun; 0 when none
    int m_fadeLength = 0;              ///< length of the running fade, 0 when none
    int m_fadeLeft = 0;                ///< frames left in the running fade
    std::atomic<bool> m_fadedOut{false};
    std::atomic<int> m_silentBuffers{0};
};

} // namespace engine
