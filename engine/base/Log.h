// The log, the never-fatal assertion log, and listeners that see every line (the script runner records them).
#pragma once

#include <functional>
#include <string>

namespace engine {

// Writes one printf-style line to the log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the assertion lines: the message (when given), then "<file> function:<function> line:<line>".
// Never stops the program.
void logAssert(const char* file, const char* function, int line, const char* message = nullptr);

using LogListener = std::function<void(const std::string& line)>;
// Adds a listener that receives every line as written; returns an id for removeLogListener.
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Whether lines are also written to standard error (on by default).
void setLogEcho(bool echo);
// Whether a line written now would reach anyone (echo on, or a listener). When not, log() returns before
// formatting; callers that build an argument at some cost can test this first.
bool isLogHeard();

} // namespace engine

// Logs the location when the condition fails; execution goes on.
#define ENGINE_ASSERT_LOG(cond, message)                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ::engine::logAssert(__FILE__, __func__, __LINE__, message);                                      \
        }                                                                                                    \
    } while (0)
