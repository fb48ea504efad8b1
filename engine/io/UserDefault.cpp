// The key-value store on SQLite: memory first, one transaction per flush, corrupt files set aside.
#include "engine/io/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/Log.h"

namespace engine {
namespace {

// Getters answer from the m_values map, and setters change that map and record the key in
// m_pending. The two are kept in step: a key in m_pending has its entry in m_values, which
// flushInternal() relies on when it binds rows. openFile() builds a separate map from the database
// and swaps it in as its last step, so a failed open leaves the values in memory as they were.
// open() decides from the result code whether the file is renamed and a second attempt made.
// Numbers and booleans are held as text and parsed again on each read.
bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow symbolic links, so a link whose target is gone still counts as an
    // existing path.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// The whole text (spaces around allowed) as a number.
bool wholeNumber(const std::string& text, double& out) {
    // Parsing must consume the trimmed text to its last byte: " 42 " gives 42 and "1e3" gives
    // 1000, while "12abc" stops after two characters and is refused. out is written only on
    // success.
    const std::string t = trimmed(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || std::isnan(value)) {
        return false;
    }
    out = value;
    return true;
}

// Converting a double outside the int range is undefined in C++, so both ends are cut off before
// the cast: 3e9 gives INT_MAX, and -2.7 gives -2.
int clampToInt(double value) {
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value); // truncates toward zero
}

std::string floatText(float value) {
    char buffer[48];
    // to_chars without a precision writes the shortest text that reads back as the same float, so
    // 0.1f becomes "0.1". It adds no terminating zero, so the string is built from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Changes the ASCII letters A to Z only, independent of the locale; other bytes, such as those of
// UTF-8 characters, pass through.
std::string lowercase(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The only verdicts that say the file itself is bad: SQLite read it and found no database or a damaged one.
// Every other failure (I/O errors, locks, memory, a database of another shape) leaves the file alone.
bool saysFileIsCorrupt(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

const char* fileKindName(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// What stands at the path before the open. SQLite is handed only a regular file, a link to one, or nothing
// (it creates the file); anything else is refused without being opened, since opening a pipe or a device may
// block or write into it.
struct PathState {
    bool exists = false;    ///< something (even a dangling link) is at the path
    bool plainFile = false; ///< a regular file that is not a link: the only kind that may be set aside
    dev_t device = 0;       ///< lstat identity of a plain file, to recognise it again before a rename
    ino_t inode = 0;        ///< ditto
    std::string refusal;    ///< why the path may not be opened at all ("" when it may)
};

PathState inspectPath(const std::string& path) {
    PathState state;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        return state; // nothing there: SQLite creates the file
    }
    state.exists = true;
    if (S_ISREG(link.st_mode)) {
        state.plainFile = true;
        state.device = link.st_dev;
        state.inode = link.st_ino;
        return state;
    }
    if (!S_ISLNK(link.st_mode)) {
        state.refusal = std::string("it is ") + fileKindName(link.st_mode);
        return state;
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        state.refusal = "it is a link to nothing (" + std::string(std::strerror(errno)) + ")";
    } else if (!S_ISREG(target.st_mode)) {
        state.refusal = std::string("it is a link to ") + fileKindName(target.st_mode);
    }
    return state;
}

// True when the path still names the very plain file inspected before the open.
bool stillThePlainFile(const std::string& path, const PathState& before) {
    struct stat now {};
    return before.plainFile && ::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
           now.st_dev == before.device && now.st_ino == before.inode;
}

bool isPlainFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Renames path (and its -wal and -shm companions when they are plain files) to the first free
// "<path>.corrupt-N"; returns the new name or "" when the rename failed.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (pathExists(aside) || pathExists(aside + "-wal") || pathExists(aside + "-shm")) {
            continue;
        }
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            return std::string();
        }
        for (const char* companion : {"-wal", "-shm"}) {
            if (isPlainFile(path + companion)) {
                std::rename((path + companion).c_str(), (aside + companion).c_str());
            }
        }
        return aside;
    }
    return std::string();
}

// The checkpoint worker's connection holds SQLite's locks for microseconds at a time (reading the WAL index,
// moving read marks), so a flush that meets one retries for a moment instead of failing. Anything that holds
// the file longer (another process writing) still makes the flush fail, after about 2 ms.
int waitBriefly(void*, int attempts) {
    if (attempts >= 40) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return 1;
}

} // namespace

