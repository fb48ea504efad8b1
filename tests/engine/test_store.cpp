// The key-value store: typed values, reopen, memory-only mode, failed flushes kept pending, corrupt files set
// aside, and a killed writer leaving the last flushed values.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::UserDefault;
using engine_test::LogCapture;
using engine_test::TempDir;

namespace {

// Opens in binary mode so the bytes can be compared exactly. A file that can't be opened reads as
// an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The store is one instance for the whole process, so it is reset both before and after each test
// to keep values from leaking into the next one. SetUp only prepares the path and doesn't open the
// store, because some tests start from the unopened state.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmp = std::make_unique<TempDir>("store");
        ASSERT_TRUE(m_tmp->ok());
        dir = m_tmp->path();
        path = (dir / "store.db").string();
        store().resetForTests();
    }
    void TearDown() override {
        store().resetForTests();
        m_tmp.reset();
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    // Closes and forgets everything in memory, then opens the file again.
    void reopen() {
        // Closing first matters: close() writes changes that are still pending, and some tests
        // rely on that instead of calling flush(). The reset then empties memory, so whatever is
        // read after the open must have come from the file.
        store().close();
        store().resetForTests();
        ASSERT_TRUE(store().open(path));
    }

    std::unique_ptr<TempDir> m_tmp; // owns the temporary folder
    fs::path dir;                   // temporary folder
    std::string path;               // the store file inside it
};

TEST_F(StoreTest, ValuesOfEveryTypeSurviveAReopen) {
    ASSERT_TRUE(store().open(path));
    // The explicit length keeps the NUL bytes. The literal has 24 characters, with a NUL at index
    // 14, and the 25th byte is its own terminator. A store that treated values as C strings would
    // cut this one off after 14 bytes.
    const std::string awkward("it's \"quoted\"\n\0 and more", 25);
    store().setBoolForKey("fdawef", true);
    store().setIntegerForKey("fdafwqq", -12345);
    // 1234.56 has no exact binary form, so a store that rounded while saving would fail the exact
    // comparison below.
    store().setFloatForKey("highest_score", 1234.56f);
    store().setStringForKey("12", "digits only key");
    store().setStringForKey("score 3 ünï", awkward);
    store().setStringForKey("", "empty key");
    EXPECT_TRUE(store().flush());
    reopen();
    EXPECT_TRUE(store().getBoolForKey("fdawef", false));
    EXPECT_EQ(store().getIntegerForKey("fdafwqq", 0), -12345);
    EXPECT_EQ(store().getFloatForKey("highest_score", 0), 1234.56f) << "floats read back exactly";
    EXPECT_EQ(store().getStringForKey("12", ""), "digits only key");
    EXPECT_EQ(store().getStringForKey("score 3 ünï", ""), awkward);
    EXPECT_EQ(store().getStringForKey("", "x"), "empty key");
    EXPECT_EQ(store().getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(store().pendingCount(), 0u);
}

TEST_F(StoreTest, ASetIsSeenAtOnceButWrittenOnlyByFlush) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("user_gold", 50);
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 50);
    // The count is of changed keys, not of calls: setting user_gold to 50 and then 60 leaves one
    // pending entry, and reward_time makes it two.
    EXPECT_EQ(store().pendingCount(), 1u);
    store().setIntegerForKey("user_gold", 60);
    store().setIntegerForKey("reward_time", 60);
    EXPECT_EQ(store().pendingCount(), 2u);

    // Another connection sees nothing before the flush, and both keys after it.
    auto countRows = [&]() {
        // A separate read-only connection sees only committed rows. A failed query returns -1, so
        // it can't be mistaken for an empty table.
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    };
    // Zero instead of -1 also shows that open() has already created the kv table, before the first
    // flush.
    EXPECT_EQ(countRows(), 0);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(countRows(), 2);
    EXPECT_EQ(store().pendingCount(), 0u);

    store().setIntegerForKey("user_gold", 60); // the stored value again: nothing to write
    EXPECT_EQ(store().pendingCount(), 0u);
}

