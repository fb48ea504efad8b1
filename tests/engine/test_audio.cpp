// Audio: the facade's journal strings, missing files, end and lazy restart, the SDL2_mixer backend on a
// dummy device and on no device at all, and the limiter after the mix. Run only these with:
// engine_tests --gtest_filter='Audio*:Mixer*:PeakLimiter*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/JournalAudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/fresh_engine.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a 16-bit mono PCM WAV of `samples` samples of a quiet square wave.
void writeWav(const fs::path& path, uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the bytes in the order the machine holds them. WAV fields are
    // little-endian, so this needs a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = 22050;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then 2 a sample. 4410 samples give 36 + 8820 = 8856.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields are the bytes per
    // sample frame and the bits per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The sign flips every 50 samples, so a full wave takes 100 samples, about 220 Hz at this
        // rate. The cast keeps the bit pattern of -1000, which a reader sees as a signed sample
        // again.
        u16(static_cast<uint16_t>((i / 50) % 2 ? 1000 : -1000));
    }
}

// A temporary asset root with two playable sounds and one file that is not a sound; the log is captured.
class AudioTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        ASSERT_TRUE(m_dir.ok());
        m_root = m_dir.path();
        fs::create_directories(m_root / "sounds");
        writeWav(m_root / "sounds" / "hit.wav", 4410);
        writeWav(m_root / "sounds" / "theme.wav", 22050);
        std::ofstream(m_root / "sounds" / "broken.wav") << "this is not a sound";
        FileUtils::getInstance().setAssetRoots({m_root.string()});
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        m_hadDriver = driver != nullptr;
        m_driver = driver ? driver : "";
        m_listener = addLogListener([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        removeLogListener(m_listener);
        FreshEngineTest::TearDown();
        if (m_hadDriver) {
            setenv("SDL_AUDIODRIVER", m_driver.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

    // Installs a fresh journal and returns it.
    JournalAudioBackend& useJournal() {
        auto journal = std::make_unique<JournalAudioBackend>();
        // Taken before the move: the object stays at its address when ownership passes to the
        // facade. The reference is good until the next setBackend().
        JournalAudioBackend& ref = *journal;
        SimpleAudio::getInstance().setBackend(std::move(journal));
        SimpleAudio::getInstance().takeJournal();
        return ref;
    }

    // Installs a mixer backend on the named SDL audio driver and returns it.
    MixerAudioBackend& useMixer(const char* driver) {
        // The driver has to be named before the device is opened, and the backend does that at the
        // first call that needs it.
        setenv("SDL_AUDIODRIVER", driver, 1);
        auto mixer = std::make_unique<MixerAudioBackend>();
        MixerAudioBackend& ref = *mixer;
        SimpleAudio::getInstance().setBackend(std::move(mixer));
        return ref;
    }

    size_t logLinesContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : m_log) {
            // A line counts once however often the text occurs in it.
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    engine_test::TempDir m_dir{"audio"}; ///< removed with the fixture
    fs::path m_root;                     ///< temporary asset root, in m_dir
    std::vector<std::string> m_log;      ///< log lines written during the test
    int m_listener = 0;                  ///< log listener id
    bool m_hadDriver = false;            ///< SDL_AUDIODRIVER was set before the test
    std::string m_driver;                ///< its value, restored afterwards
};

using AudioJournalTest = AudioTest;
using MixerTest = AudioTest;

TEST_F(AudioJournalTest, RecordsEachCallAsItsExactString) {
    useJournal();
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.playBackgroundMusic("sounds/theme.wav", true);
    // Leaving out the second argument plays the track once, as the matching "once" entry below
    // shows.
    audio.playBackgroundMusic("sounds/theme.wav");
    audio.playEffect("sounds/hit.wav");
    audio.playEffect("sounds/hit.wav", false);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    audio.end();
    // Neither preloads nor per-effect controls nor volumes are part of the journal.
    audio.preloadEffect("sounds/hit.wav");
    // These calls come before the take, so a stray entry from one of them would show up after
    // "end".
    audio.preloadBackgroundMusic("sounds/theme.wav");
    audio.stopAllEffects();
    audio.setEffectsVolume(0.5f);

    const std::vector<std::string> expected = {"music sounds/theme.wav loop",
                                               "music sounds/theme.wav once",
                                               "effect sounds/hit.wav",
                                               "effect sounds/hit.wav",
                                               "pause-music",
                                               "resume-music",
                                               "stop-music",
                                               "end"};
    EXPECT_EQ(audio.takeJournal(), expected);
    EXPECT_TRUE(audio.takeJournal().empty()) << "a take clears the journal";
}

TEST_F(AudioJournalTest, MissingFileIsRecordedAndLoggedOncePerName) {
    useJournal();
    SimpleAudio& audio = SimpleAudio::getInstance();
    // Six requests for one missing name: the three plays are recorded, the three preloads are not,
    // and the log gets a single line.
    for (int i = 0; i < 3; ++i) {
        audio.playEffect("sounds/nothere.mp3");
        audio.preloadEffect("sounds/nothere.mp3");
    }
    audio.playBackgroundMusic("sounds/alsomissing.mp3", true);
    audio.playEffect("../outside.wav"); // leaves the asset root: refused like a missing file
    audio.playEffect("sounds/hit.wav");

    const std::vector<std::string> expected = {
        "effect sounds/nothere.mp3",         "effect sounds/nothere.mp3", "effect sounds/nothere.mp3",
        "music sounds/alsomissing.mp3 loop", "effect ../outside.wav",     "effect sounds/hit.wav"};
    // The journal holds what was asked for, not what could be played, so missing and refused files
    // appear in it like the present one.
    EXPECT_EQ(audio.takeJournal(), expected);
    EXPECT_EQ(logLinesContaining("sounds/nothere.mp3"), 1u);
    EXPECT_EQ(logLinesContaining("sounds/alsomissing.mp3"), 1u);
    EXPECT_EQ(logLinesContaining("outside.wav"), 1u);
    EXPECT_EQ(logLinesContaining("sounds/hit.wav"), 0u) << "a present file is not reported";
}

TEST_F(AudioJournalTest, MusicStateFollowsPlayPauseResumeStopAndEnd) {
    JournalAudioBackend& journal = useJournal();
    SimpleAudio& audio = SimpleAudio::getInstance();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic(); // nothing to pause
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume without a track plays nothing";
    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Called while the track is paused, to show that a new play does not inherit the pause.
    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "playing again starts over, unpaused";
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("sounds/theme.wav", true);
    // A looping effect stays active until something stops it, so the count below does not depend
    // on its length. The id 0 is kept for a play that failed.
    const unsigned loop = audio.playEffect("sounds/hit.wav", true);
    EXPECT_NE(loop, 0u);
    EXPECT_EQ(journal.activeEffectCount(), 1u);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(journal.activeEffectCount(), 0u) << "end stops the effects too";
}

TEST_F(AudioJournalTest, CallsAfterEndWorkAgain) {
    useJournal();
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.playBackgroundMusic("sounds/theme.wav", true);
    audio.end();
    // Harmless, but still recorded, hence two "end" entries in a row.
    audio.end(); // a second end is harmless
    // No call is needed to start the audio up again after end().
    audio.playBackgroundMusic("sounds/theme.wav", true);
    audio.playEffect("sounds/hit.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    const std::vector<std::string> expected = {"music sounds/theme.wav loop", "end", "end",
                                               "music sounds/theme.wav loop", "effect sounds/hit.wav"};
    EXPECT_EQ(audio.takeJournal(), expected);
}

TEST_F(AudioJournalTest, VolumesAreClampedAndCarriedToANewBackend) {
    SimpleAudio& audio = SimpleAudio::getInstance();
    struct Case {
        float in;  ///< volume asked for
        float out; ///< volume kept
    };
    // The last case matters because NaN fails each ordered comparison: a plain clamp would pass it
    // through, while here it has to become 0.
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        // Installed after the volumes are set, so this backend can know them only if the facade
        // hands its stored values over.
        JournalAudioBackend& journal = useJournal();
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.out);
        EXPECT_EQ(journal.musicVolume(), c.out);
        EXPECT_EQ(journal.effectsVolume(), c.out);
    }
}

TEST_F(AudioJournalTest, NullBackendMakesEveryCallSilent) {
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.setBackend(nullptr);
    audio.playBackgroundMusic("sounds/theme.wav", true);
    // 0 is also what a failed play returns, so a caller needs no special case for a facade without
    // a backend.
    EXPECT_EQ(audio.playEffect("sounds/hit.wav"), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.end();
    // With no backend nothing is recorded, not even the "end".
    EXPECT_TRUE(audio.takeJournal().empty());
}

TEST_F(MixerTest, PlaysEffectsAndMusicOnADeviceAndRestartsAfterEnd) {
    // SDL's dummy driver takes sound without any hardware, so the real mixer path can run on a
    // machine that has no sound card.
    MixerAudioBackend& mixer = useMixer("dummy");
    SimpleAudio& audio = SimpleAudio::getInstance();
    EXPECT_FALSE(mixer.isDeviceOpen()) << "the device opens only when needed";

    for (int i = 0; i < 5; ++i) {
        audio.preloadEffect("sounds/hit.wav");
    }
    ASSERT_TRUE(mixer.isDeviceOpen());
    EXPECT_EQ(mixer.cachedEffectCount(), 1u) << "repeated preloads decode once";

    // Looped because the sound lasts just 0.2 s: a single play could end by itself before the
    // checks below.
    const unsigned first = audio.playEffect("sounds/hit.wav", true);
    const unsigned second = audio.playEffect("sounds/hit.wav", true);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // An id stands for one play, not for the file.
    EXPECT_NE(first, second);
    EXPECT_TRUE(mixer.isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(mixer.isEffectPlaying(first));
    EXPECT_TRUE(mixer.isEffectPlaying(second)) << "stopping one play leaves the others";
    // A new play may reuse the stopped play's channel; the old id must not reach it.
    const unsigned third = audio.playEffect("sounds/hit.wav", true);
    // An id that has been stopped stays dead. If it were merely a channel number, this would
    // silence the third play.
    audio.stopEffect(first);
    EXPECT_TRUE(mixer.isEffectPlaying(third));

    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    // Rewinding must leave the music playing, as the next check shows.
    audio.rewindBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.end();
    EXPECT_FALSE(mixer.isDeviceOpen());
    EXPECT_EQ(mixer.cachedEffectCount(), 0u) << "end frees the decoded sounds";
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // This play was never stopped by its id; closing the device ended it, and asking about it
    // afterwards is still allowed.
    EXPECT_FALSE(mixer.isEffectPlaying(second));

    audio.playBackgroundMusic("sounds/theme.wav", true);
    // The sound has to be decoded again here, since end() emptied the cache.
    const unsigned again = audio.playEffect("sounds/hit.wav", true);
    EXPECT_TRUE(mixer.isDeviceOpen()) << "the first call after end opens the device again";
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(mixer.isEffectPlaying(again));
    audio.unloadEffect("sounds/hit.wav");
    EXPECT_FALSE(mixer.isEffectPlaying(again)) << "unloading a sound stops its plays";
    EXPECT_EQ(mixer.cachedEffectCount(), 0u);
}

TEST_F(MixerTest, MissingAndUndecodableFilesAreLoggedOnceAndSilent) {
    MixerAudioBackend& mixer = useMixer("dummy");
    SimpleAudio& audio = SimpleAudio::getInstance();
    // The broken file is asked for as an effect and as music, six times in all, and still gets one
    // log line: the report is kept by name, not by the kind of use.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("sounds/broken.wav"), 0u);
        EXPECT_EQ(audio.playEffect("sounds/nothere.wav"), 0u);
        audio.playBackgroundMusic("sounds/broken.wav", true);
    }
    EXPECT_EQ(logLinesContaining("sounds/broken.wav"), 1u);
    EXPECT_EQ(logLinesContaining("sounds/nothere.wav"), 1u);
    // A failed decode leaves no entry behind.
    EXPECT_EQ(mixer.cachedEffectCount(), 0u);
    EXPECT_NE(audio.playEffect("sounds/hit.wav"), 0u) << "other sounds still play";
}

TEST_F(MixerTest, WithoutADeviceEveryCallIsSilentAndTheFailureLoggedOnce) {
    // SDL has no driver of this name, so opening the device fails even on a machine with working
    // sound.
    MixerAudioBackend& mixer = useMixer("no-such-audio-driver");
    SimpleAudio& audio = SimpleAudio::getInstance();
    // The first call that needs the device, and so the one that finds out it cannot be opened.
    audio.preloadEffect("sounds/hit.wav");
    EXPECT_TRUE(mixer.hasDeviceFailed());
    EXPECT_EQ(audio.playEffect("sounds/hit.wav"), 0u);
    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the logical music state is kept without sound";
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.rewindBackgroundMusic();
    // An id that no play returned. This and the calls around it must get by without a device.
    audio.stopEffect(12345);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("sounds/hit.wav");
    audio.end();
    audio.playEffect("sounds/hit.wav"); // after end the device is tried again, still without a new log line
    audio.end();
    // Two attempts to open the device were made, before and after end(), but the failure is
    // reported once.
    EXPECT_EQ(logLinesContaining("no audio device"), 1u);
    EXPECT_FALSE(mixer.isDeviceOpen());
}

TEST_F(MixerTest, DecodesMp3) {
    // An MP3 made from the test's WAV by the encoder the asset build uses; without the encoder there is no
    // MP3.
    if (std::system("command -v lame >/dev/null 2>&1") != 0) {
        // Returns from the test at once and marks it as skipped, so a machine without the encoder
        // shows no failure.
        GTEST_SKIP() << "no lame to make an MP3";
    }
    const std::string wav = (m_root / "sounds" / "theme.wav").string();
    const std::string mp3 = (m_root / "sounds" / "theme.mp3").string();
    // An ASSERT, because the rest of the test makes no sense without the file. The quotes keep
    // each path a single argument for the shell.
    ASSERT_EQ(std::system(("lame --quiet '" + wav + "' '" + mp3 + "'").c_str()), 0);
    MixerAudioBackend& mixer = useMixer("dummy");
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.preloadEffect("sounds/theme.mp3");
    EXPECT_TRUE(mixer.isEffectCached("sounds/theme.mp3"));
    // The same file is used first as a decoded effect and then as music, so both ways of loading
    // an MP3 are tried.
    audio.playBackgroundMusic("sounds/theme.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(logLinesContaining("cannot decode"), 0u);
    // The search respects case, so a line that merely names "theme.mp3" does not count; a message
    // about the MP3 format would.
    EXPECT_EQ(logLinesContaining("MP3"), 0u);
}

// ---- The limiter after the mix ----

constexpr int kRate = 44100;
constexpr float kFull = 32768.0f;

// Interleaved stereo frames of a sine at `level` of full scale on the left and `rightLevel` on the right.
std::vector<int16_t> stereoSine(size_t frames, float level, float rightLevel, float hz = 441.0f) {
    std::vector<int16_t> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const float v = std::sin(2.0f * 3.14159265f * hz * static_cast<float>(f) / kRate);
        out[2 * f] = static_cast<int16_t>(std::lround(v * level * (kFull - 1)));
        out[2 * f + 1] = static_cast<int16_t>(std::lround(v * rightLevel * (kFull - 1)));
    }
    return out;
}

// Runs the limiter over `in` in buffers of the mixer's size, as the device asks for them, and returns the
// output lined up with the input (the limiter's delay taken off).
std::vector<int16_t> limited(PeakLimiter& limiter, std::vector<int16_t> in) {
    in.resize(in.size() + 2 * PeakLimiter::kDelayFrames, 0);
    for (size_t at = 0; at < in.size(); at += 2048) {
        limiter.process(in.data() + at, std::min<size_t>(1024, (in.size() - at) / 2), 2);
    }
    return std::vector<int16_t>(in.begin() + 2 * PeakLimiter::kDelayFrames, in.end());
}

// The longest run of equal consecutive samples of one channel above half scale: a flattened (clipped) top.
size_t longestFlatTop(const std::vector<int16_t>& samples, int channel) {
    size_t longest = 0, run = 1;
    for (size_t i = static_cast<size_t>(channel) + 2; i < samples.size(); i += 2) {
        const bool high = std::abs(samples[i]) > kFull / 2;
        run = high && samples[i] == samples[i - 2] ? run + 1 : 1;
        longest = std::max(longest, high ? run : size_t{0});
    }
    return longest;
}

TEST(PeakLimiter, ALoudMixStaysUnderTheCeilingWithoutFlatTopsAndAQuietOneGetsTheMakeupGain) {
    const PeakLimiter::Settings settings;
    struct Case {
        const char* what;
        float level; ///< of the mixed input, before the makeup gain
        bool limited;
    } const cases[] = {
        {"three loud sounds at once, summed to full scale", 1.0f, true},
        {"a mix that the makeup alone would push over", 0.7f, true},
        {"a quiet mix", 0.3f, false},
    };
    for (const Case& c : cases) {
        PeakLimiter limiter(settings);
        const std::vector<int16_t> in = stereoSine(kRate / 2, c.level, c.level);
        const std::vector<int16_t> out = limited(limiter, in);
        int peak = 0;
        for (int16_t v : out) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_LE(peak, static_cast<int>(settings.ceiling * kFull) + 1) << c.what;
        EXPECT_LT(peak, 32767) << c.what << ": no sample at full scale";
        // Where the gain glides under a peak a few samples may round to one value; a top cut by clipping
        // stays flat for tens of samples.
        EXPECT_LE(longestFlatTop(out, 0), 4u) << c.what << ": the peaks keep their round shape";
        if (!c.limited) {
            for (size_t i = 0; i < in.size(); ++i) {
                ASSERT_EQ(out[i], static_cast<int16_t>(std::lround(in[i] * settings.makeup))) << c.what;
            }
        }
    }
}

TEST(PeakLimiter, BothChannelsShareOneGainThatRecoversAfterAPeak) {
    PeakLimiter limiter;
    const std::vector<int16_t> in = stereoSine(4096, 1.0f, 0.1f);
    const std::vector<int16_t> out = limited(limiter, in);
    for (size_t f = 0; f < 4096; ++f) {
        if (std::abs(in[2 * f]) > 16000) {
            // The quiet right channel is turned down with the loud left one: the picture does not move.
            EXPECT_NEAR(static_cast<float>(out[2 * f + 1]) / in[2 * f + 1],
                        static_cast<float>(out[2 * f]) / in[2 * f], 0.05f)
                << "frame " << f;
        }
    }
    EXPECT_LT(limiter.currentGain(), 1.0f);
    limited(limiter, stereoSine(kRate / 2, 0.2f, 0.2f));
    EXPECT_NEAR(limiter.currentGain(), PeakLimiter::Settings().makeup, 0.02f) << "back to the makeup gain";
}

TEST(PeakLimiter, AFadeOutRampsToSilenceAndStaysSilent) {
    PeakLimiter limiter;
    std::vector<int16_t> buffer = stereoSine(1024, 0.3f, 0.3f);
    limiter.process(buffer.data(), 1024, 2);
    limiter.startFadeOut(441);
    EXPECT_FALSE(limiter.isFadedOut()) << "the fade begins with the next buffer";
    buffer = stereoSine(1024, 0.3f, 0.3f);
    limiter.process(buffer.data(), 1024, 2);
    // The loudest sample of each tenth of the fade is no louder than the one before: a ramp, not a cut.
    int previous = 32768;
    for (size_t part = 0; part < 10; ++part) {
        int loudest = 0;
        for (size_t i = 2 * 44 * part; i < 2 * 44 * (part + 1); ++i) {
            loudest = std::max(loudest, std::abs(static_cast<int>(buffer[i])));
        }
        EXPECT_LE(loudest, previous) << "part " << part;
        previous = loudest;
    }
    EXPECT_TRUE(std::all_of(buffer.begin() + 2 * 441, buffer.end(), [](int16_t v) { return v == 0; }));
    EXPECT_TRUE(limiter.isFadedOut());
    buffer = stereoSine(1024, 0.9f, 0.9f);
    limiter.process(buffer.data(), 1024, 2);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(limiter.silentBuffers(), 1);
}

} // namespace
