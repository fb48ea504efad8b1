// Stand-ins for a failing disk in the store's tests: SQLite's default VFS with the mapping of the
// shared-memory file failing, or with every open for writing failing.
#pragma once

#include <sqlite3.h>

namespace test_support {

// The default VFS with one change: mapping the shared-memory (-shm) file fails as it does when the disk is
// full (SQLITE_IOERR_SHMSIZE). Installed as the default VFS while alive, so it holds for root as well.
class FullDiskShmVfs {
public:
    FullDiskShmVfs() : m_real(sqlite3_vfs_find(nullptr)), m_vfs(*m_real) {
        m_vfs.zName = "gemwall-full-disk-shm";
        m_vfs.pAppData = this;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &FullDiskShmVfs::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDiskShmVfs() { sqlite3_vfs_unregister(&m_vfs); }
    FullDiskShmVfs(const FullDiskShmVfs&) = delete;
    FullDiskShmVfs& operator=(const FullDiskShmVfs&) = delete;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskShmVfs*>(vfs->pAppData);
        const int rc = self->m_real->xOpen(self->m_real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
            self->m_methods = *file->pMethods;
            self->m_methods.xShmMap = &FullDiskShmVfs::shmMap;
            file->pMethods = &self->m_methods;
        }
        return rc;
    }
    static int shmMap(sqlite3_file*, int, int, int, void volatile** page) {
        *page = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }

    sqlite3_vfs* m_real;          // the VFS it wraps
    sqlite3_vfs m_vfs;            // the copy registered as the default
    sqlite3_io_methods m_methods; // the real file methods with the failing mapping
};

// The default VFS with every open for writing failing with an I/O error (a disk that fails as the game
// starts): only a read-only open of the database gets through.
class NoWritableOpenVfs {
public:
    NoWritableOpenVfs() : m_real(sqlite3_vfs_find(nullptr)), m_vfs(*m_real) {
        m_vfs.zName = "gemwall-no-writable-open";
        m_vfs.pAppData = this;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &NoWritableOpenVfs::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~NoWritableOpenVfs() { sqlite3_vfs_unregister(&m_vfs); }
    NoWritableOpenVfs(const NoWritableOpenVfs&) = delete;
    NoWritableOpenVfs& operator=(const NoWritableOpenVfs&) = delete;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<NoWritableOpenVfs*>(vfs->pAppData);
        if ((flags & SQLITE_OPEN_READWRITE) != 0) {
            file->pMethods = nullptr;
            return SQLITE_IOERR;
        }
        return self->m_real->xOpen(self->m_real, name, file, flags, outFlags);
    }

    sqlite3_vfs* m_real; // the VFS it wraps
    sqlite3_vfs m_vfs;   // the copy registered as the default
};

} // namespace test_support