TEST_F(StoreTest, ReadingAValueAsAnotherTypeConverts) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("int7", 7);
    store().setIntegerForKey("int0", 0);
    // -2.75 is exact in binary, so it can be compared with equality and prints without extra
    // digits. Read as an integer it becomes -2, because the fraction is dropped, not rounded down
    // to -3.
    store().setFloatForKey("float", -2.75f);
    store().setBoolForKey("bool", true);
    store().setStringForKey("text12", "12");
    store().setStringForKey("textYes", "Yes");
    store().setStringForKey("textFalse", "false");
    store().setStringForKey("word", "gold");
    struct Case {
        const char* key;
        bool asBool;        // read with default false
        int asInt;          // read with default -1
        float asFloat;      // read with default -1
        std::string asText; // read with default "?"
    };
    // Text that isn't a number gives the caller's default, hence the -1 entries for "Yes", "false"
    // and "gold". "Yes" still reads as true, so the boolean conversion looks at words as well as
    // digits.
    const std::vector<Case> cases = {
        {"int7", true, 7, 7.0f, "7"},
        {"int0", false, 0, 0.0f, "0"},
        {"float", true, -2, -2.75f, "-2.75"},
        {"bool", true, 1, 1.0f, "true"},
        {"text12", true, 12, 12.0f, "12"},
        {"textYes", true, -1, -1.0f, "Yes"},
        {"textFalse", false, -1, -1.0f, "false"},
        {"word", false, -1, -1.0f, "gold"},
    };
    // The second pass shows that the type is saved with the value: a bool must still read as
    // "true" after the reopen, not as "1". The flush that ends that pass has nothing to write and
    // must still return true.
    for (int pass = 0; pass < 2; ++pass) { // in memory, then from the file
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (pass ? " after reopen" : ""));
            EXPECT_EQ(store().getBoolForKey(c.key, false), c.asBool);
            EXPECT_EQ(store().getIntegerForKey(c.key, -1), c.asInt);
            EXPECT_EQ(store().getFloatForKey(c.key, -1), c.asFloat);
            EXPECT_EQ(store().getStringForKey(c.key, "?"), c.asText);
        }
        ASSERT_TRUE(store().flush());
        reopen();
    }
}

TEST_F(StoreTest, WorksInMemoryBeforeOpenAndWritesThoseChangesAfterOpen) {
    {
        // The file already holds two keys.
        ASSERT_TRUE(store().open(path));
        store().setIntegerForKey("kept", 1);
        store().setIntegerForKey("overwritten", 1);
        // There is no flush before this, so the two values reach the file through close(). The
        // reset then drops them from memory, and the store is unopened again.
        store().close();
        store().resetForTests();
    }
    LogCapture log;
    store().setIntegerForKey("overwritten", 2);
    store().setStringForKey("new", "n");
    EXPECT_EQ(store().getIntegerForKey("overwritten", 0), 2);
    // A flush without a file fails but discards nothing: both keys stay pending for the open
    // further down.
    EXPECT_FALSE(store().flush()) << "nothing can be written without a file";
    EXPECT_EQ(store().pendingCount(), 2u);
    EXPECT_EQ(log.lines.size(), 1u) << "memory-only mode is reported once";

    ASSERT_TRUE(store().open(path));
    // Opening merges the two sources. "kept" exists only in the file, while "overwritten" is 1 in
    // the file and 2 in memory, and the pending 2 must win.
    EXPECT_EQ(store().getIntegerForKey("kept", 0), 1);
    EXPECT_EQ(store().getIntegerForKey("overwritten", 0), 2) << "changes made before the open win";
    EXPECT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getIntegerForKey("overwritten", 0), 2);
    EXPECT_EQ(store().getStringForKey("new", ""), "n");
}

