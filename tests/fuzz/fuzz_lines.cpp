// Fuzzes the script language's lines themselves, without a game: every line of the input goes through the
// runner except those that would start the game or touch a file (launch, scene, store, screenshot), so the
// run never builds a scene or steps a frame. The commands that come before the start (seed, clock, zone and
// kv with its types, numbers and key table) are read in full; the first command that needs a running game
// ends the run with its error, as it does for a script.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "script_support.h"

namespace {

// Whether the line's first word starts the game or names a file.
bool startsOrWrites(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string word;
    in >> word;
    return word == "launch" || word == "scene" || word == "store" || word == "screenshot";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.find('\0') != std::string::npos) {
        return -1;
    }
    std::istringstream lines(input);
    std::string script;
    std::string line;
    while (std::getline(lines, line)) {
        if (!startsOrWrites(line)) {
            script += line;
            script += '\n';
        }
    }
    fuzz::runScriptQuietly(script);
    return 0;
}
