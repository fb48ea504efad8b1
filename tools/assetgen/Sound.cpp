// Effect recipes, two music loops, WAV encoding and the lame child process.
#include "Sound.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace assetgen {

namespace {

// Synthesizes short effects and looping music as mono float samples, then turns samples into WAV
// bytes and runs lame to make an MP3 from a WAV file. synthesize is the entry point: loops go to
// music, which mixes notes into one buffer and scales the result, while effects are computed
// sample by sample from oscillators, filtered noise and an envelope. Noise is seeded from the
// inputs, so equal inputs repeat the same sequence. encodeMp3 reads its input from disk, so the
// WAV has to be written before it is called.
constexpr float kTwoPi = 6.28318530718f;

struct Noise {
    unsigned s; ///< state
    // The added constant gives seed 0 a non-zero state; the xorshift steps in next() could never
    // leave a state of 0.
    explicit Noise(unsigned seed) : s(seed * 747796405u + 2891336453u) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 gives values
        // from -1 up to just below 1.
        return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
};

// Attack-decay envelope: rises over `attack` seconds, then falls exponentially with time constant `decay`,
// and reaches exactly 0 at the end so that no effect clicks when it stops.
float envelope(float t, float total, float attack, float decay) {
    if (t < 0 || t >= total)
        return 0;
    // An attack of 0 starts at full level and avoids a division by zero.
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    // The exponent is the time since the attack ended, so it stays 0 during the rise and the decay
    // does not eat into it.
    const float fall = std::exp(-(t - std::min(t, attack)) / decay);
    // Linear fade over the last 10 ms: with total 0.1, t = 0.095 gives 0.5. Sounds shorter than 10
    // ms never reach full level.
    const float tail = std::min(1.0f, (total - t) / 0.01f);
    return rise * fall * tail;
}

float midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// A plucked, soft note added into the buffer at `start`; what runs past the end wraps to the start (loops).
void addNote(std::vector<float>& buf, float start, float freq, float length, float gain, bool wrap,
             float bright) {
    const int n = static_cast<int>(buf.size());
    // `start` must not be negative, since the index is only corrected at the upper end.
    const int s0 = static_cast<int>(start * kSampleRate);
    const int len = static_cast<int>(length * kSampleRate);
    for (int i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = envelope(t, length, 0.01f, length * 0.35f);
        const float ph = kTwoPi * freq * t;
        // The second and third harmonics scale with `bright`; at 0 the note is a pure sine.
        const float v = gain * env *
                        (std::sin(ph) + bright * 0.3f * std::sin(2 * ph) + bright * 0.12f * std::sin(3 * ph));
        int idx = s0 + i;
        if (idx >= n) {
            if (!wrap)
                break;
            // The modulo also covers notes longer than the whole buffer, which then overlap
            // themselves.
            idx %= n;
        }
        // Notes are added without a limit; music() brings the sum back into range at the end.
        buf[static_cast<size_t>(idx)] += v;
    }
}

// Scales the sound so that its loudest sample reaches `peak`.
void normalizePeak(std::vector<float>& out, float peak) {
    float loudest = 1e-6f;
    for (float s : out)
        loudest = std::max(loudest, std::fabs(s));
    for (float& s : out)
        s *= peak / loudest;
}

void music(const std::string& mood, float seconds, std::vector<float>& out) {
    // Whole bars: the loop length is a whole number of beats, and every note tail wraps to the start, so the
    // last sample flows into the first without a fade or a click.
    const bool lively = mood == "lively";
    const float bpm = lively ? 120.0f : 90.0f;
    const float beat = 60.0f / bpm;
    const int beats = std::max(4, static_cast<int>(std::round(seconds / beat / 4)) * 4);
    const int total = static_cast<int>(std::round(beats * beat * kSampleRate));
    out.assign(static_cast<size_t>(total), 0.0f);
    const float loopSeconds = static_cast<float>(total) / kSampleRate;
    // Chord roots per bar (I - vi - IV - V in C, or a minor-ish run for the battle).
    const int calmRoots[4] = {60, 57, 53, 55};
    const int liveRoots[4] = {57, 53, 48, 55};
    const int* roots = lively ? liveRoots : calmRoots;
    const int majorOrMinor[4][3] = {{0, 4, 7}, {0, 3, 7}, {0, 4, 7}, {0, 4, 7}};
    const int bars = beats / 4;
    for (int bar = 0; bar < bars; ++bar) {
        const int root = roots[bar % 4];
        const int* chord = majorOrMinor[(lively ? (bar + 1) : bar) % 4];
        const float barStart = bar * 4 * beat;
        // Bass on beats 1 and 3.
        addNote(out, barStart, midi(static_cast<float>(root - 24)), beat * 1.8f, 0.22f, true, 0.4f);
        addNote(out, barStart + 2 * beat, midi(static_cast<float>(root - 24 + 7)), beat * 1.8f, 0.18f, true,
                0.4f);
        // Arpeggio: eighth notes (lively) or quarter notes (calm).
        const int steps = lively ? 8 : 4;
        for (int k = 0; k < steps; ++k) {
            const int deg = chord[(k * (lively ? 2 : 1)) % 3] + ((k / 3) % 2) * 12;
            const float t0 = barStart + k * (4 * beat / steps);
            addNote(out, t0, midi(static_cast<float>(root + deg)), beat * (lively ? 0.8f : 1.6f),
                    lively ? 0.11f : 0.12f, true, lively ? 0.8f : 0.3f);
        }
        // A melody note on each beat, from the chord plus a passing tone.
        for (int k = 0; k < 4; ++k) {
            static const int contour[8] = {12, 14, 16, 19, 16, 14, 12, 7};
            const int idx = (bar * 4 + k) % 8;
            const int note = root + contour[idx] - (root % 12 == 9 || root % 12 == 5 ? 0 : 0);
            if (!lively && k % 2 == 1)
                continue;
            addNote(out, barStart + k * beat, midi(static_cast<float>(note + 12)),
                    beat * (lively ? 0.9f : 1.9f), 0.09f, true, 0.5f);
        }
        if (lively) { // hi-hat ticks on the off-beats
            Noise nz(static_cast<unsigned>(bar) + 1);
            for (int k = 0; k < 4; ++k) {
                const int s0 = static_cast<int>((barStart + (k + 0.5f) * beat) * kSampleRate);
                for (int i = 0; i < 600; ++i) {
                    const float e = std::exp(-i / 120.0f);
                    out[static_cast<size_t>((s0 + i) % total)] += 0.05f * e * nz.next();
                }
            }
        }
    }
    // A soft pad whose frequencies fit a whole number of periods into the loop.
    for (int v = 0; v < 2; ++v) {
        const float f = std::round(midi(lively ? 45.0f + v * 7 : 48.0f + v * 7) * loopSeconds) / loopSeconds;
        for (int i = 0; i < total; ++i)
            out[static_cast<size_t>(i)] += 0.04f * std::sin(kTwoPi * f * i / kSampleRate);
    }
    normalizePeak(out, kMusicPeak);
}

} // namespace

