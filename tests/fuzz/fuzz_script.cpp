// Fuzzes the headless script runner on whole scripts against the generated asset root. Scripts that would
// write files (store, screenshot) or run for long (wait, frames and stress counts above the limits here) are
// skipped, so one run stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "headless/Hooks.h"
#include "script_support.h"

namespace {

constexpr double kMaxWaitSeconds = 5;      ///< one wait at most (the kept findings wait up to 5 s)
constexpr long long kMaxFrames = 120;      ///< one frames command at most
constexpr long long kMaxTotalFrames = 360; ///< all waits and frames of a script together
constexpr long kMaxStress = 600;           ///< sprites of the stress scene

std::vector<std::string> wordsOf(const std::string& line) {
    const size_t hash = line.find('#');
    std::istringstream in(hash == std::string::npos ? line : line.substr(0, hash));
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Whether the script stays within the limits above (an unreadable count is left for the runner to refuse).
bool acceptable(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    long long total = 0;
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        const std::string& cmd = words[0];
        if (cmd == "store" || cmd == "screenshot") {
            return false;
        }
        if (words.size() < 2) {
            continue;
        }
        if (cmd == "wait") {
            const double seconds = std::strtod(words[1].c_str(), nullptr);
            if (!(seconds <= kMaxWaitSeconds)) {
                return false;
            }
            total += static_cast<long long>(seconds > 0 ? seconds * 60 + 1 : 0);
        } else if (cmd == "frames") {
            const long long n = std::strtoll(words[1].c_str(), nullptr, 10);
            if (n > kMaxFrames) {
                return false;
            }
            total += n > 0 ? n : 0;
        } else if (cmd == "scene" && words[1] == "stress" && words.size() > 2 &&
                   std::strtol(words[2].c_str(), nullptr, 10) > kMaxStress) {
            return false;
        }
        if (total > kMaxTotalFrames) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    gemwall::host::hooks().reuseGameData = true; // the tables once a process: every input reads the same
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (script.find('\0') != std::string::npos || !acceptable(script)) {
        return -1; // not added to the corpus
    }
    fuzz::runScriptQuietly(script);
    return 0;
}
