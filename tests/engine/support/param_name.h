// Readable, stable names for value-parameterized tests: the case's own name with every character that a test
// name cannot hold turned into '_'. (Without a name and a PrintTo, a test name would carry the raw bytes of
// its parameter, pointers included, and change from run to run.)
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

inline std::string testName(std::string text) {
    for (char& c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return text;
}

// The name generator of a suite whose cases have a `name`.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testName(info.param.name);
    }
};

} // namespace test_support
