// Host bridge: the facade over the journal host (order, arguments, missing methods, bad names) and the
// desktop host's exit call-back. Run only these with: engine_tests --gtest_filter='HostBridge*:DesktopHost*'
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "support/fresh_engine.h"

using namespace engine;

namespace {

constexpr const char* kClass = "com/quornlab/zandrik/TopActivity";

// Installs a fresh journal host for the test and puts one back afterwards.
class HostBridgeTest : public test_support::FreshEngineTest {
protected:
    // The base set-up runs first, then the journal replaces whatever backend it left in place.
    // Ownership moves into the bridge, so the raw pointer is taken before the move and is good
    // only while that backend stays installed.
    void SetUp() override {
        FreshEngineTest::SetUp();
        auto journal = std::make_unique<JournalHost>();
        m_journal = journal.get();
        HostBridge::getInstance().setBackend(std::move(journal));
    }

    JournalHost* m_journal = nullptr; ///< the installed journal
};

// The same name is sent first and last, so the expected list also proves that repeated calls are
// kept apart and not merged. The second take must come back empty, because taking hands the
// entries over and leaves none behind.
TEST_F(HostBridgeTest, RecordsMethodNamesInCallOrderAndClearsOnTake) {
    HostBridge& bridge = HostBridge::getInstance();
    EXPECT_TRUE(bridge.callStaticVoid(kClass, "CPP_showBanner"));
    EXPECT_TRUE(bridge.callStaticVoidInt(kClass, "CPP_resetBannerPosition", 2));
    EXPECT_TRUE(bridge.callStaticVoid(kClass, "CPP_hideBanner"));
    EXPECT_TRUE(bridge.callStaticVoidString(kClass, "CPP_showMoreGames", "more"));
    EXPECT_TRUE(bridge.callStaticVoid(kClass, "CPP_showBanner"));
    const std::vector<std::string> expected = {"CPP_showBanner", "CPP_resetBannerPosition", "CPP_hideBanner",
                                               "CPP_showMoreGames", "CPP_showBanner"};
    EXPECT_EQ(bridge.takeJournal(), expected);
    EXPECT_TRUE(bridge.takeJournal().empty());
}

TEST_F(HostBridgeTest, KeepsSignaturesAndArgumentsOfEachCall) {
    HostBridge& bridge = HostBridge::getInstance();
    bridge.callStaticVoidInt(kClass, "CPP_resetBannerPosition", -7);
    bridge.callStaticVoidString(kClass, "CPP_showMoreGames", "caf\xc3\xa9");
    bridge.callStaticVoidString(kClass, "CPP_showMoreGames", nullptr);
    // The calls are read from the journal itself because the bridge's own take yields just the
    // method names, without signatures or arguments.
    const auto calls = m_journal->takeCalls();
    // This has to be an ASSERT: the lines below index up to calls[2], which would read past the
    // end if a call were lost.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, kClass);
    EXPECT_EQ(calls[0].signature, "(I)V");
    EXPECT_EQ(calls[0].intArg, -7);
    EXPECT_EQ(calls[1].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[1].textArg, "caf\xc3\xa9");
    EXPECT_EQ(calls[2].textArg, "") << "a null text is sent as an empty string";
}

TEST_F(HostBridgeTest, FailedLookupsReportFailureAndRecordNothing) {
    HostBridge& bridge = HostBridge::getInstance();
    // Removing the method from the journal makes the lookup fail for a name that is otherwise well
    // formed; the calls after it fail on a null class or a null method instead, across all three
    // argument forms.
    m_journal->removeMethod("CPP_showMore");
    EXPECT_FALSE(bridge.callStaticVoid(kClass, "CPP_showMore"));
    EXPECT_FALSE(bridge.callStaticVoid(nullptr, "CPP_showBanner"));
    EXPECT_FALSE(bridge.callStaticVoid(kClass, nullptr));
    EXPECT_FALSE(bridge.callStaticVoidInt(nullptr, "CPP_resetBannerPosition", 1));
    EXPECT_FALSE(bridge.callStaticVoidString(kClass, nullptr, "x"));
    EXPECT_TRUE(bridge.takeJournal().empty());

    // The bridge owned the journal, so once the backend is replaced the raw pointer must not be
    // used again; it is cleared for that reason.
    bridge.setBackend(nullptr);
    m_journal = nullptr;
    EXPECT_FALSE(bridge.callStaticVoid(kClass, "CPP_showBanner")) << "no host: nothing happens";
    EXPECT_TRUE(bridge.takeJournal().empty());
}

TEST(DesktopHost, ExitRunsTheCallBackOnceAndOtherCallsOnlyLog) {
    int exits = 0;
    std::vector<std::string> log;
    // The listener writes into a local vector by reference, so it has to be removed before the
    // test returns, or later log lines would go to a dead object.
    const int listener = addLogListener([&](const std::string& line) { log.push_back(line); });
    DesktopHost host([&] { ++exits; });
    EXPECT_TRUE(host.callStaticVoid(kClass, "CPP_showBanner"));
    EXPECT_TRUE(host.callStaticVoidInt(kClass, "CPP_resetBannerPosition", 3));
    EXPECT_TRUE(host.callStaticVoidString(kClass, "CPP_showMoreGames", "more"));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(host.callStaticVoid(kClass, "CPP_exit"));
    EXPECT_EQ(exits, 1);
    removeLogListener(listener);
    const std::vector<std::string> expected = {
        "host: com/quornlab/zandrik/TopActivity.CPP_showBanner()",
        "host: com/quornlab/zandrik/TopActivity.CPP_resetBannerPosition(3)",
        "host: com/quornlab/zandrik/TopActivity.CPP_showMoreGames(\"more\")",
        "host: com/quornlab/zandrik/TopActivity.CPP_exit()"};
    EXPECT_EQ(log, expected);
}

TEST(DesktopHost, ExitWithoutACallBackOnlyLogs) {
    DesktopHost host;
    EXPECT_TRUE(host.callStaticVoid(kClass, "CPP_exit"));
}

TEST(DesktopHost, ExitCallBackMayReplaceItselfWhileRunning) {
    int first = 0;
    int second = 0;
    DesktopHost host;
    // The call-back assigns a new one over itself while it is still running, so the host must keep
    // the running closure alive until it returns. The first exit raises first to 1 and swaps; the
    // second exit reaches the replacement and raises second to 1.
    host.setOnExit([&] {
        ++first;
        host.setOnExit([&] { ++second; });
    });
    host.callStaticVoid(kClass, "CPP_exit");
    host.callStaticVoid(kClass, "CPP_exit");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

} // namespace