bool synthesize(const Look& look, float seconds, bool loop, std::vector<float>& out, std::string& error) {
    const std::string& r = look.painter;
    if (loop) {
        if (r != "calm" && r != "lively") {
            error = "unknown music recipe '" + r + "' (calm, lively)";
            return false;
        }
        music(r, seconds, out);
        return true;
    }
    const int n = std::max(1, static_cast<int>(seconds * kSampleRate));
    out.assign(static_cast<size_t>(n), 0.0f);
    Noise nz(static_cast<unsigned>(r.size() * 131 + static_cast<unsigned>(seconds * 1000)));
    const float T = seconds;
    float phase = 0, phase2 = 0;
    float lp = 0; // one-pole low-pass state for noise recipes
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float k = t / T; // 0..1 through the sound
        float v = 0;
        auto tone = [&](float freq, float& ph) {
            ph += kTwoPi * freq / kSampleRate;
            if (ph > kTwoPi)
                ph -= kTwoPi;
            return std::sin(ph);
        };
        auto noiseLp = [&](float cutoff) {
            const float a = std::min(1.0f, kTwoPi * cutoff / kSampleRate);
            lp += a * (nz.next() - lp);
            return lp;
        };
        if (r == "click") {
            v = 0.6f * tone(1800 - 800 * k, phase) * envelope(t, T, 0.001f, 0.012f);
        } else if (r == "clink") {
            v = 0.4f * (tone(2400, phase) + 0.6f * tone(3600, phase2)) * envelope(t, T, 0.001f, 0.05f);
        } else if (r == "whoosh") {
            v = 0.8f * noiseLp(600 + 3000 * std::sin(k * 3.14159f)) * envelope(t, T, T * 0.4f, T * 0.3f);
        } else if (r == "buzz") { // a locked door: two low dull knocks
            const float tt = std::fmod(t, T / 2);
            v = 0.6f * tone(140 - 40 * (tt / (T / 2)), phase) * envelope(tt, T / 2, 0.002f, 0.05f);
        } else if (r == "thump" || r == "thud") {
            const float f = r == "thump" ? 90.0f : 120.0f;
            v = 0.9f * tone(f * (1.5f - 0.7f * k), phase) * envelope(t, T, 0.002f, T * 0.25f) +
                0.3f * noiseLp(900) * envelope(t, T, 0.001f, 0.02f);
        } else if (r == "coin") {
            const float f = t < 0.08f ? 988 : 1319;
            v = 0.45f * (tone(f, phase) + 0.3f * tone(2 * f, phase2)) *
                (t < 0.08f ? envelope(t, 0.08f, 0.002f, 0.12f)
                           : envelope(t - 0.08f, T - 0.08f, 0.002f, 0.12f));
        } else if (r == "fail") { // three falling notes
            const float step = T / 3;
            const int idx = std::min(2, static_cast<int>(t / step));
            const float f = midi(static_cast<float>(67 - idx * 3 - (idx == 2 ? 2 : 0)));
            v = 0.45f * (tone(f, phase) + 0.25f * tone(f * 2, phase2)) *
                envelope(t - idx * step, step, 0.01f, step * 0.5f);
        } else if (r == "boom") {
            v = 0.9f * (0.7f * noiseLp(400 + 600 * (1 - k)) * 2.5f + 0.5f * tone(60 * (1.6f - k), phase)) *
                envelope(t, T, 0.003f, T * 0.3f);
        } else if (r == "zap") {
            v = 0.45f * (tone(1200 - 900 * k, phase) > 0 ? 1.0f : -1.0f) * 0.5f *
                    envelope(t, T, 0.002f, T * 0.4f) +
                0.2f * noiseLp(5000) * envelope(t, T, 0.001f, 0.03f);
        } else if (r == "shimmer") {
            v = 0.3f * (tone(880 + 880 * k, phase) + tone(1320 + 600 * k, phase2)) *
                envelope(t, T, 0.05f, T * 0.5f);
        } else if (r == "chime") {
            v = 0.4f * (tone(1568, phase) + 0.5f * tone(2349, phase2)) * envelope(t, T, 0.002f, T * 0.35f);
        } else if (r == "fireball") {
            v = 0.7f * noiseLp(300 + 2500 * k) * 2.0f * envelope(t, T, T * 0.3f, T * 0.35f) +
                0.3f * tone(80 + 60 * k, phase) * envelope(t, T, 0.05f, T * 0.4f);
        } else if (r == "hum") { // shield
            v = 0.35f * (tone(220, phase) + 0.5f * tone(331, phase2)) *
                (0.75f + 0.25f * std::sin(kTwoPi * 6 * t)) * envelope(t, T, 0.05f, T * 0.6f);
        } else if (r == "heal") {
            v = 0.35f * (tone(523 * (1 + k), phase) + 0.4f * tone(784 * (1 + k), phase2)) *
                envelope(t, T, 0.03f, T * 0.5f);
        } else if (r == "crack") { // ice
            v = 0.6f * noiseLp(6000) * envelope(std::fmod(t, 0.07f), 0.07f, 0.001f, 0.015f) * (1 - k) +
                0.25f * tone(2200, phase) * envelope(t, T, 0.005f, T * 0.3f);
        } else if (r == "poof") {
            v = 0.6f * noiseLp(1500 * (1 - k) + 200) * 2.0f * envelope(t, T, 0.01f, T * 0.3f) +
                0.3f * tone(400 * (1 - 0.6f * k), phase) * envelope(t, T, 0.005f, T * 0.3f);
        } else if (r == "clang") {
            v = 0.4f * (tone(660, phase) + 0.7f * tone(1030, phase2)) * envelope(t, T, 0.001f, T * 0.3f) +
                0.2f * noiseLp(4000) * envelope(t, T, 0.001f, 0.02f);
        } else if (r == "bounce") { // a swap that comes back: a soft, low double knock falling in pitch
            const float tt = t < T / 2 ? t : t - T / 2;
            const float f = (t < T / 2 ? 330.0f : 262.0f) * (1 - 0.25f * tt / (T / 2));
            v = (tone(f, phase) + 0.2f * tone(2 * f, phase2)) * envelope(tt, T / 2, 0.004f, T * 0.12f);
        } else if (r == "note") { // combo notes rise with their number
            const float step = look.num("step", 0);
            const float f = midi(72 + step * 2);
            v = 0.4f * (tone(f, phase) + 0.35f * tone(1.5f * f, phase2)) * envelope(t, T, 0.003f, T * 0.35f);
        } else {
            error = "unknown sound recipe '" + r + "'";
            return false;
        }
        out[static_cast<size_t>(i)] = std::max(-1.0f, std::min(1.0f, v));
    }
    // Every effect peaks at one level (a soft one at its own "level"), under the music's headroom for
    // several at once: the mix sums them, and none should drown the others or the music.
    normalizePeak(out, std::min(kEffectPeak, look.num("level", kEffectPeak)));
    return true;
}

