// The game's host calls (AAABridge: method, signature and arguments of each) and the advertising identifiers
// (getID: the settings' values come back, out-of-range indexes give "", the binary holds no plain
// identifier). Run only these with: game_tests --gtest_filter='AAABridge*:GameId*'
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "shell/AAABridge.h"
#include "shell/GameId.h"

namespace {

// The identifiers as the settings file holds them: the text of each GAME_ID("...") line, in order.
std::vector<std::string> settingsIds() {
    // The file is read from the source tree while the test runs, so that tree has to be present
    // then.
    const std::filesystem::path dir = std::filesystem::path(GEMWALL_SOURCE_ROOT) / "Classes" / "shell";
    const std::filesystem::path local = dir / "HostIds.local.def";
    // A local file replaces the default one completely; the two lists are not merged.
    std::ifstream in(std::filesystem::exists(local) ? local : dir / "HostIds.def");
    std::vector<std::string> ids;
    std::string line;
    const std::string open = "GAME_ID(\"";
    while (std::getline(in, line)) {
        const size_t at = line.find(open);
        // Only lines that begin with the opening text count. This also skips lines without it,
        // where find gives npos, and indented or commented-out entries.
        if (at != 0) {
            continue;
        }
        const size_t start = at + open.size();
        // For GAME_ID("abc") the opening text is 9 characters long, so start is 9, end is 12, and
        // the 3 characters between them are abc.
        const size_t end = line.find("\")", start);
        if (end != std::string::npos) {
            ids.push_back(line.substr(start, end - start));
        }
    }
    // An unreadable file gives an empty list rather than an error, so a caller that needs
    // identifiers has to check for that.
    return ids;
}

TEST(AAABridge, EachFunctionCallsItsHostMethodWithItsSignatureAndArgument) {
    auto owned = std::make_unique<engine::JournalHost>();
    // Taken before the move, because the bridge owns the journal afterwards. The pointer is good
    // only while this backend stays installed.
    engine::JournalHost* journal = owned.get();
    engine::HostBridge::getInstance().setBackend(std::move(owned));

    struct Case {
        // std::function lets plain bridge functions and the lambdas that supply an argument share
        // one table.
        std::function<void()> call; ///< the bridge function
        const char* method;         ///< host method it must reach
        const char* signature;      ///< JNI signature it must use
        int intArg;                 ///< expected int argument
        const char* textArg;        ///< expected text argument
    };
    const char* kNone = "";
    // The int is passed on unchanged, -1 as well as 5, and a null text must arrive as an empty
    // string. Functions without an argument leave 0 and empty text in the journal.
    const Case cases[] = {
        {AAABridge::startBanner, "CPP_startBanner", "()V", 0, kNone},
        {AAABridge::showBanner, "CPP_showBanner", "()V", 0, kNone},
        {AAABridge::hideBanner, "CPP_hideBanner", "()V", 0, kNone},
        {AAABridge::showOfferWall, "CPP_showOfferWall", "()V", 0, kNone},
        {AAABridge::showMore, "CPP_showMore", "()V", 0, kNone},
        {AAABridge::showInterstitial, "CPP_showInterstitial", "()V", 0, kNone},
        {AAABridge::exit, "CPP_exit", "()V", 0, kNone},
        {AAABridge::gotoMarket, "CPP_gotoMarket", "()V", 0, kNone},
        {AAABridge::openUrl, "CPP_openUrl", "()V", 0, kNone},
        {[] { AAABridge::resetBannerPosition(5); }, "CPP_resetBannerPosition", "(I)V", 5, kNone},
        {[] { AAABridge::resetBannerPosition(-1); }, "CPP_resetBannerPosition", "(I)V", -1, kNone},
        {[] { AAABridge::showMoreGames("more games"); }, "CPP_showMoreGames", "(Ljava/lang/String;)V", 0,
         "more games"},
        {[] { AAABridge::showMoreGames(nullptr); }, "CPP_showMoreGames", "(Ljava/lang/String;)V", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        c.call();
        // Taking the calls also clears them, so each round sees just its own call and the count of
        // 1 holds for every case.
        const auto calls = journal->takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, "com/quornlab/zandrik/TopActivity");
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].signature, c.signature);
        EXPECT_EQ(calls[0].intArg, c.intArg);
        EXPECT_EQ(calls[0].textArg, c.textArg);
    }
    // Leaves a fresh journal for later tests. The journal pointer must not be used from here on,
    // since its backend has been replaced.
    engine::HostBridge::getInstance().setBackend(std::make_unique<engine::JournalHost>());
}

TEST(AAABridge, AHostWithoutTheMethodIsSkippedQuietly) {
    auto owned = std::make_unique<engine::JournalHost>();
    engine::JournalHost* journal = owned.get();
    // Done before the journal is handed over, so the bridge never sees this host with the method.
    journal->removeMethod("CPP_showOfferWall");
    engine::HostBridge::getInstance().setBackend(std::move(owned));
    AAABridge::showOfferWall();
    AAABridge::hideBanner();
    // Only the second call is recorded: the missing method leaves no entry and does not keep the
    // next call from getting through.
    EXPECT_EQ(journal->takeEntries(), std::vector<std::string>{"CPP_hideBanner"});
    // Comes after the last use of journal, because dropping the backend ends its life. The exit
    // call that follows has nothing to check; it only has to return.
    engine::HostBridge::getInstance().setBackend(nullptr);
    AAABridge::exit(); // no host at all
    engine::HostBridge::getInstance().setBackend(std::make_unique<engine::JournalHost>());
}

TEST(GameId, ReturnsTheIdentifiersOfTheSettingsFileInOrder) {
    const std::vector<std::string> expected = settingsIds();
    // Without this, a file that could not be read would compare zero identifiers with zero and
    // pass.
    ASSERT_FALSE(expected.empty()) << "the settings file lists no identifier";
    // Equal counts keep expected[i] within range in the loop.
    ASSERT_EQ(getIDCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < getIDCount(); ++i) {
        EXPECT_EQ(getID(i), expected[static_cast<size_t>(i)]) << "index " << i;
    }
}

TEST(GameId, IndexesOutOfRangeGiveAnEmptyString) {
    // getIDCount() is the first index past the end; the two int limits catch a range check that
    // overflows or tests one side only.
    for (int index : {-1, getIDCount(), getIDCount() + 1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(getID(index), "") << "index " << index;
    }
}

TEST(GameId, TheBinaryHoldsNoIdentifierInPlainText) {
    // Linux gives the running program through this path. Opening at the end makes tellg return the
    // file size, which sets the buffer's length.
    std::ifstream self("/proc/self/exe", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(self.good());
    std::string image(static_cast<size_t>(self.tellg()), '\0');
    self.seekg(0);
    self.read(&image[0], static_cast<std::streamsize>(image.size()));
    // A read that stops short sets the stream's fail state, so this proves the whole program was
    // loaded before the search.
    ASSERT_TRUE(self.good());
    for (const std::string& id : settingsIds()) {
        // The search is for the exact run of bytes. The identifiers come from the settings file at
        // run time, so this test adds no copy of them to the program it searches.
        EXPECT_EQ(image.find(id), std::string::npos) << "\"" << id << "\" is in the binary as plain text";
    }
}

} // namespace
