// GuardedText: bytes placed at the very end of readable memory with an unreadable page right behind them, so
// a read past their end faults at once (and the sanitizer reports it), even inside a library that was built
// without the sanitizer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace test_support {

class GuardedText {
public:
    // bytes are copied as they are: add the terminator the case needs (or none).
    explicit GuardedText(const std::string& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t readable = (bytes.size() + page - 1) / page * page + page;
        m_length = readable + page;
        void* memory = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return;
        }
        m_base = static_cast<char*>(memory);
        mprotect(m_base + readable, page, PROT_NONE);
        m_data = m_base + readable - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
        m_size = bytes.size();
    }
    ~GuardedText() {
        if (m_base != nullptr) {
            munmap(m_base, m_length);
        }
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    const char* data() const { return m_data; } ///< the bytes, null when memory could not be mapped
    size_t size() const { return m_size; }

private:
    char* m_base = nullptr; ///< start of the mapping
    size_t m_length = 0;    ///< bytes mapped, the guard page included
    char* m_data = nullptr; ///< the copied bytes, ending at the guard page
    size_t m_size = 0;      ///< number of copied bytes
};

} // namespace test_support
