// The message box: a replaceable handler, logging by default.
#include "engine/io/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

void logMessageBox(const std::string& message, const std::string& title) {
    log("messagebox %s: %s", title.c_str(), message.c_str());
}

MessageBoxHandler& handler() {
    static MessageBoxHandler current = logMessageBox;
    return current;
}

} // namespace

void messageBox(const char* message, const char* title) {
    // Copy: the handler may replace itself while it runs.
    MessageBoxHandler current = handler();
    current(message ? message : "", title ? title : "");
}

void setMessageBoxHandler(MessageBoxHandler newHandler) {
    handler() = newHandler ? std::move(newHandler) : MessageBoxHandler(logMessageBox);
}

} // namespace engine
