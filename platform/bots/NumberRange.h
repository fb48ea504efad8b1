// The ranges "A-B" of the bot-run tools: the copies of their "--copies" option, the levels of a target line.
#pragma once

#include <string>

#include "HostNumbers.h"

namespace bots {

// Reads "A-B" (or a single number "A") into [*first, *last], with 1 <= A <= B <= high. False for anything
// else.
inline bool parseNumberRange(const std::string& text, long long high, int* first, int* last) {
    const size_t dash = text.find('-');
    long long a = 0, b = 0;
    if (!gemwall::host::parseIntegerIn(text.substr(0, dash), 1, high, &a) ||
        !gemwall::host::parseIntegerIn(dash == std::string::npos ? text : text.substr(dash + 1), a, high,
                                       &b)) {
        return false;
    }
    *first = static_cast<int>(a);
    *last = static_cast<int>(b);
    return true;
}

} // namespace bots
