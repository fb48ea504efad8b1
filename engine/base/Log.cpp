// Log lines go to standard error and to every registered listener. A line nobody would see (echo off, no
// listener) is not even formatted, so logging in a busy frame costs a branch when nobody listens.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace engine {
namespace {

using ListenerList = std::vector<LogListener>;

struct LogState {
    std::map<int, LogListener> listeners; ///< by id, in registration order
    // The listeners in order, rebuilt on every change: a line being written holds its own reference, so
    // a listener may add or remove listeners without the list changing under the writer.
    std::shared_ptr<const ListenerList> snapshot = std::make_shared<const ListenerList>();
    int nextId = 1;   ///< id of the next listener
    bool echo = true; ///< also write to stderr
};

LogState& state() {
    static LogState s;
    return s;
}

void rebuildSnapshot(LogState& s) {
    auto list = std::make_shared<ListenerList>();
    list->reserve(s.listeners.size());
    for (auto& entry : s.listeners) {
        list->push_back(entry.second);
    }
    s.snapshot = std::move(list);
}

void emit(const std::string& line) {
    LogState& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    const std::shared_ptr<const ListenerList> listeners = s.snapshot;
    for (const LogListener& listener : *listeners) {
        listener(line);
    }
}

} // namespace

bool isLogHeard() {
    const LogState& s = state();
    return s.echo || !s.listeners.empty();
}

void log(const char* format, ...) {
    if (!isLogHeard()) {
        return;
    }
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    emit(buffer);
}

void logAssert(const char* file, const char* function, int line, const char* message) {
    if (!isLogHeard()) {
        return;
    }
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
    rebuildSnapshot(s);
    return id;
}

void removeLogListener(int id) {
    LogState& s = state();
    if (s.listeners.erase(id) > 0) {
        rebuildSnapshot(s);
    }
}

void setLogEcho(bool echo) {
    state().echo = echo;
}

} // namespace engine
