// The key-value store: typed values, reopen, memory-only mode, failed flushes kept pending, corrupt files set
// aside while I/O errors and things that are not store files are left alone, the WAL checkpointed off the
// main thread, and a killed writer leaving the last flushed values. Run alone with
// `engine_tests --gtest_filter='Store*'`.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "support/fresh_engine.h"
#include "support/full_disk_vfs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::UserDefault;
using engine_test::LogCapture;
using engine_test::TempDir;
using test_support::FullDiskShmVfs;

namespace {

// Opens in binary mode so the bytes can be compared exactly. A file that can't be opened reads as
// an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites bytes of a file in place.
void overwrite(const fs::path& path, std::streamoff offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The page size recorded in a database file's header (bytes 16-17, big-endian; 1 means 65536).
int pageSizeOf(const fs::path& path) {
    const std::string header = readAll(path).substr(0, 100);
    const int size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

class StoreTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        m_tmp = std::make_unique<TempDir>("store");
        ASSERT_TRUE(m_tmp->ok());
        dir = m_tmp->path();
        path = (dir / "store.db").string();
    }
    void TearDown() override {
        FreshEngineTest::TearDown();
        m_tmp.reset();
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    // Closes and forgets everything in memory, then opens the file again.
    void reopen() {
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

// A store written through the store itself, large enough to have several pages; closed afterwards.
void writeStoreOfSeveralPages(const std::string& path) {
    UserDefault& s = UserDefault::getInstance();
    ASSERT_TRUE(s.open(path));
    for (int i = 0; i < 300; ++i) {
        s.setStringForKey("key" + std::to_string(i), std::string(50, 'v'));
    }
    ASSERT_TRUE(s.flush());
    s.close();
    s.resetForTests();
}

TEST_F(StoreTest, AnUnreadableFileIsSetAsideUntouchedAndAFreshStoreStarts) {
    // A file of garbage bytes (not a database), then a good store with eight bytes of page 3 overwritten
    // (corrupt: the integrity check names the page).
    std::string garbage;
    for (int i = 0; i < 8192; ++i) {
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    }
    std::ofstream(path, std::ios::binary) << garbage;
    {
        LogCapture log;
        ASSERT_TRUE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path + ".corrupt-1"), std::string::npos) << log.lines[0];
        EXPECT_TRUE(readAll(path + ".corrupt-1") == garbage) << "set aside byte for byte, never deleted";
        EXPECT_EQ(store().getIntegerForKey("anything", -1), -1);
        store().setIntegerForKey("fresh", 5);
        EXPECT_TRUE(store().flush());
        store().resetForTests();
    }

    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path + suffix);
    }
    writeStoreOfSeveralPages(path);
    const int pageSize = pageSizeOf(path);
    ASSERT_GE(fs::file_size(path), static_cast<uintmax_t>(3 * pageSize));
    overwrite(path, 2 * pageSize, std::string(8, '\xff'));
    const std::string damaged = readAll(path);
    {
        LogCapture log;
        ASSERT_TRUE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("integrity check: "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("Page 3"), std::string::npos)
            << "the verdict is quoted: " << log.lines[0];
        EXPECT_NE(log.lines[0].find(path + ".corrupt-2"), std::string::npos) << "the next free suffix";
    }
    EXPECT_TRUE(readAll(path + ".corrupt-2") == damaged);
    EXPECT_TRUE(readAll(path + ".corrupt-1") == garbage);
    EXPECT_EQ(store().getStringForKey("key1", "none"), "none");
    store().setIntegerForKey("fresh", 6);
    reopen();
    EXPECT_EQ(store().getIntegerForKey("fresh", -1), 6);
}

