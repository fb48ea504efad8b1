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
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/Log.h"

namespace engine {
namespace {

bool pathExists(const std::string& path) {
    struct stat st {};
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
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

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
}

// ---- opening and closing ----------------------------------------------------------------------------------

bool UserDefault::openFile(const std::string& path, std::string& error, int& code) {
    code = SQLITE_OK;
    auto fail = [&](int rc) {
        code = rc;
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        closeDb();
        return false;
    };
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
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
        return fail(rc);
    }
    if (verdict != "ok") {
        code = SQLITE_CORRUPT;
        error = "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict);
        closeDb();
        return false;
    }
    // Load every row before anything is written, so that a file set aside is exactly what was found. A table
    // of another shape makes this fail and the file counts as unreadable.
    std::unordered_map<std::string, Entry> loaded;
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                            -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    rc = sqlite3_step(select);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(select, 0) > 0;
    sqlite3_finalize(select);
    if (rc != SQLITE_ROW) {
        return fail(rc);
    }
    if (hasTable) {
        rc = sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const int keyBytes = sqlite3_column_bytes(select, 0);
            const int type = sqlite3_column_int(select, 1);
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            const int valueBytes = sqlite3_column_bytes(select, 2);
            Entry entry;
            entry.kind = (type >= 0 && type <= 3) ? static_cast<Kind>(type) : Kind::String;
            entry.text.assign(value ? value : "", value ? static_cast<size_t>(valueBytes) : 0);
            loaded[std::string(key ? key : "", key ? static_cast<size_t>(keyBytes) : 0)] = std::move(entry);
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) {
            return fail(rc);
        }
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
            return fail(rc);
        }
    }
    rc = sqlite3_exec(m_db,
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                      "value TEXT NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }

    const char* statements[][2] = {
        {"INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", nullptr},
        {"BEGIN IMMEDIATE", nullptr},
        {"COMMIT", nullptr}};
    sqlite3_stmt** targets[] = {&m_upsert, &m_begin, &m_commit};
    for (size_t i = 0; i < 3; ++i) {
        rc = sqlite3_prepare_v2(m_db, statements[i][0], -1, targets[i], nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
    }

    // Commits report the WAL's size here; the hook also replaces SQLite's automatic checkpoint, which would
    // otherwise copy the WAL back and sync the file inside the flush that crosses its threshold.
    sqlite3_wal_hook(m_db, &UserDefault::onWalCommit, this);
    sqlite3_busy_handler(m_db, &waitBriefly, nullptr);

    // Values from the file, then the changes made in memory before the open (they win and stay pending).
    for (const auto& key : m_pending) {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            loaded[key] = it->second;
        }
    }
    m_values = std::move(loaded);
    m_path = path;
    return true;
}

bool UserDefault::open(const std::string& path) {
    if (m_db) {
        close();
    }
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
    int code = SQLITE_OK;
    if (openFile(path, error, code)) {
        m_saidMemoryOnly = false;
        startCheckpointer();
        return true;
    }
    if (before.exists && saysFileIsCorrupt(code)) {
        if (!stillThePlainFile(path, before)) {
            error += "; not set aside: only a regular file is";
        } else if (const std::string aside = setAside(path); !aside.empty()) {
            log("UserDefault: \"%s\" is not a readable store (%s); set aside as \"%s\", starting a fresh "
                "store",
                path.c_str(), error.c_str(), aside.c_str());
            std::string retryError;
            if (openFile(path, retryError, code)) {
                m_saidMemoryOnly = false;
                startCheckpointer();
                return true;
            }
            error = retryError;
        } else {
            error += "; could not set it aside: " + std::string(std::strerror(errno));
        }
    }
    log("UserDefault: cannot open \"%s\" (%s, code %d); the file is left as it is and values are kept in "
        "memory only",
        path.c_str(), error.c_str(), code);
    m_saidMemoryOnly = true;
    return false;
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
    if (!m_db) {
        return;
    }
    flush();
    closeDb();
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
    m_values.clear();
    m_pending.clear();
}

void UserDefault::resetForTests() {
    closeDb();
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
    if (it != m_values.end() && it->second.kind == kind && it->second.text == text) {
        return; // unchanged: either still pending or already what the file holds
    }
    Entry& entry = m_values[key];
    entry.kind = kind;
    entry.text = std::move(text);
    m_pending.insert(key);
}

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
    return flushInternal(true);
}

bool UserDefault::flushInternal(bool logFailure) {
    if (m_pending.empty()) {
        return true;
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
