// Replays: the desktop's input handed to the game, and its recording as a runner script that plays the same
// game again headless (the start, the input at its tick, a final dump).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/io/UserDefault.h"

namespace engine {
class Application;
} // namespace engine

namespace gemwall::host {

// One input the desktop hands the game, already in design points.
struct HostInput {
    enum class Kind { Down, Move, Up, Cancel, Back, Menu, Escape, Background, Foreground };
    Kind kind = Kind::Down; ///< what happened
    engine::Vec2 point;     ///< design point of a touch (Down, Move, Up)
};

// Hands an input to the game at once, as the runner does with its input commands (between two ticks): touches
// go to finger 0, the keys to the keypad, Background and Foreground to the application's handlers (none
// without an application).
void applyHostInput(const HostInput& input, engine::Application* app);

// How a recorded game starts.
struct ReplayStart {
    long seed = 0;                  ///< seed of the random seam
    long long epoch = 0;            ///< the wall clock's start, seconds since 1970
    long zoneOffset = 0;            ///< local time's offset from UTC, seconds east
    std::vector<std::string> scene; ///< start scene and its arguments; empty: the game from launch
};

// The `kv` line that puts one stored value back with its type and exactly its text, or "" when a script line
// cannot hold it (a key with blanks or '#', a text with '#', a line break or blanks at its ends, an empty
// text, a number whose text is not the store's own shape).
std::string replayStoreLine(const engine::UserDefault::StoredValue& value);

// Writes a game as a script while it is played: begin() before the game starts, input() for every input as
// it is handed to the game, finish() when it ends. The director's frame count tells the tick of each input:
// an input after N ticks is preceded by `frames` up to N, so the runner hands it over at the same point.
// Every line is flushed at once, so a game that crashes still leaves its script up to the crash.
class ReplayRecorder {
public:
    explicit ReplayRecorder(std::ostream& out);

    // Writes the seed, the clock, the zone, the store's values (never the store's file) and the start
    // command; `frame` is the director's frame count at the start. Values that cannot be written are left
    // out with one log line each.
    void begin(const ReplayStart& start, const std::vector<engine::UserDefault::StoredValue>& store,
               unsigned long frame);
    // An input handed to the game after `frame` ticks (the director's frame count).
    void input(const HostInput& input, unsigned long frame);
    // The game ends after `frame` ticks: the frames left, then a dump. Later calls write nothing.
    void finish(unsigned long frame);

    int getSkippedValues() const { return m_skipped; } // store values left out of the script
    bool failed() const;                               // a line could not be written

private:
    void line(const std::string& text);
    void advanceTo(unsigned long frame);

    std::ostream& m_out;       ///< the script
    unsigned long m_frame = 0; ///< ticks written so far (as a director frame count)
    bool m_begun = false;      ///< begin() ran
    bool m_finished = false;   ///< finish() ran
    int m_skipped = 0;         ///< store values left out
};

} // namespace gemwall::host