#ifdef __EMSCRIPTEN__
// The page copies the committed file to the browser's persistent storage.
EM_JS(void, tellPageStoreSaved, (void), {
    if (Module.gemwallStoreSaved) {
        Module.gemwallStoreSaved();
    }
});
#endif

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

UserDefault::~UserDefault() {
    // Process exit: write what is pending, without logging (the log may already be gone).
    if (m_db && !m_pending.empty()) {
        flushInternal(false);
    }
    closeDb();
    releaseOwnership();
}

// ---- opening and closing ----------------------------------------------------------------------------------

// Steps a "SELECT key, type, value" to its end into rows; returns the last step's result (SQLITE_DONE when
// every row was read).
int UserDefault::readRows(sqlite3_stmt* select, std::unordered_map<std::string, Entry>& rows) {
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int keyBytes = sqlite3_column_bytes(select, 0);
        const int type = sqlite3_column_int(select, 1);
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        const int valueBytes = sqlite3_column_bytes(select, 2);
        Entry entry;
        entry.kind = (type >= 0 && type <= 3) ? static_cast<Kind>(type) : Kind::String;
        entry.text.assign(value ? value : "", value ? static_cast<size_t>(valueBytes) : 0);
        rows[std::string(key ? key : "", key ? static_cast<size_t>(keyBytes) : 0)] = std::move(entry);
    }
    return rc;
}

UserDefault::OpenResult UserDefault::openFile(const std::string& path) {
    OpenResult result;
    auto fail = [&](Opened how, int rc, const std::string& why = std::string()) {
        result.how = saysFileIsCorrupt(rc) ? Opened::Corrupt : how;
        result.code = rc;
        result.error = !why.empty() ? why : m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        closeDb();
        return std::move(result);
    };
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(Opened::CannotWrite, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // quick_check first: it reads the header, so a file that is not a database fails here. Its verdict is
    // copied while the statement still owns it.
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(3)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const unsigned char* row = sqlite3_column_text(check, 0);
            if (!verdict.empty()) {
                verdict += "; ";
            }
            verdict += row ? reinterpret_cast<const char*>(row) : "no answer";
        }
        std::replace(verdict.begin(), verdict.end(), '\n', ' '); // one log line
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) {
        return fail(Opened::CannotWrite, rc);
    }
    if (verdict != "ok") {
        return fail(Opened::Corrupt, SQLITE_CORRUPT,
                    "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict));
    }
    // A database that holds anything but our one table belongs to another program: nothing is read from it
    // and nothing is written (no table added, the journal mode left as it is).
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(m_db,
                            "SELECT type, name FROM sqlite_master WHERE name NOT IN ('kv', "
                            "'sqlite_autoindex_kv_1') ORDER BY name LIMIT 1",
                            -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        return fail(Opened::CannotWrite, rc);
    }
    rc = sqlite3_step(select);
    std::string foreign;
    if (rc == SQLITE_ROW) {
        foreign = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))) + " \"" +
                  reinterpret_cast<const char*>(sqlite3_column_text(select, 1)) + "\"";
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        return fail(Opened::CannotWrite, rc);
    }
    if (!foreign.empty()) {
        return fail(Opened::Refused, SQLITE_OK,
                    "a database of another shape: it holds the " + foreign + ", which is not the store's");
    }
    // Load every row before anything is written, so that a file set aside is exactly what was found.
    rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                            -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        return fail(Opened::CannotWrite, rc);
    }
    rc = sqlite3_step(select);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(select, 0) > 0;
    sqlite3_finalize(select);
    if (rc != SQLITE_ROW) {
        return fail(Opened::CannotWrite, rc);
    }
    if (hasTable) {
        rc = sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            // A "kv" table without our columns.
            return fail(Opened::Refused, rc,
                        std::string("a database of another shape: ") + sqlite3_errmsg(m_db));
        }
        rc = readRows(select, result.rows);
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) {
            result.rows.clear();
            return fail(Opened::CannotWrite, rc);
        }
    }
    result.rowsRead = true;
    // SQLite opens a file it may not write (a read-only mount or file) for reading without a word.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        return fail(Opened::CannotWrite, SQLITE_READONLY, "the file can only be read");
    }

