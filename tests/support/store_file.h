// readStoreFile: a value of the key-value store's file read by a SQLite connection of its own, as a killed
// process would leave it.
#pragma once

#include <sqlite3.h>
#include <string>

namespace test_support {

// The value stored under `key` in the store file at `path`; "" when absent or unreadable.
inline std::string readStoreFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

} // namespace test_support
