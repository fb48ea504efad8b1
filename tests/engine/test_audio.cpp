// Audio: the facade's journal strings, missing files, end and lazy restart, and the SDL2_mixer backend on a
// dummy device and on no device at all. Run only these with: engine_tests --gtest_filter='Audio*:Mixer*'
#include <gtest/gtest.h>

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
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/fresh_engine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a 16-bit mono PCM WAV of `samples` samples of a quiet square wave.
void writeWav(const fs::path& path, uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = 22050;
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<uint16_t>((i / 50) % 2 ? 1000 : -1000));
    }
}

// A temporary asset root with two playable sounds and one file that is not a sound; the log is captured.
class AudioTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        char pattern[] = "/tmp/gemwall-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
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
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Installs a fresh journal and returns it.
    JournalAudioBackend& useJournal() {
        auto journal = std::make_unique<JournalAudioBackend>();
        JournalAudioBackend& ref = *journal;
        SimpleAudio::getInstance().setBackend(std::move(journal));
        SimpleAudio::getInstance().takeJournal();
        return ref;
    }

    // Installs a mixer backend on the named SDL audio driver and returns it.
    MixerAudioBackend& useMixer(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        auto mixer = std::make_unique<MixerAudioBackend>();
        MixerAudioBackend& ref = *mixer;
        SimpleAudio::getInstance().setBackend(std::move(mixer));
        return ref;
    }

    size_t logLinesContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : m_log) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    fs::path m_root;                ///< temporary asset root
    std::vector<std::string> m_log; ///< log lines written during the test
    int m_listener = 0;             ///< log listener id
    bool m_hadDriver = false;       ///< SDL_AUDIODRIVER was set before the test
    std::string m_driver;           ///< its value, restored afterwards
};

using AudioJournalTest = AudioTest;
using MixerTest = AudioTest;

TEST_F(AudioJournalTest, RecordsEachCallAsItsExactString) {
    useJournal();
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.playBackgroundMusic("sounds/theme.wav", true);
    audio.playBackgroundMusic("sounds/theme.wav");
    audio.playEffect("sounds/hit.wav");
    audio.playEffect("sounds/hit.wav", false);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    audio.end();
    // Neither preloads nor per-effect controls nor volumes are part of the journal.
    audio.preloadEffect("sounds/hit.wav");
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
    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "playing again starts over, unpaused";
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("sounds/theme.wav", true);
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
    audio.end(); // a second end is harmless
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
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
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
    EXPECT_EQ(audio.playEffect("sounds/hit.wav"), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.end();
    EXPECT_TRUE(audio.takeJournal().empty());
}

TEST_F(MixerTest, PlaysEffectsAndMusicOnADeviceAndRestartsAfterEnd) {
    MixerAudioBackend& mixer = useMixer("dummy");
    SimpleAudio& audio = SimpleAudio::getInstance();
    EXPECT_FALSE(mixer.isDeviceOpen()) << "the device opens only when needed";

    for (int i = 0; i < 5; ++i) {
        audio.preloadEffect("sounds/hit.wav");
    }
    ASSERT_TRUE(mixer.isDeviceOpen());
    EXPECT_EQ(mixer.cachedEffectCount(), 1u) << "repeated preloads decode once";

    const unsigned first = audio.playEffect("sounds/hit.wav", true);
    const unsigned second = audio.playEffect("sounds/hit.wav", true);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(mixer.isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(mixer.isEffectPlaying(first));
    EXPECT_TRUE(mixer.isEffectPlaying(second)) << "stopping one play leaves the others";
    // A new play may reuse the stopped play's channel; the old id must not reach it.
    const unsigned third = audio.playEffect("sounds/hit.wav", true);
    audio.stopEffect(first);
    EXPECT_TRUE(mixer.isEffectPlaying(third));

    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.rewindBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.end();
    EXPECT_FALSE(mixer.isDeviceOpen());
    EXPECT_EQ(mixer.cachedEffectCount(), 0u) << "end frees the decoded sounds";
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(mixer.isEffectPlaying(second));

    audio.playBackgroundMusic("sounds/theme.wav", true);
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
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("sounds/broken.wav"), 0u);
        EXPECT_EQ(audio.playEffect("sounds/nothere.wav"), 0u);
        audio.playBackgroundMusic("sounds/broken.wav", true);
    }
    EXPECT_EQ(logLinesContaining("sounds/broken.wav"), 1u);
    EXPECT_EQ(logLinesContaining("sounds/nothere.wav"), 1u);
    EXPECT_EQ(mixer.cachedEffectCount(), 0u);
    EXPECT_NE(audio.playEffect("sounds/hit.wav"), 0u) << "other sounds still play";
}

TEST_F(MixerTest, WithoutADeviceEveryCallIsSilentAndTheFailureLoggedOnce) {
    MixerAudioBackend& mixer = useMixer("no-such-audio-driver");
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.preloadEffect("sounds/hit.wav");
    EXPECT_TRUE(mixer.hasDeviceFailed());
    EXPECT_EQ(audio.playEffect("sounds/hit.wav"), 0u);
    audio.playBackgroundMusic("sounds/theme.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the logical music state is kept without sound";
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.rewindBackgroundMusic();
    audio.stopEffect(12345);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("sounds/hit.wav");
    audio.end();
    audio.playEffect("sounds/hit.wav"); // after end the device is tried again, still without a new log line
    audio.end();
    EXPECT_EQ(logLinesContaining("no audio device"), 1u);
    EXPECT_FALSE(mixer.isDeviceOpen());
}

TEST_F(MixerTest, DecodesMp3) {
    // An MP3 made from the test's WAV by the encoder the asset build uses; without the encoder there is no
    // MP3.
    if (std::system("command -v lame >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no lame to make an MP3";
    }
    const std::string wav = (m_root / "sounds" / "theme.wav").string();
    const std::string mp3 = (m_root / "sounds" / "theme.mp3").string();
    ASSERT_EQ(std::system(("lame --quiet '" + wav + "' '" + mp3 + "'").c_str()), 0);
    MixerAudioBackend& mixer = useMixer("dummy");
    SimpleAudio& audio = SimpleAudio::getInstance();
    audio.preloadEffect("sounds/theme.mp3");
    EXPECT_TRUE(mixer.isEffectCached("sounds/theme.mp3"));
    audio.playBackgroundMusic("sounds/theme.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(logLinesContaining("cannot decode"), 0u);
    EXPECT_EQ(logLinesContaining("MP3"), 0u);
}

} // namespace
