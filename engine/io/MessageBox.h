// A message with a title shown to the player through a replaceable handler.
#pragma once

#include <functional>
#include <string>

namespace engine {

using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;

// Shows the message through the current handler and returns. Null arguments read as "".
void messageBox(const char* message, const char* title);
// Replaces the handler (the desktop host installs a dialog). A handler must return in bounded time: the game
// loop waits for it. Null restores the default, which logs "messagebox <title>: <message>".
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace engine