#ifdef __EMSCRIPTEN__
    // The browser build has no threads and no shared memory for a WAL index, and the page copies the store's
    // folder to the browser's storage after each commit: a rollback journal leaves the database file whole
    // after every commit, so each copy holds one consistent file.
    const char* journalMode = "PRAGMA journal_mode=DELETE";
#else
    const char* journalMode = "PRAGMA journal_mode=WAL";
#endif
    for (const char* sql : {journalMode, "PRAGMA synchronous=NORMAL"}) {
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return fail(Opened::CannotWrite, rc);
        }
    }
    rc = sqlite3_exec(m_db,
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                      "value TEXT NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(Opened::CannotWrite, rc);
    }

    const char* statements[] = {"INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)",
                                "BEGIN IMMEDIATE", "COMMIT"};
    sqlite3_stmt** targets[] = {&m_upsert, &m_begin, &m_commit};
    for (size_t i = 0; i < 3; ++i) {
        rc = sqlite3_prepare_v2(m_db, statements[i], -1, targets[i], nullptr);
        if (rc != SQLITE_OK) {
            return fail(Opened::CannotWrite, rc);
        }
    }

    // Commits report the WAL's size here; the hook also replaces SQLite's automatic checkpoint, which would
    // otherwise copy the WAL back and sync the file inside the flush that crosses its threshold.
    sqlite3_wal_hook(m_db, &UserDefault::onWalCommit, this);
    sqlite3_busy_handler(m_db, &waitBriefly, nullptr);

    // Values from the file, then the changes made in memory before the open (they win and stay pending).
    adoptRows(std::move(result.rows));
    m_path = path;
    return result;
}

void UserDefault::adoptRows(std::unordered_map<std::string, Entry> rows) {
    for (const auto& key : m_pending) {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            rows[key] = it->second;
        }
    }
    m_values = std::move(rows);
}

UserDefault::OpenResult UserDefault::openTidily(const std::string& path) {
    // What a failed attempt created (an empty -wal, a few bytes of -shm, an empty file) is removed again;
    // what was there before is never touched.
    const char* suffixes[] = {"", "-wal", "-shm", "-journal"};
    bool existed[4];
    for (int i = 0; i < 4; ++i) {
        existed[i] = pathExists(path + suffixes[i]);
    }
    OpenResult result = openFile(path);
    if (result.how != Opened::Ok) {
        for (int i = 0; i < 4; ++i) {
            if (!existed[i] && isPlainFile(path + suffixes[i])) {
                ::unlink((path + suffixes[i]).c_str());
            }
        }
    }
    return result;
}

// An exclusive advisory lock on the store file, held while the store is open: a second game process on
// the same file is refused instead of mixing its saves with ours. (flock locks do not interact with the
// POSIX locks SQLite takes, and the descriptor stays open until SQLite has closed the file, so closing it
// never drops SQLite's own locks.) A file that does not exist yet is locked once SQLite has created it.
bool UserDefault::takeOwnership(const std::string& path, std::string& error) {
    if (m_ownerFd >= 0) {
        return true;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return true; // nothing to own yet, or nothing SQLite could open either
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            error = "another game process is using it";
            return false;
        }
        return true; // a file system without locks: nothing to refuse on
    }
    m_ownerFd = fd;
    return true;
}

void UserDefault::releaseOwnership() {
    if (m_ownerFd >= 0) {
        ::close(m_ownerFd);
        m_ownerFd = -1;
    }
}

// Another game process owns the file: nothing of it stays open, and it is never tried again.
bool UserDefault::refuseOwned(const std::string& path, const std::string& error) {
    closeDb();
    log("UserDefault: \"%s\" is refused (%s); it is left alone and values are kept in memory only",
        path.c_str(), error.c_str());
    m_saidMemoryOnly = true;
    m_retryPath.clear();
    return false;
}

bool UserDefault::opened(const std::string& path) {
    std::string error;
    if (!takeOwnership(path, error)) {
        return refuseOwned(path, error);
    }
    m_saidMemoryOnly = false;
    m_retryPath.clear();
    startCheckpointer();
    return true;
}

