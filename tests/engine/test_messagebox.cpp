// The message box: the default handler's log line and a replaced handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/MessageBox.h"

namespace {

// Follows message boxes from the default handler, which logs title and text, to a custom handler
// and back, with a log listener counting lines throughout.
TEST(MessageBox, LogsByDefaultAndCallsAReplacedHandlerInstead) {
    std::vector<std::string> lines;
    const int id = engine::addLogListener([&](const std::string& line) { lines.push_back(line); });
    engine::messageBox("\xe9\x9d\x99\xe6\x80\x81 table", "error");
    // Null title and text both print as empty, leaving just the fixed parts of the line.
    engine::messageBox(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"messagebox error: \xe9\x9d\x99\xe6\x80\x81 table",
                                               "messagebox : "}));

    std::vector<std::string> shown;
    engine::setMessageBoxHandler([&](const std::string& message, const std::string& title) {
        shown.push_back(title + "|" + message);
    });
    engine::messageBox("text", "title");
    EXPECT_EQ(shown, std::vector<std::string>{"title|text"});
    EXPECT_EQ(lines.size(), 2u) << "the replaced handler decides what is shown";

    // A null handler restores the default. Without this the lambda, which refers to the local
    // shown, would outlive the test.
    engine::setMessageBoxHandler(nullptr);
    engine::messageBox("back", "default");
    EXPECT_EQ(lines.back(), "messagebox default: back");
    engine::removeLogListener(id);
}

} // namespace