std::vector<uint8_t> encodeWav(const std::vector<float>& samples) {
    std::vector<uint8_t> o;
    // Shifting the bytes out one by one gives little-endian output on any host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            o.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        o.push_back(static_cast<uint8_t>(v));
        o.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. For 100 samples, data is 200, this field 236 and the file 244
    // bytes.
    u32(36 + data);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample; these must change
    // together if the format stops being 16-bit mono.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (float s : samples) {
        // Clamping before scaling keeps the value within 16 bits; -1 maps to -32767, so both signs
        // scale alike.
        const int v = static_cast<int>(std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f));
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return o;
}

// Returns the first match in PATH order, or an empty string when no directory has one.
std::string findLame() {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        // Shells read an empty PATH entry as the current directory; here it is skipped.
        if (dir.empty())
            continue;
        const std::string candidate = dir + "/lame";
        struct stat st;
        // The regular-file test matters because a directory named lame can also pass the X_OK
        // check.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool encodeMp3(const std::string& lame, const std::string& wavPath, const std::string& mp3Path,
               std::string& error) {
    // Fixed arguments: constant 64 kbit/s mono, no replay-gain analysis; the file names come from the
    // manifest after the generator has checked that they stay inside the output folder.
    std::vector<std::string> args = {lame, "--quiet", "--noreplaygain", "-m",   "m", "-b", "64",
                                     "-q", "2",       wavPath,          mp3Path};
    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must not change or go away before execv.
    // No shell is involved, so spaces in file names need no quoting.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        error = "cannot start lame: " + std::string(std::strerror(errno));
        return false;
    }
    if (pid == 0) {
        execv(lame.c_str(), argv.data());
        // Reached only if execv fails. _exit avoids running the parent's exit handlers and
        // flushing its copied stdio buffers; the parent then reports status 127.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR just waits again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "waiting for lame failed: " + std::string(std::strerror(errno));
            return false;
        }
    }
    // A child killed by a signal has no exit code and is reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "lame failed on " + wavPath + " (status " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    return true;
}

} // namespace assetgen