TEST_F(StoreTest, AFileThatCannotBeCreatedLeavesTheStoreInMemory) {
    // A regular file used as a folder makes the path invalid for every user, whereas permission
    // bits would not stop root.
    std::ofstream(dir / "plain-file") << "x";
    LogCapture log;
    EXPECT_FALSE(
        store().open((dir / "plain-file" / "store.db").string())); // a file stands where a folder must
    EXPECT_FALSE(store().isOpen());
    EXPECT_EQ(log.lines.size(), 1u);
    store().setIntegerForKey("a", 1);
    EXPECT_EQ(store().getIntegerForKey("a", 0), 1);
    EXPECT_EQ(log.lines.size(), 1u) << "the open failure already said the store is in memory";
    EXPECT_EQ(readAll(dir / "plain-file"), "x");
}

// Each case makes the open file refuse writes in a way that holds even for root, then lifts it.
TEST_F(StoreTest, AFailedFlushKeepsItsChangesAndSucceedsOnceTheCauseIsGone) {
    struct Case {
        const char* why;
        const char* block; // SQL on the store's own connection ("" when another connection blocks)
        const char* lift;
        bool lockFromOutside; // another connection holds the write lock
    };
    const std::vector<Case> cases = {
        {"disk full", "PRAGMA max_page_count=", "PRAGMA max_page_count=1000000", false},
        {"read-only", "PRAGMA query_only=1", "PRAGMA query_only=0", false},
        {"locked", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        store().resetForTests();
        // Each case needs a new database. The -wal and -shm files are SQLite's side files for the
        // old one and have to go with it.
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        ASSERT_TRUE(store().open(path));
        // This value is committed before the block, so the end of the case can check that failed
        // flushes did not harm older data.
        store().setIntegerForKey("before", 1);
        ASSERT_TRUE(store().flush());

        sqlite3* other = nullptr;
        if (c.lockFromOutside) {
            ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until its first statement
            // and block nothing here.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (std::string(c.block) == "PRAGMA max_page_count=") {
            // The file may not grow past its current size: a large value no longer fits.
            ASSERT_TRUE(store().execForTests("PRAGMA max_page_count=1")); // clamps to the current page count
        } else {
            ASSERT_TRUE(store().execForTests(c.block));
        }
        // Even with SQLite's largest page size, 65,536 bytes, this value needs more than three
        // pages, so it can't fit into a file that is not allowed to grow.
        store().setStringForKey("big", std::string(200000, 'z'));
        store().setIntegerForKey("user_gold", 99);

        LogCapture log;
        EXPECT_FALSE(store().flush());
        // Both keys stay pending, including the small user_gold, so a flush either writes all its
        // changes or keeps them all.
        EXPECT_EQ(store().pendingCount(), 2u);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 99) << "memory keeps the value";
        EXPECT_FALSE(store().flush()) << "still blocked: retried and failed again";

        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        } else {
            ASSERT_TRUE(store().execForTests(c.lift));
        }
        // Nothing is set again before this call: the changes kept from the failed flushes are what
        // gets written.
        EXPECT_TRUE(store().flush());
        EXPECT_EQ(store().pendingCount(), 0u);
        reopen();
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 99);
        EXPECT_EQ(store().getStringForKey("big", "").size(), 200000u);
        EXPECT_EQ(store().getIntegerForKey("before", 0), 1);
    }
}

