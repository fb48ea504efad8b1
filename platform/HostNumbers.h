// Range-checked readers of the numbers that come from the command line, scripts and sandbox commands.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace gemwall::host {

// Reads `text` as a whole decimal integer in [low, high]. False for empty text, anything after the digits,
// and any value outside the range, including one too large for a long long (never wraps or saturates).
inline bool parseIntegerIn(const std::string& text, long long low, long long high, long long* value) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < low || v > high) {
        return false;
    }
    *value = v;
    return true;
}

// The same for an int (or another integer type narrower than long long).
template <class T> bool parseIntegerIn(const std::string& text, T low, T high, T* value) {
    long long v = 0;
    if (!parseIntegerIn(text, static_cast<long long>(low), static_cast<long long>(high), &v)) {
        return false;
    }
    *value = static_cast<T>(v);
    return true;
}

// Reads `text` as a finite decimal number in [low, high]; false otherwise (overflow, nan, inf included).
inline bool parseNumberIn(const std::string& text, double low, double high, double* value) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n') {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < low || v > high) {
        return false;
    }
    *value = v;
    return true;
}

// "low..high", as the messages that refuse a number show the range.
inline std::string rangeText(long long low, long long high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

} // namespace gemwall::host
