// Shortest round-trip texts of floats and doubles, from the C library's correctly rounded printf and strtod.
#include "ShortestFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gemwall::web {
namespace {

bool readsBack(const char* text, double value, bool isFloat) {
    return isFloat ? std::strtof(text, nullptr) == static_cast<float>(value)
                   : std::strtod(text, nullptr) == value;
}

// The digits (no point, no trailing zeros) and the decimal exponent of the first one, for the fewest
// significant digits that read back as value (finite, above zero).
void shortestDigits(double value, bool isFloat, std::string& digits, int& exponent) {
    const int most = isFloat ? 9 : 17;
    char text[64];
    for (int precision = 1; precision <= most; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (precision == most || readsBack(text, value, isFloat)) {
            break;
        }
    }
    // text is "D.DDDDe[+-]XX" (or "De[+-]XX" for one digit).
    const char* e = std::strchr(text, 'e');
    exponent = std::atoi(e + 1);
    digits.clear();
    for (const char* p = text; p < e; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

std::string plainForm(const std::string& digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    if (count <= exponent + 1) {
        return digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
    }
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

std::string exponentForm(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) {
        text += "." + digits.substr(1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return text + tail;
}

} // namespace

char* shortestFloatText(char* first, char* last, double value, bool isFloat) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), isFloat, digits, exponent);
        std::string plain = plainForm(digits, exponent);
        if (exponent + 1 >= static_cast<int>(digits.size())) {
            // A whole number written plain shows its exact value, as to_chars does, not the shortest digits
            // padded with zeros (the same length either way).
            char exact[400];
            std::snprintf(exact, sizeof exact, "%.0f", std::fabs(value));
            plain = exact;
        }
        const std::string scientific = exponentForm(digits, exponent);
        text = (value < 0 ? "-" : "") + (scientific.size() < plain.size() ? scientific : plain);
    }
    if (static_cast<ptrdiff_t>(text.size()) > last - first) {
        return nullptr;
    }
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

} // namespace gemwall::web