// The disk filled up since the last launch: SQLite cannot map the shared-memory file of a good store. The
// saved progress is still shown, nothing is left beside the file, and once the disk has room again the next
// flush opens the file for writing and keeps what was played meanwhile.
TEST_F(StoreTest, AStoreThatCannotBeWrittenIsStillReadAndTheFirstFlushAfterTheDiskRecoversKeepsThePlay) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("user_gold", 777);
    store().setIntegerForKey("fdafwqq", 5);
    store().setIntegerForKey("prop_1", 4);
    ASSERT_TRUE(store().flush());
    store().close();
    store().resetForTests();
    const std::string saved = readAll(path);
    ASSERT_FALSE(saved.empty());

    {
        FullDiskShmVfs fullDisk;
        LogCapture log;
        EXPECT_FALSE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("progress cannot be saved now"), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find("set aside"), std::string::npos) << log.lines[0];
        EXPECT_TRUE(store().cannotSaveNow());
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 777) << "the saved progress is shown";
        EXPECT_EQ(store().getIntegerForKey("fdafwqq", 0), 5);
        EXPECT_EQ(store().getIntegerForKey("prop_1", 0), 4);
        EXPECT_EQ(store().takeCannotSaveNotice(), UserDefault::kCannotSaveNotice);
        EXPECT_EQ(store().takeCannotSaveNotice(), "") << "told once";
        store().setIntegerForKey("user_gold", 800);
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 800) << "the game runs on in memory";
        EXPECT_FALSE(store().flush()) << "the disk is still full";
        EXPECT_EQ(log.lines.size(), 1u) << "said once";
        EXPECT_FALSE(fs::exists(path + "-wal")) << "a failed open leaves nothing beside the file";
        EXPECT_FALSE(fs::exists(path + "-shm"));
    }
    EXPECT_TRUE(readAll(path) == saved) << "the save is left as it was";
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));

    // Room on the disk again: the next save opens the file and writes what was played since.
    store().setIntegerForKey("prop_1", 3);
    {
        LogCapture log;
        EXPECT_TRUE(store().flush());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("can be written again"), std::string::npos) << log.lines[0];
    }
    EXPECT_FALSE(store().cannotSaveNow());
    reopen();
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 800);
    EXPECT_EQ(store().getIntegerForKey("prop_1", 0), 3);
    EXPECT_EQ(store().getIntegerForKey("fdafwqq", 0), 5);
}

// The disk fails as the game starts: the file cannot even be opened for writing. Its values are read
// without a write (nothing is created beside it), and a later flush keeps what was played.
TEST_F(StoreTest, AStoreThatCannotBeOpenedForWritingIsReadWithoutWritingAnything) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("user_gold", 777);
    ASSERT_TRUE(store().flush());
    store().close();
    store().resetForTests();
    const std::string saved = readAll(path);
    {
        test_support::NoWritableOpenVfs failing;
        LogCapture log;
        EXPECT_FALSE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("its saved values are shown"), std::string::npos) << log.lines[0];
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 777);
        store().setIntegerForKey("user_gold", 780);
        EXPECT_FALSE(store().flush());
    }
    EXPECT_TRUE(readAll(path) == saved);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-shm"));
    EXPECT_TRUE(store().flush()) << "the disk works again";
    reopen();
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 780);
}

// A store that cannot be created at all (the disk is full from the start) leaves no file behind either.
TEST_F(StoreTest, AFailedFirstOpenLeavesNoFileBehind) {
    FullDiskShmVfs fullDisk;
    EXPECT_FALSE(store().open(path));
    store().setIntegerForKey("user_gold", 5);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing beside or instead of the store";
}

// One event, one commit: flushes inside a transaction are held back until its outermost scope ends, so a
// kill at any write leaves the file with the old values or the new ones, never a mix.
TEST_F(StoreTest, ATransactionCommitsEveryKeyOfItsFlushesTogether) {
    for (int killAt = 1; killAt <= 4; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        store().resetForTests();
        fs::remove(path);
        ASSERT_TRUE(store().open(path));
        store().setIntegerForKey("a", 1);
        store().setIntegerForKey("b", 1);
        store().setIntegerForKey("c", 1);
        ASSERT_TRUE(store().flush());
        store().killAtWriteForTests(killAt);
        {
            UserDefault::Transaction event;
            store().setIntegerForKey("a", 2);
            store().flush();
            {
                UserDefault::Transaction nested;
                store().setIntegerForKey("b", 2);
                store().flush();
            }
            EXPECT_EQ(store().pendingCount(), 2u) << "nothing written before the outermost scope ends";
            store().setIntegerForKey("c", 2);
            store().flush();
        }
        const bool killed = store().killedForTests();
        EXPECT_EQ(killed, killAt <= 3);
        store().resetForTests();
        ASSERT_TRUE(store().open(path));
        const int expected = killed ? 1 : 2;
        for (const char* key : {"a", "b", "c"}) {
            EXPECT_EQ(store().getIntegerForKey(key, 0), expected) << key;
        }
    }
}

// Another game process holds the store: this one is refused with a clear error and never writes into it.
TEST_F(StoreTest, ASecondProcessOnTheSameStoreIsRefused) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("user_gold", 10);
    ASSERT_TRUE(store().flush());
    store().close();
    store().resetForTests();

    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first game: holds the store until told to quit.
        engine::setLogEcho(false);
        UserDefault& s = UserDefault::getInstance();
        const char answer = s.open(path) ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) {
            _exit(3);
        }
        char quit = 0;
        if (read(done[0], &quit, 1) != 1) {
            _exit(4);
        }
        s.close();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    {
        LogCapture log;
        EXPECT_FALSE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("another game process is using it"), std::string::npos) << log.lines[0];
        EXPECT_FALSE(store().cannotSaveNow()) << "refused, not retried";
        EXPECT_EQ(store().getIntegerForKey("user_gold", -1), -1) << "nothing read from another game's store";
        store().setIntegerForKey("user_gold", 99);
        EXPECT_FALSE(store().flush());
    }
    const char quit = 'q';
    ASSERT_EQ(write(done[1], &quit, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) {
        close(fd);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    store().resetForTests();
    ASSERT_TRUE(store().open(path)) << "free once the first game has quit";
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 10);
}

