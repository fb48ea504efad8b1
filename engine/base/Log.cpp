// Log lines go to standard error and to every registered listener.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::map<int, LogListener> listeners; ///< by id, in registration order
    int nextId = 1;                       ///< id of the next listener
    bool echo = true;                     ///< also write to stderr
};

LogState& state() {
    static LogState s;
    return s;
}

void emit(const std::string& line) {
    LogState& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Copy: a listener may add or remove listeners.
    std::vector<LogListener> listeners;
    for (auto& entry : s.listeners) {
        listeners.push_back(entry.second);
    }
    for (auto& listener : listeners) {
        listener(line);
    }
}

} // namespace

void log(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    emit(buffer);
}

void logAssert(const char* file, const char* function, int line, const char* message) {
    if (message && *message) {
        emit(std::string("assert: ") + message);
    }
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "assert: %s function:%s line:%d", file ? file : "",
                  function ? function : "", line);
    emit(buffer);
}

int addLogListener(LogListener listener) {
    LogState& s = state();
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void removeLogListener(int id) {
    state().listeners.erase(id);
}

void setLogEcho(bool echo) {
    state().echo = echo;
}

} // namespace engine
