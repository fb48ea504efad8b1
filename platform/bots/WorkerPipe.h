// The pipe a forked fight worker writes its records into.
#pragma once

#include <unistd.h>

#include <string>

namespace bots {

// Writes all of `text` to `fd`, going on after partial writes; false when a write fails.
inline bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n <= 0) {
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace bots