// The values of a file that cannot be opened for writing, read without creating or changing anything
// next to it (an immutable read sees the database file as it is).
bool UserDefault::readWithoutWriting(const std::string& path, std::unordered_map<std::string, Entry>& rows) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    sqlite3_stmt* select = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    if (ok) {
        rc = readRows(select, rows);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (!ok) {
        rows.clear();
    }
    return ok;
}

bool UserDefault::open(const std::string& path) {
    if (m_db || m_ownerFd >= 0 || !m_retryPath.empty()) {
        close();
    }
    m_retryPath.clear();
    m_noticeGiven = false;
    if (path.empty()) {
        log("UserDefault: no store file given; values are kept in memory only");
        m_saidMemoryOnly = true;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    const PathState before = inspectPath(path);
    if (!before.refusal.empty()) {
        log("UserDefault: \"%s\" is not a store file (%s); it is left alone and values are kept in memory "
            "only",
            path.c_str(), before.refusal.c_str());
        m_saidMemoryOnly = true;
        return false;
    }
    std::string error;
    if (!takeOwnership(path, error)) {
        return refuseOwned(path, error);
    }
    OpenResult result = openTidily(path);
    if (result.how == Opened::Ok) {
        return opened(path);
    }
    if (before.exists && result.how == Opened::Corrupt) {
        if (!stillThePlainFile(path, before)) {
            result.error += "; not set aside: only a regular file is";
        } else {
            releaseOwnership();
            if (const std::string aside = setAside(path); !aside.empty()) {
                log("UserDefault: \"%s\" is not a readable store (%s); set aside as \"%s\", starting a fresh "
                    "store",
                    path.c_str(), result.error.c_str(), aside.c_str());
                result = openTidily(path);
                if (result.how == Opened::Ok) {
                    return opened(path);
                }
            } else {
                result.error += "; could not set it aside: " + std::string(std::strerror(errno));
            }
        }
    }
    if (result.how == Opened::CannotWrite) {
        // The saved progress is still shown; every flush tries the file again.
        std::unordered_map<std::string, Entry> rows = std::move(result.rows);
        const bool read = result.rowsRead || (before.exists && readWithoutWriting(path, rows));
        adoptRows(std::move(rows));
        m_retryPath = path;
        m_saidMemoryOnly = true;
        log("UserDefault: progress cannot be saved now: \"%s\" cannot be written (%s, code %d); %s, and each "
            "save tries the file again",
            path.c_str(), result.error.c_str(), result.code,
            read            ? "its saved values are shown"
            : before.exists ? "its values could not be read either"
                            : "the game starts fresh");
        return false;
    }
    releaseOwnership();
    log("UserDefault: cannot open \"%s\" (%s, code %d); the file is left as it is and values are kept in "
        "memory only",
        path.c_str(), result.error.c_str(), result.code);
    m_saidMemoryOnly = true;
    return false;
}

std::string UserDefault::takeCannotSaveNotice() {
    if (m_retryPath.empty() || m_noticeGiven) {
        return std::string();
    }
    m_noticeGiven = true;
    return kCannotSaveNotice;
}

// A flush while the file cannot be written: one quiet attempt to open it for writing.
void UserDefault::retryOpen() {
    const std::string path = m_retryPath;
    if (openTidily(path).how == Opened::Ok && opened(path)) {
        log("UserDefault: \"%s\" can be written again; progress is saved", path.c_str());
    }
}

// ---- the checkpoint worker --------------------------------------------------------------------------------

int UserDefault::onWalCommit(void* self, sqlite3* db, const char*, int pages) {
    if (pages >= kWalLimitPages) {
        // Flushes come back to back faster than the worker's checkpoints finish, so the WAL never gets fully
        // copied at a moment when no flush is writing and cannot restart. Copy the tail here, once: the
        // worker has copied nearly everything already, and the next flush starts the WAL from its beginning.
        // Busy (the worker is inside a checkpoint) just means: try again at the next commit.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (pages >= kCheckpointPages) {
        auto* store = static_cast<UserDefault*>(self);
        std::lock_guard<std::mutex> lock(store->m_checkpointMutex);
        if (!store->m_checkpointWanted) {
            store->m_checkpointWanted = true;
            store->m_checkpointWake.notify_all();
        }
    }
    return SQLITE_OK;
}

void UserDefault::startCheckpointer() {
    stopCheckpointer();
#ifdef __EMSCRIPTEN__
    return; // no threads in the page, and a rollback journal needs no checkpoints
#endif
    {
        std::lock_guard<std::mutex> lock(m_checkpointMutex);
        m_checkpointWanted = false;
        m_checkpointRunning = false;
        m_stopCheckpointer = false;
        m_checkpointsDone = 0;
    }
    m_checkpointer = std::thread(&UserDefault::checkpointerLoop, this, m_path);
}

void UserDefault::stopCheckpointer() {
    if (!m_checkpointer.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_checkpointMutex);
        m_stopCheckpointer = true;
        m_checkpointWake.notify_all();
    }
    m_checkpointer.join();
}

