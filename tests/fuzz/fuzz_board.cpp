// Fuzzes the board fixture and play on it through the script runner: the input picks the gem kinds, the seven
// rows of cell tokens (either raw text or drawn from the token alphabet) and then a series of drags, taps,
// sandbox commands and frame steps (240 frames in all at most); every run ends with a second of settling and
// a dump.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "headless/Hooks.h"
#include "script_support.h"

namespace {

const char* const kTokens[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "1x",  "2x", "3x", "4x",
                               "5x", "6x", "7x", "1r", "2r", "3r", "4r", "5r",  "6r", "7r", "H",
                               "s",  "t",  "g",  ".",  "8",  "0",  "x",  "1xr", "",   "|"};

// Reads input bytes one by one; zeros once they run out.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

std::string cellCentre(int row, int column) {
    return std::to_string(405 + 72 * column + 36) + " " + std::to_string(30 + 72 * row + 36);
}

} // namespace

constexpr int kMaxFrames = 240; ///< frames of one input in all, settling included

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    gemwall::host::hooks().reuseGameData = true; // the tables once a process: every input reads the same
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const uint8_t head = in.next();
    std::ostringstream script;
    script << "seed " << static_cast<int>(in.next()) << "\n";
    script << "scene board " << (head % 7 + 1) << ((head & 0x08) ? " mineral" : "") << "\nframes 30\n";
    int frames = 30;
    script << "board ";
    if (head & 0x10) {
        // Raw text up to the first newline: the fixture parser's own input.
        while (in.more()) {
            const char c = static_cast<char>(in.next());
            if (c == '\n' || c == '\0' || c == '#') {
                break;
            }
            script << c;
        }
    } else {
        for (int cell = 0; cell < 42; ++cell) {
            if (cell > 0 && cell % 6 == 0) {
                script << " |";
            }
            script << " " << kTokens[in.next() % (sizeof kTokens / sizeof kTokens[0])];
        }
    }
    script << "\n";
    for (int step = 0; step < 24 && in.more(); ++step) {
        const uint8_t op = in.next();
        const int row = in.next() % 8 - (op & 0x80 ? 1 : 0);
        const int column = in.next() % 7;
        switch (op % 8) {
        case 0:
        case 1: { // a drag to a neighbour
            const int dir = in.next() % 4;
            const int toRow = row + (dir == 0 ? 1 : dir == 1 ? -1 : 0);
            const int toColumn = column + (dir == 2 ? 1 : dir == 3 ? -1 : 0);
            script << "down " << cellCentre(row, column) << "\nmove " << cellCentre(toRow, toColumn)
                   << "\nup " << cellCentre(toRow, toColumn) << "\n";
            break;
        }
        case 2:
            script << "tap " << cellCentre(row, column) << "\n";
            break;
        case 3:
            script << "hint\n";
            break;
        case 4:
            script << "mushroom\n";
            break;
        case 5:
            script << "refresh\n";
            break;
        case 6: {
            const int n = std::min(in.next() % 90, kMaxFrames - 60 - frames);
            frames += n;
            script << "frames " << n << "\n";
            break;
        }
        default:
            script << "dump\n";
            break;
        }
    }
    script << "wait 1\ndump\n";
    fuzz::runScriptQuietly(script.str());
    return 0;
}
