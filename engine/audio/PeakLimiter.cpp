// Makeup gain, look-ahead peak limiting and the closing fade-out of the summed output.
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kFullScale = 32768.0f;
constexpr size_t kRing = PeakLimiter::kLookAheadFrames + 1;
} // namespace

PeakLimiter::PeakLimiter() : PeakLimiter(Settings()) {}

PeakLimiter::PeakLimiter(const Settings& settings) : m_settings(settings) {
    const float frames = std::max(1.0f, settings.releaseSeconds * static_cast<float>(settings.sampleRate));
    m_release = std::exp(-1.0f / frames);
}

void PeakLimiter::startFadeOut(int frames) {
    m_fadeRequest.store(std::max(1, frames), std::memory_order_release);
}

float PeakLimiter::allowedGain() const {
    if (m_loud == 0) {
        return 1.0f;
    }
    // A peak k frames ahead, needing gain t, allows t + (1 - t) k / L now: the gain glides down to t by the
    // time the peak is output.
    float allowed = 1.0f;
    for (size_t k = 0; k < kRing; ++k) {
        const float t = m_target[(m_oldest + k) % kRing];
        if (t < 1.0f) {
            allowed = std::min(allowed, t + (1.0f - t) * static_cast<float>(k) / kLookAheadFrames);
        }
    }
    return allowed;
}

void PeakLimiter::process(int16_t* samples, size_t frames, int channels) {
    if (samples == nullptr || channels <= 0) {
        return;
    }
    const size_t width = static_cast<size_t>(channels);
    if (m_fadedOut.load(std::memory_order_relaxed)) {
        std::fill(samples, samples + frames * width, int16_t{0});
        m_silentBuffers.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    if (channels != m_channels) {
        m_channels = channels;
        m_delay.assign(kRing * width, 0);
        m_target.assign(kRing, 1.0f);
        m_oldest = 0;
        m_loud = 0;
    }
    if (const int request = m_fadeRequest.exchange(0, std::memory_order_acq_rel);
        request > 0 && m_fadeLength == 0) {
        m_fadeLength = request;
        m_fadeLeft = request;
    }
    const float makeup = m_settings.makeup;
    const float ceiling = m_settings.ceiling;
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * width;
        // The ring holds the last kDelayFrames inputs; the oldest is output now and the new one takes its
        // slot.
        const size_t slot = m_oldest;
        int16_t* delayed = &m_delay[slot * width];
        float peak = 0.0f;
        for (size_t c = 0; c < width; ++c) {
            std::swap(frame[c], delayed[c]); // frame now holds the oldest input, the ring the new one
            peak = std::max(peak, std::fabs(static_cast<float>(delayed[c])) / kFullScale);
        }
        // The oldest frame is output with the gain its window allows, before its slot's target changes.
        m_gain = std::min(allowedGain(), 1.0f - (1.0f - m_gain) * m_release);
        if (m_target[slot] < 1.0f) {
            --m_loud;
        }
        const float level = peak * makeup;
        m_target[slot] = level > ceiling ? ceiling / level : 1.0f;
        if (m_target[slot] < 1.0f) {
            ++m_loud;
        }
        m_oldest = (m_oldest + 1) % kRing;
        float gain = m_gain * makeup;
        if (m_fadeLength > 0) {
            gain *= static_cast<float>(m_fadeLeft) / static_cast<float>(m_fadeLength);
            m_fadeLeft = std::max(0, m_fadeLeft - 1);
        }
        for (size_t c = 0; c < width; ++c) {
            const float v = std::round(static_cast<float>(frame[c]) * gain);
            frame[c] = static_cast<int16_t>(std::clamp(v, -kFullScale, kFullScale - 1.0f));
        }
    }
    if (m_fadeLength > 0 && m_fadeLeft == 0) {
        m_fadedOut.store(true, std::memory_order_release);
    }
}

} // namespace engine