// Runs on the worker: waits for a request and checkpoints passively, which never blocks the main
// connection's writes (it copies what was committed when it started; a later request copies the rest). It
// logs nothing (the log belongs to the main thread); a failed checkpoint is simply asked for again by the
// next commit, since the WAL stays past the threshold.
void UserDefault::checkpointerLoop(std::string path) {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_checkpointMutex);
            m_checkpointWake.wait(lock, [this] { return m_checkpointWanted || m_stopCheckpointer; });
            if (m_stopCheckpointer) {
                break;
            }
            m_checkpointWanted = false;
            m_checkpointRunning = true;
        }
        if (!db) {
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            } else {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        if (db) {
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(m_checkpointMutex);
            m_checkpointRunning = false;
            ++m_checkpointsDone;
            m_checkpointWake.notify_all();
        }
    }
    sqlite3_close(db);
}

int UserDefault::checkpointsDone() const {
    std::lock_guard<std::mutex> lock(m_checkpointMutex);
    return m_checkpointsDone;
}

void UserDefault::waitForCheckpointsForTests() {
    std::unique_lock<std::mutex> lock(m_checkpointMutex);
    m_checkpointWake.wait(lock, [this] {
        return !m_checkpointer.joinable() || m_stopCheckpointer ||
               (!m_checkpointWanted && !m_checkpointRunning);
    });
}