// Every case puts something at the store's path that is not a store file SQLite judged corrupt; each is
// left exactly as it was, and the store runs in memory. (A null device and a pipe of the test's own stand
// in for device nodes; the null device needs root and is skipped otherwise.)
TEST_F(StoreTest, WhatIsNotACorruptStoreFileAtThePathIsNeverMoved) {
    struct Case {
        const char* what;
        std::function<bool()> make; // false: the case cannot be set up here
        const char* says;           // part of the log line
    };
    const fs::path target = dir / "target";
    auto garbageFile = [](const fs::path& at) {
        std::ofstream(at, std::ios::binary) << std::string(4096, 'x');
    };
    const std::vector<Case> cases = {
        {"a folder", [&] { return fs::create_directory(path); }, "it is a folder"},
        {"a link to a folder",
         [&] {
             fs::create_directory(target);
             fs::create_symlink(target, path);
             return true;
         },
         "it is a link to a folder"},
        {"a link to a pipe",
         [&] { return ::mkfifo(target.c_str(), 0600) == 0 && (fs::create_symlink(target, path), true); },
         "it is a link to a pipe"},
        {"a link to a null device",
         [&] {
             return ::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                    (fs::create_symlink(target, path), true);
         },
         "it is a link to a device"},
        {"a link to a file of garbage",
         [&] {
             garbageFile(target);
             fs::create_symlink(target, path);
             return true;
         },
         "only a regular file is"},
        {"a link to nothing", [&] { return (fs::create_symlink(target, path), true); }, "a link to nothing"},
        {"a database of another shape",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv(a INTEGER); INSERT INTO kv VALUES(1);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             return true;
         },
         "a database of another shape: no such column"},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('mine');", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
             return true;
         },
         "it holds the table \"notes\", which is not the store's"},
    };
    // Every entry of the folder with its kind, its link target and its bytes.
    auto snapshot = [&]() {
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::file_status status = fs::symlink_status(entry.path());
            std::string line =
                entry.path().filename().string() + " " + std::to_string(static_cast<int>(status.type()));
            if (fs::is_symlink(status)) {
                line += " -> " + fs::read_symlink(entry.path()).string();
            } else if (fs::is_regular_file(status)) {
                line += " " + readAll(entry.path());
            }
            entries.push_back(line);
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().resetForTests();
        for (const auto& entry : fs::directory_iterator(dir)) {
            fs::remove_all(entry.path());
        }
        if (!c.make()) {
            std::cout << "skipped: " << c.what << " cannot be made here\n";
            continue;
        }
        const std::vector<std::string> before = snapshot();
        LogCapture log;
        EXPECT_FALSE(store().open(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("in memory only"), std::string::npos) << log.lines[0];
        store().setIntegerForKey("user_gold", 5);
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 5);
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(snapshot(), before) << "nothing renamed, created or written";
    }
}

// Bursts of flushes back to back, far faster than the game saves: the worker checkpoints, the WAL stays
// bounded, and everything written is there after a reopen. The test waits for the worker between bursts: how
// far a flood outruns a worker that the scheduler starves is the machine's business, not the store's, and a
// bound asserted across it failed on a loaded machine.
TEST_F(StoreTest, TheWalIsCheckpointedOffTheFlushAndStaysBounded) {
    ASSERT_TRUE(store().open(path));
    uintmax_t walMax = 0;
    for (int round = 1; round <= 6000; ++round) {
        if (round % 200 == 0) {
            store().waitForCheckpointsForTests();
        }
        for (int i = 0; i < 20; ++i) {
            store().setStringForKey("key" + std::to_string(i), std::to_string(round) + std::string(60, 'p'));
        }
        ASSERT_TRUE(store().flush()) << "round " << round;
        std::error_code ec;
        const uintmax_t wal = fs::file_size(path + "-wal", ec);
        walMax = std::max(walMax, ec ? 0 : wal);
    }
    store().waitForCheckpointsForTests();
    EXPECT_GE(store().checkpointsDone(), 1);
    const int pageSize = pageSizeOf(path);
    // The limit, plus the frames of the flushes that may follow while a checkpoint is busy.
    EXPECT_LE(walMax, static_cast<uintmax_t>(UserDefault::kWalLimitPages * 2) * (pageSize + 24)) << walMax;
    store().close();
    EXPECT_FALSE(fs::exists(path + "-wal")) << "closing checkpoints the rest";
    store().resetForTests();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getStringForKey("key19", ""), "6000" + std::string(60, 'p'));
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
