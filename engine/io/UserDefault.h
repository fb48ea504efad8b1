// The key-value store: typed values by key, kept in memory and written to one SQLite file by flush().
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Settings and saved progress. A set changes memory only; a get sees every earlier set; flush() writes every
// changed key in one transaction (WAL journal, synchronous=NORMAL), so a killed process loses nothing flushed
// and a power cut leaves the file consistent. Keys are any text (all-digit keys such as "12" included).
//
// Each value keeps the type it was set with. Reading it as another type converts:
//   bool read:    int/float non-zero -> true; text "true"/"yes" -> true, "false"/"no" -> false (any case), a
//                 number -> non-zero, other text -> the default.
//   int read:     bool 0/1; float truncated toward zero (clamped to int); text that reads as a number -> it,
//                 other text -> the default.
//   float read:   bool 0/1; int as is; text that reads as a number -> it, other text -> the default.
//   string read:  bool "true"/"false"; int decimal; float shortest decimal that reads back the same.
//
// Before open(), or when open() fails, the store works in memory only and says so once in the log; flush()
// then returns false and keeps the changes, and a later successful open() writes them into the file at its
// next flush (values from the file are loaded first, the pending changes win). A failed flush (disk full,
// read-only, locked) keeps the changes pending, writes one log line and is retried at the next flush.
//
// What open() may do to the thing at the path: only a regular file (not a link) that SQLite itself reports as
// not a database or corrupt (or that fails the integrity check) is renamed aside ("<path>.corrupt-1", "-2",
// ...; never deleted) with one log line, and a fresh store starts. Anything else is never moved or changed:
// an I/O error (a full disk, no permission), a folder, a device, a link to something that is not a regular
// file, or a database of another shape leaves the store in memory with one log line saying why.
//
// The WAL is not checkpointed inside a flush (that would sync the file in the middle of a frame): a worker
// thread with a connection of its own checkpoints it passively whenever it has grown past kCheckpointPages
// pages, and closing the store checkpoints what is left. Only a flood of back-to-back flushes that outruns
// the worker makes a flush copy the WAL's tail itself (kWalLimitPages), which keeps the WAL bounded. Main
// thread only (the worker touches nothing but its own connection).
class UserDefault {
public:
    static UserDefault& getInstance();

    // Opens (creating the file and its folder when needed) and loads the store at path; closes the current
    // one first. Returns false when the store stays in memory.
    bool open(const std::string& path);
    // Flushes, then closes the file; values not pending are dropped from memory (pending ones stay).
    void close();
    // Closes without writing: every change since the last flush is dropped, so the file keeps what it had
    // (a run that stopped on an error leaves the store as it found it). The store is then empty, in memory.
    void abandon();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; } // the open file, "" when in memory

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;

    // The type a value was set with.
    enum class ValueType { Bool, Integer, Float, String };
    // One value as the store keeps it: bool "0"/"1", decimal int, shortest float, raw text. Values loaded
    // from a file keep the file's text, which another writer may have left in any shape.
    struct StoredValue {
        std::string key;                    ///< the key
        ValueType type = ValueType::String; ///< the type it was set with
        std::string text;                   ///< its text
    };
    // Every value the store holds (loaded and pending), in key order (a recording writes them as its start).
    std::vector<StoredValue> values() const;

    // Writes every changed key in one transaction. True when nothing is pending afterwards. Inside a
    // Transaction it writes nothing and returns true: the outermost scope's end writes once.
    bool flush();

    // One event, one commit: every flush() inside the scope (nested scopes included) is held back, and the
    // end of the outermost scope flushes once, so all the keys of the event reach the file together or not
    // at all.
    class Transaction {
    public:
        explicit Transaction(UserDefault& store = UserDefault::getInstance());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        UserDefault& m_store;
    };
    bool inTransaction() const { return m_transactionDepth > 0; }

    // The file holds the saved progress but cannot be written now (a full disk, a read-only mount, an I/O
    // error): its values are shown and every flush tries again to open it for writing.
    bool cannotSaveNow() const { return !m_retryPath.empty(); }
    // The one-line notice for the player, given once per stretch of not saving ("" afterwards and before).
    std::string takeCannotSaveNotice();
    static constexpr const char* kCannotSaveNotice = "Progress cannot be saved now";
    size_t pendingCount() const { return m_pending.size(); }

    // WAL pages after which a commit asks the worker for a checkpoint (1 MiB at the default page size).
    static constexpr int kCheckpointPages = 256;
    // WAL pages past which a commit copies the WAL's tail itself: reached only when flushes follow each other
    // faster than the worker's checkpoints finish (the game flushes a few times a second at most).
    static constexpr int kWalLimitPages = 2048;
    // Checkpoints the worker has finished since the store was opened (tests and benchmarks).
    int checkpointsDone() const;
    // Blocks until the worker has no checkpoint asked for or running (tests and benchmarks).
    void waitForCheckpointsForTests();

    // Closes the file without flushing and forgets every value and the once-only log flags (tests).
    void resetForTests();
    // Runs SQL on the open connection (tests simulate full, read-only or locked files with pragmas).
    bool execForTests(const std::string& sql);
    // Behaves as if the process were killed when it reaches the n-th row write from now (1 = the next one):
    // the transaction under way is dropped, the file is closed and nothing more is ever written (tests of
    // what a kill between two writes leaves). 0 turns it off.
    void killAtWriteForTests(int n);
    bool killedForTests() const { return m_killed; }