void UserDefault::closeDb() {
    // The worker's connection goes first, so the main one is the last and its close checkpoints the rest.
    stopCheckpointer();
    for (sqlite3_stmt** stmt : {&m_upsert, &m_begin, &m_commit}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

void UserDefault::close() {
    m_retryPath.clear();
    if (!m_db) {
        releaseOwnership();
        return;
    }
    flush();
    closeDb();
    releaseOwnership();
    // Only what still waits to be written stays in memory; the rest belongs to the closed file.
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (m_pending.count(it->first)) {
            ++it;
        } else {
            it = m_values.erase(it);
        }
    }
}

void UserDefault::abandon() {
    closeDb();
    releaseOwnership();
    m_retryPath.clear();
    m_values.clear();
    m_pending.clear();
}

void UserDefault::resetForTests() {
    closeDb();
    releaseOwnership();
    m_retryPath.clear();
    m_noticeGiven = false;
    m_killAtWrite = 0;
    m_killed = false;
    m_transactionDepth = 0;
    m_flushHeld = false;
    m_values.clear();
    m_pending.clear();
    m_saidMemoryOnly = false;
}

bool UserDefault::execForTests(const std::string& sql) {
    if (!m_db) {
        return false;
    }
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void UserDefault::killAtWriteForTests(int n) {
    m_killAtWrite = n;
}

// ---- values -----------------------------------------------------------------------------------------------

void UserDefault::noteMemoryOnly() {
    if (!m_db && !m_saidMemoryOnly) {
        m_saidMemoryOnly = true;
        log("UserDefault: no store file is open; values are kept in memory only");
    }
}

void UserDefault::set(const std::string& key, Kind kind, std::string text) {
    noteMemoryOnly();
    auto it = m_values.find(key);
    // The kind is compared too: storing the string "1" over the integer 1 is a change, although
    // the text is the same.
    if (it != m_values.end() && it->second.kind == kind && it->second.text == text) {
        return; // unchanged: either still pending or already what the file holds
    }
    Entry& entry = m_values[key];
    entry.kind = kind;
    entry.text = std::move(text);
    // Keys are unique in the set, so three changes to one key before a flush write one row with
    // the last value.
    m_pending.insert(key);
}

// The pointer refers into m_values and lasts only until that entry is erased or the map is
// replaced by open(); the getters use it at once.
const UserDefault::Entry* UserDefault::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool UserDefault::hasKey(const std::string& key) const {
    return find(key) != nullptr;
}

std::vector<UserDefault::StoredValue> UserDefault::values() const {
    std::vector<StoredValue> out;
    out.reserve(m_values.size());
    for (const auto& value : m_values) {
        StoredValue v;
        v.key = value.first;
        switch (value.second.kind) {
        case Kind::Bool:
            v.type = ValueType::Bool;
            break;
        case Kind::Integer:
            v.type = ValueType::Integer;
            break;
        case Kind::Float:
            v.type = ValueType::Float;
            break;
        case Kind::String:
            v.type = ValueType::String;
            break;
        }
        v.text = value.second.text;
        out.push_back(std::move(v));
    }
    std::sort(out.begin(), out.end(),
              [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
    return out;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
    const Entry* e = find(key);
    if (!e) {
        return def;
    }
    // Words count only for values set as strings. Text that is neither word falls through to the
    // number test, so "2" is true, "0" is false and "maybe" gives def.
    if (e->kind == Kind::String) {
        const std::string lower = lowercase(trimmed(e->text));
        if (lower == "true" || lower == "yes") {
            return true;
        }
        if (lower == "false" || lower == "no") {
            return false;
        }
    }
    double value = 0;
    return wholeNumber(e->text, value) ? value != 0.0 : def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) {
    const Entry* e = find(key);
    double value = 0;
    if (!e || !wholeNumber(e->text, value)) {
        return def;
    }
    return clampToInt(value); // every int is exact in a double
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
    const Entry* e = find(key);
    double value = 0;
    if (!e || !wholeNumber(e->text, value)) {
        return def;
    }
    return static_cast<float>(value);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    const Entry* e = find(key);
    if (!e) {
        return def;
    }
    // Booleans are stored as digits but read back as words, which getBoolForKey() understands if
    // they are stored again as a string.
    if (e->kind == Kind::Bool) {
        return e->text == "0" ? "false" : "true";
    }
    return e->text;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Kind::Bool, value ? "1" : "0");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Kind::Integer, std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, Kind::Float, floatText(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Kind::String, value);
}

// ---- flushing ---------------------------------------------------------------------------------------------

bool UserDefault::flush() {
    if (m_transactionDepth > 0) {
        m_flushHeld = true;
        return true;
    }
    return flushInternal(true);
}

UserDefault::Transaction::Transaction(UserDefault& store) : m_store(store) {
    ++m_store.m_transactionDepth;
}

UserDefault::Transaction::~Transaction() {
    if (--m_store.m_transactionDepth == 0 && m_store.m_flushHeld) {
        m_store.m_flushHeld = false;
        m_store.flushInternal(true);
    }
}

bool UserDefault::flushInternal(bool logFailure) {
    if (m_pending.empty()) {
        return true;
    }
    if (m_killed) {
        return false; // the simulated kill: this process writes nothing more
    }
    if (!m_db && !m_retryPath.empty()) {
        retryOpen();
    }
    if (!m_db) {
        noteMemoryOnly();
        return false;
    }
    auto failed = [&](int rc) {
        const std::string message = sqlite3_errmsg(m_db);
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (logFailure) {
            log("UserDefault: flush of %zu keys to \"%s\" failed (%s, code %d); kept for the next flush",
                m_pending.size(), m_path.c_str(), message.c_str(), rc);
        }
        return false;
    };
    int rc = sqlite3_step(m_begin);
    sqlite3_reset(m_begin);
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    for (const auto& key : m_pending) {
        if (m_killAtWrite > 0 && --m_killAtWrite == 0) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            closeDb();
            releaseOwnership();
            m_killed = true;
            return false;
        }
        const Entry& entry = m_values[key];
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(entry.kind));
        sqlite3_bind_text(m_upsert, 3, entry.text.data(), static_cast<int>(entry.text.size()), SQLITE_STATIC);
        rc = sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (rc != SQLITE_DONE) {
            return failed(rc);
        }
    }
    rc = sqlite3_step(m_commit);
    sqlite3_reset(m_commit);
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    m_pending.clear();
#ifdef __EMSCRIPTEN__
    tellPageStoreSaved();
#endif
    return true;
}

} // namespace engine
