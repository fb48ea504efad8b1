// LogCapture: collects every log line written while it is alive, for tests that check what was logged.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine_test {

struct LogCapture {
    std::vector<std::string> lines; ///< every line written while alive
    int id;                         ///< listener id

    LogCapture() : id(engine::addLogListener([this](const std::string& line) { lines.push_back(line); })) {}
    ~LogCapture() { engine::removeLogListener(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain the text.
    size_t countContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : lines) {
            n += line.find(text) != std::string::npos;
        }
        return n;
    }
};

} // namespace engine_test
