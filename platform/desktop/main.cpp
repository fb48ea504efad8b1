// Entry point of the gemwall program: the desktop game, or the headless script runner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "HostNumbers.h"
#include "engine/base/Log.h"
#include "headless/DemoScript.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"
#include "headless/ScriptRunner.h"

namespace {

// Turns the command line into two sets of options, one for the windowed game and one for the
// script runner, then hands control to one of the two hosts. The option loop fills both sets. The
// asset root is then checked, made absolute and copied to the desktop set, and the log echo is set
// before a host starts. A script given by the user goes first, then the window when a display
// exists, then the built-in demo. Errors found here return 2; otherwise the exit code is the one
// the chosen host returns.
constexpr long long kMaxQuitFrames = 24LL * 60 * 60 * 60; ///< --frames: at most 24 hours of ticks

// Both registrations have to run before the text is printed, because sceneListText reads the
// registry and an unfilled one would give an empty scene list.
void printHelp() {
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    std::printf(
        "usage: gemwall [options]\n"
        "  --scene NAME [ARGS]   start in a scene instead of the welcome screen (scenes below)\n"
        "  --store FILE          key-value store file (default: the user's data folder)\n"
        "  --assets DIR          asset root (default: the assets folder beside the program)\n"
        "  --headless            run without a window (with --script, or the demo)\n"
        "  --script FILE         run a script headless ('-' reads standard input); see the README\n"
        "  --frames N            close the window by itself after N game ticks of 1/60 s (smoke tests)\n"
        "  --stretch             stretch the picture over the window instead of keeping its shape\n"
        "  --record FILE         write the game played in the window to FILE as a script that replays it\n"
        "  --frame-times FILE    write one line a presented frame to FILE: wall and main-thread "
        "milliseconds\n"
        "  --unpaced             benchmarks: no vsync or frame limit, one game tick per drawn frame\n"
        "  --verbose             also write every log line of the game to standard error\n"
        "  --quiet               write no log line to standard error (the default)\n"
        "  --help                this text\n"
        "\n"
        "scenes:\n%s",
        gemwall::host::sceneListText("  ").c_str());
}

// Gives back the exit code 2, so that a caller can print the message and leave main in one return
// statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "gemwall: %s (try --help)\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    gemwall::host::DesktopOptions desktop;
    gemwall::host::RunnerOptions runner;
    bool headless = false;
    bool verbose = false; // the game's log lines on standard error (they are in every dump anyway)
    std::string script;
    // Set before the loop so that --assets can replace it. An empty result is refused only after
    // the loop, which lets --help work where no asset folder is found.
    runner.assetRoot = gemwall::host::defaultAssetRoot(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the current option and moves i onto it, so that the loop does not
        // read the value as an option of its own. Null means that the option was the last word.
        // The value is taken as it stands, even when it begins with "--".
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                return nullptr;
            }
            (void)what;
            return argv[++i];
        };
        // Acts as soon as it is reached: a mistake in an earlier option is reported instead of the
        // help, while later words are not looked at.
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--stretch") {
            desktop.stretch = true;
        } else if (arg == "--unpaced") {
            desktop.unpaced = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--quiet") {
            // Sets the same flag as --verbose, so the later of the two on the command line wins.
            verbose = false;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--script") {
            const char* v = value("file");
            if (!v) {
                return usageError("--script needs a file");
            }
            script = v;
        } else if (arg == "--record") {
            const char* v = value("file");
            if (!v) {
                return usageError("--record needs a file");
            }
            desktop.recordPath = v;
        } else if (arg == "--frame-times") {
            const char* v = value("file");
            if (!v) {
                return usageError("--frame-times needs a file");
            }
            desktop.frameTimesPath = v;
        } else if (arg == "--store") {
            const char* v = value("file");
            if (!v) {
                return usageError("--store needs a file");
            }
            // Both hosts get the path, since which of them runs is decided only after the loop.
            runner.storePath = v;
            desktop.storePath = v;
        } else if (arg == "--assets") {
            const char* v = value("folder");
            if (!v) {
                return usageError("--assets needs a folder");
            }
            runner.assetRoot = v;
        } else if (arg == "--frames") {
            const char* v = value("count");
            long long n = 0;
            // The limit is 24 x 60 x 60 seconds x 60 ticks = 5184000; 5184001 or a word that is no
            // number ends in the usage error.
            if (!v || !gemwall::host::parseIntegerIn(v, 0LL, kMaxQuitFrames, &n)) {
                return usageError("--frames needs a count of ticks from 0 to " +
                                  std::to_string(kMaxQuitFrames));
            }
            desktop.quitAfterFrames = n;
        } else if (arg == "--scene") {
            if (i + 1 >= argc) {
                return usageError("--scene needs a name");
            }
            // A second --scene replaces the first one's words instead of adding to them.
            desktop.scene.clear();
            // Collects the name and its arguments up to the next word that begins with "--":
            // `--scene fight 3 mineral --verbose` stores fight, 3 and mineral, and --verbose is
            // then read as an option.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                desktop.scene.push_back(argv[++i]);
            }
        } else {
            return usageError("unknown option '" + arg + "'");
        }
    }
    if (runner.assetRoot.empty()) {
        std::fprintf(stderr, "gemwall: no asset folder found beside the program; pass --assets DIR\n");
        return 2;
    }
    // The engine takes absolute asset roots only: a folder typed relative to here is made absolute, and one
    // that is not there is an error now rather than a game without pictures.
    {
        // With an error code the filesystem calls report a failure here instead of throwing.
        std::error_code failed;
        const std::filesystem::path root = std::filesystem::absolute(runner.assetRoot, failed);
        if (failed || !std::filesystem::is_directory(root, failed)) {
            return usageError("--assets: '" + runner.assetRoot + "' is not a folder");
        }
        // Folds "." and ".." by text alone: "/opt/game/bin/../assets" becomes "/opt/game/assets".
        runner.assetRoot = root.lexically_normal().string();
    }
    // Copied only now, so that the window gets the checked, absolute folder too.
    desktop.assetRoot = runner.assetRoot;
    // An ordinary run writes only its own messages to standard error: errors, warnings and, on the desktop,
    // nothing else. --verbose adds every log line of the game.
    runner.echoLog = verbose;
    engine::setLogEcho(verbose);

    // A script is looked at before --headless and the display, so it runs without a window in
    // either case.
    if (!script.empty()) {
        if (!desktop.recordPath.empty()) {
            return usageError("--record records a game played in the window, not a script");
        }
        if (script == "-") {
            return gemwall::host::runScript(std::cin, "stdin", runner, std::cout, std::cerr);
        }
        std::error_code ec;
        // Tested before opening, because on Linux a folder can be opened for reading and fails
        // only at the first read. A missing path is no folder, so it passes on to the open below,
        // which reports it.
        if (std::filesystem::is_directory(script, ec)) {
            std::fprintf(stderr, "gemwall: the script '%s' is a folder, not a file\n", script.c_str());
            return 2;
        }
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "gemwall: cannot read script '%s'\n", script.c_str());
            return 2;
        }
        return gemwall::host::runScript(in, script, runner, std::cout, std::cerr);
    }
    if (!headless && gemwall::host::hasDisplay()) {
        return gemwall::host::runDesktop(desktop);
    }
    // Reached with --headless or without a display; either way there is no window whose game could
    // be recorded.
    if (!desktop.recordPath.empty()) {
        return usageError("--record records a game played in the window; there is none here");
    }
    // Printed only when the demo is a fallback, not when --headless asked for it.
    if (!headless) {
        std::fprintf(stderr, "gemwall: no display found; running the headless demo\n");
    }
    // The demo takes the --scene words along and runs through the same runner as a script from a
    // file.
    std::istringstream demo(gemwall::host::demoScript(desktop.scene));
    return gemwall::host::runScript(demo, "demo", runner, std::cout, std::cerr);
}