private:
    enum class Kind { Bool = 0, Integer = 1, Float = 2, String = 3 };
    struct Entry {
        Kind kind = Kind::String; ///< type the value was set with
        std::string text;         ///< canonical text: "0"/"1", decimal int, shortest float, raw text
    };

    UserDefault() = default;
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // How an open ended: a store ready to write; a file SQLite reports as corrupt (it may be set aside);
    // one that is refused untouched (another shape, another process owns it); one that cannot be written
    // now (an I/O error, a full disk, a read-only file or mount), whose rows are given when they were read.
    enum class Opened { Ok, Corrupt, Refused, CannotWrite };
    struct OpenResult {
        Opened how = Opened::Ok;
        std::string error; ///< why it failed
        int code = 0;      ///< SQLite's result code
        bool rowsRead = false;
        std::unordered_map<std::string, Entry> rows; ///< the file's values when rowsRead
    };
    // Opens and loads path into m_db; on failure closes it and says why.
    OpenResult openFile(const std::string& path);
    // openFile, removing again what a failed attempt created next to the file.
    OpenResult openTidily(const std::string& path);
    // A good open: takes the lock when the file was new, starts the worker. False when refused.
    bool opened(const std::string& path);
    static int readRows(sqlite3_stmt* select, std::unordered_map<std::string, Entry>& rows);
    static bool readWithoutWriting(const std::string& path, std::unordered_map<std::string, Entry>& rows);
    void adoptRows(std::unordered_map<std::string, Entry> rows);
    void retryOpen();
    bool takeOwnership(const std::string& path, std::string& error);
    void releaseOwnership();
    // Logs that another process owns path and stays in memory; returns false.
    bool refuseOwned(const std::string& path, const std::string& error);
    bool flushInternal(bool logFailure);
    void closeDb();
    // The checkpoint worker: started after a good open, stopped (and joined) before the connection closes.
    void startCheckpointer();
    void stopCheckpointer();
    void checkpointerLoop(std::string path);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);
    void set(const std::string& key, Kind kind, std::string text);
    const Entry* find(const std::string& key) const;
    void noteMemoryOnly();

    sqlite3* m_db = nullptr;                         ///< the open connection, null in memory mode
    sqlite3_stmt* m_upsert = nullptr;                ///< INSERT OR REPLACE of one key
    sqlite3_stmt* m_begin = nullptr;                 ///< BEGIN IMMEDIATE
    sqlite3_stmt* m_commit = nullptr;                ///< COMMIT
    std::string m_path;                              ///< file of the open store
    std::unordered_map<std::string, Entry> m_values; ///< every known value
    std::set<std::string> m_pending; ///< keys changed since the last good flush (sorted: stable order)
    bool m_saidMemoryOnly = false;   ///< the memory-only notice was logged
    int m_transactionDepth = 0;      ///< Transaction scopes open
    bool m_flushHeld = false;        ///< a flush was asked for inside a Transaction
    std::string m_retryPath;         ///< the file that cannot be written now, "" otherwise
    bool m_noticeGiven = false;      ///< the cannot-save notice was taken for the current stretch
    int m_ownerFd = -1;              ///< descriptor holding the exclusive lock that makes the store ours
    int m_killAtWrite = 0;           ///< test seam: row writes left before the simulated kill (0 off)
    bool m_killed = false;           ///< test seam: the simulated kill happened

    std::thread m_checkpointer;               ///< the checkpoint worker, joinable while a file is open
    mutable std::mutex m_checkpointMutex;     ///< guards the four fields below
    std::condition_variable m_checkpointWake; ///< signals a request, the stop, or a finished checkpoint
    bool m_checkpointWanted = false;          ///< a commit left the WAL past kCheckpointPages
    bool m_checkpointRunning = false;         ///< the worker is inside a checkpoint
    bool m_stopCheckpointer = false;          ///< the worker must end
    int m_checkpointsDone = 0;                ///< checkpoints finished since the open
};

} // namespace engine
