// The shortest text that reads back as the same float or double, in the form std::to_chars(first, last,
// value) gives: the fewest significant digits that round-trip, written plain or with an exponent ("1e+20",
// "1.5e-07"), whichever is shorter, plain when both are as long. The browser build's C++ library has no
// floating-point to_chars, so the web build declares those overloads here (this header is included first in
// every file of that build) on top of this one implementation.
#pragma once

#include <charconv>
#include <cstddef>

namespace gemwall::web {

// Writes the text into [first, last); returns the end of the text, or nullptr when it does not fit.
char* shortestFloatText(char* first, char* last, double value, bool isFloat);

} // namespace gemwall::web

#if defined(__EMSCRIPTEN__) && defined(GEMWALL_WEB_TO_CHARS)
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    char* end = gemwall::web::shortestFloatText(first, last, value, false);
    return end ? to_chars_result{end, errc()} : to_chars_result{last, errc::value_too_large};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    char* end = gemwall::web::shortestFloatText(first, last, value, true);
    return end ? to_chars_result{end, errc()} : to_chars_result{last, errc::value_too_large};
}

} // namespace std
#endif
