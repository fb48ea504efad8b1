// Replays: the desktop's input handed to the game, and its recording as a runner script.
#include "ReplayRecorder.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "HostNumbers.h"
#include "engine/base/Log.h"
#include "engine/input/Keypad.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Application.h"

namespace gemwall::host {
namespace {

constexpr int kTouchId = 0; // the runner's finger

using ValueType = engine::UserDefault::ValueType;

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A key the runner reads back as one word, whole.
bool writableKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (isBlank(c) || c == '#' || c == '\0') {
            return false;
        }
    }
    return true;
}

// A text the runner reads back as the rest of the line, unchanged: it cuts at '#', at the line's end, and
// trims blanks from both ends.
bool writableText(const std::string& text) {
    if (text.empty() || isBlank(text.front()) || isBlank(text.back())) {
        return false;
    }
    for (char c : text) {
        if (c == '#' || c == '\n' || c == '\r' || c == '\0') {
            return false;
        }
    }
    return true;
}

// The store writes ints in decimal; a loaded text of any other shape would not come back the same.
bool canonicalInteger(const std::string& text) {
    int v = 0;
    return gemwall::host::parseIntegerIn(text, INT_MIN, INT_MAX, &v) && std::to_string(v) == text;
}

// The store writes floats in their shortest form; the runner reads the text as a range-checked number and
// stores it as a float, so a canonical text is one that comes back to the same float.
bool canonicalFloat(const std::string& text) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr) == text;
}

// A design point with the digits that bring the same float back.
std::string pointText(const engine::Vec2& p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return buffer;
}

} // namespace

void applyHostInput(const HostInput& input, engine::Application* app) {
    auto& touches = engine::TouchDispatcher::getInstance();
    switch (input.kind) {
    case HostInput::Kind::Down:
        touches.touchBegan(kTouchId, input.point);
        break;
    case HostInput::Kind::Move:
        touches.touchMoved(kTouchId, input.point);
        break;
    case HostInput::Kind::Up:
        touches.touchEnded(kTouchId, input.point);
        break;
    case HostInput::Kind::Cancel:
        touches.touchCancelled(kTouchId);
        break;
    case HostInput::Kind::Back:
        engine::KeypadDispatcher::getInstance().dispatchBack();
        break;
    case HostInput::Kind::Menu:
        engine::KeypadDispatcher::getInstance().dispatchMenu();
        break;
    case HostInput::Kind::Escape:
        engine::KeypadDispatcher::getInstance().dispatchEscape();
        break;
    case HostInput::Kind::Background:
        if (app) {
            app->onEnterBackground();
        }
        break;
    case HostInput::Kind::Foreground:
        if (app) {
            app->onEnterForeground();
        }
        break;
    }
}

std::string replayStoreLine(const engine::UserDefault::StoredValue& value) {
    if (!writableKey(value.key)) {
        return "";
    }
    switch (value.type) {
    case ValueType::Bool:
        if (value.text != "0" && value.text != "1") {
            return "";
        }
        return "kv bool " + value.key + (value.text == "1" ? " true" : " false");
    case ValueType::Integer:
        return canonicalInteger(value.text) ? "kv int " + value.key + " " + value.text : "";
    case ValueType::Float:
        return canonicalFloat(value.text) ? "kv float " + value.key + " " + value.text : "";
    case ValueType::String:
        return writableText(value.text) ? "kv text " + value.key + " " + value.text : "";
    }
    return "";
}

ReplayRecorder::ReplayRecorder(std::ostream& out) : m_out(out) {}

bool ReplayRecorder::failed() const {
    return !m_out.good();
}

void ReplayRecorder::line(const std::string& text) {
    m_out << text << '\n';
    m_out.flush();
}

void ReplayRecorder::begin(const ReplayStart& start,
                           const std::vector<engine::UserDefault::StoredValue>& store, unsigned long frame) {
    if (m_begun) {
        return;
    }
    m_begun = true;
    m_frame = frame;
    line("# A recorded game: gemwall --headless --script FILE plays it again and prints its last state.");
    line("seed " + std::to_string(start.seed));
    line("clock " + std::to_string(start.epoch));
    line("zone " + std::to_string(start.zoneOffset));
    for (const auto& value : store) {
        const std::string kv = replayStoreLine(value);
        if (kv.empty()) {
            ++m_skipped;
            engine::log("replay: the stored value '%s' cannot be written in a script; the replay starts "
                        "without it",
                        value.key.c_str());
            continue;
        }
        line(kv);
    }
    if (m_skipped > 0) {
        line("# " + std::to_string(m_skipped) + " stored value(s) left out: the replay may differ");
    }
    if (start.scene.empty()) {
        line("launch");
    } else {
        std::string scene = "scene";
        for (const auto& word : start.scene) {
            scene += " " + word;
        }
        line(scene);
    }
}

void ReplayRecorder::advanceTo(unsigned long frame) {
    if (frame > m_frame) {
        line("frames " + std::to_string(frame - m_frame));
        m_frame = frame;
    }
}

void ReplayRecorder::input(const HostInput& input, unsigned long frame) {
    if (!m_begun || m_finished) {
        return;
    }
    advanceTo(frame);
    switch (input.kind) {
    case HostInput::Kind::Down:
        line("down " + pointText(input.point));
        break;
    case HostInput::Kind::Move:
        line("move " + pointText(input.point));
        break;
    case HostInput::Kind::Up:
        line("up " + pointText(input.point));
        break;
    case HostInput::Kind::Cancel:
        line("cancel");
        break;
    case HostInput::Kind::Back:
        line("key back");
        break;
    case HostInput::Kind::Menu:
        line("key menu");
        break;
    case HostInput::Kind::Escape:
        line("key escape");
        break;
    case HostInput::Kind::Background:
        line("background");
        break;
    case HostInput::Kind::Foreground:
        line("foreground");
        break;
    }
}

void ReplayRecorder::finish(unsigned long frame) {
    if (!m_begun || m_finished) {
        return;
    }
    m_finished = true;
    advanceTo(frame);
    line("dump");
}

} // namespace gemwall::host