TEST_F(StoreTest, AnUnreadableFileIsSetAsideUntouchedAndAFreshStoreStarts) {
    // A file of garbage bytes, and a real database whose table has another shape.
    auto writeGarbage = [&]() {
        std::string garbage;
        for (int i = 0; i < 8192; ++i) {
            // The formula gives the same bytes on every run. The first is 13, so the file can't
            // begin with SQLite's "SQLite format 3" header.
            garbage += static_cast<char>((i * 7919 + 13) % 251);
        }
        std::ofstream(path, std::ios::binary) << garbage;
        return garbage;
    };
    auto writeForeignDatabase = [&]() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(path + suffix);
        }
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // This is a valid SQLite file with a table of the expected name, so only its columns show
        // that it is not a store.
        sqlite3_exec(db, "CREATE TABLE kv(a INTEGER); INSERT INTO kv VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return readAll(path);
    };
    const std::vector<std::string> bad = {writeGarbage()};
    LogCapture log;
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path + ".corrupt-1"), std::string::npos) << log.lines[0];
    // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of a failure message.
    EXPECT_TRUE(readAll(path + ".corrupt-1") == bad[0]) << "set aside byte for byte, never deleted";
    EXPECT_EQ(store().getIntegerForKey("anything", -1), -1);
    store().setIntegerForKey("fresh", 5);
    EXPECT_TRUE(store().flush());

    store().resetForTests();
    const std::string foreign = writeForeignDatabase();
    ASSERT_TRUE(store().open(path));
    EXPECT_TRUE(readAll(path + ".corrupt-2") == foreign) << "the next one takes the next free suffix";
    EXPECT_TRUE(readAll(path + ".corrupt-1") == bad[0]);
    EXPECT_EQ(store().getIntegerForKey("fresh", -1), -1);
    store().setIntegerForKey("fresh", 6);
    // The 6 has not been flushed, so this also checks that close() writes pending changes to the
    // replacement file.
    reopen();
    EXPECT_EQ(store().getIntegerForKey("fresh", -1), 6);
}

TEST_F(StoreTest, AWriterKilledMidwayLeavesItsLastFlushedValuesAndAHealthyFile) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The fork happens before the store is opened, since an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer: a counter and its mirror in one flush, then report the flushed value.
        close(pipeFds[0]);
        engine::setLogEcho(false);
        UserDefault& s = UserDefault::getInstance();
        if (!s.open(path)) {
            // _exit ends the child without running the test program's exit handlers. Codes 3 and 4
            // tell a failed open from a failed flush or report.
            _exit(3);
        }
        for (int i = 1; i < 1000000; ++i) {
            s.setIntegerForKey("counter", i);
            s.setStringForKey("mirror", std::to_string(i));
            s.setStringForKey("padding", std::string(static_cast<size_t>(i % 4000), 'p'));
            // The number is sent only after its flush has succeeded, so each value the parent
            // reads is one the file must hold.
            if (!s.flush() || write(pipeFds[1], &i, sizeof i) != sizeof i) {
                _exit(4);
            }
        }
        _exit(0);
    }
    // The parent has to close its copy of the write end, or the draining loop below would never
    // see end of file.
    close(pipeFds[1]);
    int last = 0;
    int value = 0;
    // Waiting for 300 reports puts the kill in the middle of steady writing. The loop also ends if
    // the writer exits early, because read() then returns 0.
    while (last < 300 && read(pipeFds[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports sent before the kill may still be in the pipe. If 301 to 340 were left unread, last
    // would be too low and the upper bound below would fail.
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);
    ASSERT_GE(last, 300);

    LogCapture log;
    ASSERT_TRUE(store().open(path));
    // The message is built only when the check fails, so lines[0] is not touched while the list is
    // empty.
    EXPECT_TRUE(log.lines.empty()) << "the file is healthy: " << log.lines[0];
    const int counter = store().getIntegerForKey("counter", 0);
    // With 340 as the last report, the file may hold 340, or 341 if the kill came between the
    // flush and its report.
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1) << "at most the one flush the writer could not report";
    EXPECT_EQ(store().getStringForKey("mirror", ""), std::to_string(counter)) << "one transaction per flush";
    // The padding length follows from the counter, for example 500 bytes at 4500, so a value left
    // from another flush would show up as a wrong size.
    EXPECT_EQ(store().getStringForKey("padding", "").size(), static_cast<size_t>(counter % 4000));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

} // namespace
