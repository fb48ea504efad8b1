// The key-value store on SQLite: memory first, one transaction per flush, corrupt files set aside.
#include "engine/io/UserDefault.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>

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

// Errors that say nothing about the file's health: the file is left where it is.
bool isTransient(int code) {
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_RECOVERY is 261,
    // and 261 & 0xff is 5, SQLITE_BUSY. openFile() turns extended codes on, so a direct comparison
    // would miss such variants.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_INTERRUPT;
}

// Renames path (and its -wal and -shm companions) to the first free "<path>.corrupt-N"; returns the new name
// or
// "" when the rename failed.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        // rename() replaces an existing target on POSIX systems, so a number counts as free only
        // when the main name and both companion names are unused. This keeps files set aside
        // earlier.
        if (pathExists(aside) || pathExists(aside + "-wal") || pathExists(aside + "-shm")) {
            continue;
        }
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            return std::string();
        }
        // The companions have to move too: a -wal file left at the old name would sit beside the
        // fresh database created there. Their rename results are not checked.
        for (const char* companion : {"-wal", "-shm"}) {
            if (pathExists(path + companion)) {
                std::rename((path + companion).c_str(), (aside + companion).c_str());
            }
        }
        return aside;
    }
    return std::string();
}

} // namespace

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
    // The message is copied before closeDb(), because sqlite3_errmsg() belongs to the connection.
    // If SQLite could not even allocate a handle, the text comes from the code alone.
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
    // From here on the calls return extended codes, which isTransient() reduces again.
    sqlite3_extended_result_codes(m_db, 1);
    // quick_check first: it reads the header, so a file that is not a database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A healthy file yields the single row "ok"; other text describes a problem. That case
        // sets SQLITE_CORRUPT by hand, since the step itself succeeded and its code would not show
        // damage.
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            if (!verdict || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
                sqlite3_finalize(check);
                code = SQLITE_CORRUPT;
                error = std::string("integrity check: ") +
                        (verdict ? reinterpret_cast<const char*>(verdict) : "no answer");
                closeDb();
                return false;
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        return fail(rc);
    }
    // Load every row before anything is written, so that a file set aside is exactly what was found. A table
    // of another shape makes this fail and the file counts as unreadable.
    std::unordered_map<std::string, Entry> loaded;
    sqlite3_stmt* select = nullptr;
    // The table is looked up first because a new, empty file has no kv table, and selecting from
    // it would count as a failure.
    rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                            -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    rc = sqlite3_step(select);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(select, 0) > 0;
    sqlite3_finalize(select);
    // rc still holds the result of the step, not of the finalize. count(*) gives one row even when
    // it counts nothing, so a result other than SQLITE_ROW is an error.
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
            // The byte count is asked for after the text, so it measures the UTF-8 form just
            // produced. Using it instead of the terminating zero keeps text with embedded zero
            // bytes whole.
            const int keyBytes = sqlite3_column_bytes(select, 0);
            const int type = sqlite3_column_int(select, 1);
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            const int valueBytes = sqlite3_column_bytes(select, 2);
            Entry entry;
            // A type number outside 0 to 3 is read as String, so the row's text survives and can
            // still be converted by the getters.
            entry.kind = (type >= 0 && type <= 3) ? static_cast<Kind>(type) : Kind::String;
            entry.text.assign(value ? value : "", value ? static_cast<size_t>(valueBytes) : 0);
            loaded[std::string(key ? key : "", key ? static_cast<size_t>(keyBytes) : 0)] = std::move(entry);
        }
        sqlite3_finalize(select);
        // The loop also ends on a read error. Only SQLITE_DONE means that the last row was
        // reached; otherwise the partly filled map is discarded.
        if (rc != SQLITE_DONE) {
            return fail(rc);
        }
    }

    // WAL mode is recorded in the database file, while synchronous applies to this connection and
    // has to be set at each open.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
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
    // The order must match the statements array. Preparing the INSERT needs the kv table, so this
    // comes after CREATE TABLE.
    sqlite3_stmt** targets[] = {&m_upsert, &m_begin, &m_commit};
    for (size_t i = 0; i < 3; ++i) {
        rc = sqlite3_prepare_v2(m_db, statements[i][0], -1, targets[i], nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
    }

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
    // When the flush inside close() fails, its pending keys survive and are merged into the store
    // opened next.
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
        // The error code is not examined: if the folder cannot be made, opening the file fails and
        // that error is the one logged.
        std::filesystem::create_directories(parent, ec);
    }
    // Must be asked before openFile(), which can create the file itself. Otherwise a path that had
    // no file could look like an unreadable store.
    const bool existed = pathExists(path);
    std::string error;
    int code = SQLITE_OK;
    if (openFile(path, error, code)) {
        m_saidMemoryOnly = false;
        return true;
    }
    // A locked database or a lack of memory leaves the file in place, so a later open() can still
    // succeed with its contents.
    if (existed && !isTransient(code)) {
        const std::string aside = setAside(path);
        if (!aside.empty()) {
            log("UserDefault: \"%s\" is not a readable store (%s); set aside as \"%s\", starting a fresh "
                "store",
                path.c_str(), error.c_str(), aside.c_str());
            std::string retryError;
            // The path is free after the rename, so this attempt creates a new database. It is the
            // only retry.
            if (openFile(path, retryError, code)) {
                m_saidMemoryOnly = false;
                return true;
            }
            error = retryError;
        } else {
            error += "; could not set it aside: " + std::string(std::strerror(errno));
        }
    }
    log("UserDefault: cannot open \"%s\" (%s); values are kept in memory only", path.c_str(), error.c_str());
    // The failure has just been logged, so this keeps noteMemoryOnly() from repeating the news at
    // the next set.
    m_saidMemoryOnly = true;
    return false;
}

void UserDefault::closeDb() {
    // Statements are finalized before their connection is closed. Finalizing null does nothing, so
    // this also serves an openFile() that failed before preparing them.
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
    // Must run before the loop below: a successful flush empties m_pending, so the loop then drops
    // every value, while a failed one leaves the unsaved keys to be kept.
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
        // The message is taken before ROLLBACK, which would overwrite it. SQLite ends the
        // transaction itself on some errors, and BEGIN may have failed, so autocommit is checked
        // before rolling back.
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
    // BEGIN IMMEDIATE takes the write lock at once, so a competing writer makes the flush fail
    // here, before a row is written.
    int rc = sqlite3_step(m_begin);
    sqlite3_reset(m_begin);
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    for (const auto& key : m_pending) {
        const Entry& entry = m_values[key];
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // The number of the Kind goes into the file, so renumbering the enum would change the
        // meaning of rows already saved.
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(entry.kind));
        // SQLITE_STATIC makes SQLite use the bytes without copying them. Key and entry must
        // therefore stay unchanged until the step is done, and the bindings are cleared
        // afterwards.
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
    // Cleared only after COMMIT succeeded; an earlier return leaves every key pending.
    m_pending.clear();
    return true;
}

} // namespace engine
