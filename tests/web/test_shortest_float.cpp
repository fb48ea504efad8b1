// The browser build writes floats with its own shortest-text routine (its C++ library has none); the store's
// and the recordings' texts must be the native std::to_chars's, character for character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "web/ShortestFloat.h"

namespace {

// With no format or precision given, std::to_chars writes the shortest text that reads back as the
// same value. It adds no terminator, so the string must end at result.ptr.
template <typename T> std::string native(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The last argument is true for float and false for double, because the shortest digits depend on
// the type: 0.1f must give 0.1, not the longer digits of its exact value. A null end becomes a
// text no number has, so a refusal shows up as a mismatch.
template <typename T> std::string web(T value) {
    char buffer[64];
    char* end =
        gemwall::web::shortestFloatText(buffer, buffer + sizeof buffer, value, sizeof(T) == sizeof(float));
    return end ? std::string(buffer, end) : std::string("(does not fit)");
}

// The doubles cover both zeros, the smallest subnormal and normal, the largest finite value, the
// infinities and integers past 2^53, where 9007199254740993.0 is already rounded to an even
// neighbour.
TEST(ShortestFloat, TableOfValuesMatchesToChars) {
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.1,
                              0.3,
                              1.5,
                              100.0,
                              1e15,
                              1e16,
                              1e17,
                              1e21,
                              1e22,
                              1e23,
                              123456789012345680.0,
                              0.001,
                              1e-5,
                              1e-7,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              9007199254740993.0,
                              0.30000000000000004,
                              144115188075855877.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : doubles) {
        EXPECT_EQ(web(value), native(value)) << "double " << value;
    }
    const float floats[] = {0.0f, -0.0f,       1.0f,        0.1f,          16.5f,    660.0f,
                            1e7f, 1e8f,        1e10f,       3.4028235e38f, 1e-45f,   1.17549435e-38f,
                            0.2f, 33554432.0f, 16777217.0f, 1234.5678f,    -7.25e-3f};
    for (float value : floats) {
        EXPECT_EQ(web(value), native(value)) << "float " << value;
    }
}

// The seed is fixed and the standard defines this generator's output, so each run checks the same
// patterns. Random bits, unlike random numbers, spread over the whole range of exponents.
TEST(ShortestFloat, RandomBitPatternsMatchToChars) {
    std::mt19937_64 random(20260101);
    int checked = 0;
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const uint32_t fbits = static_cast<uint32_t>(bits >> 32);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        // Patterns with all exponent bits set are infinities or NaNs and are skipped.
        if (std::isfinite(d)) {
            ASSERT_EQ(web(d), native(d)) << "double bits " << bits;
            ++checked;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(web(f), native(f)) << "float bits " << fbits;
        }
    }
    // Fails if the loop skipped every double and so compared none.
    EXPECT_GT(checked, 0);
}

// Four bytes cannot hold the five characters of 0.125, so the result must be null; 0.5 needs three
// and fits.
TEST(ShortestFloat, TooSmallABufferIsRefused) {
    char buffer[4];
    EXPECT_EQ(gemwall::web::shortestFloatText(buffer, buffer + sizeof buffer, 0.125, false), nullptr);
    EXPECT_NE(gemwall::web::shortestFloatText(buffer, buffer + sizeof buffer, 0.5, false), nullptr);
}

} // namespace
