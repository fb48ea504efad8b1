// The headless script runner: one command a line drives the game through a virtual clock and prints dumps.
#pragma once

#include <iosfwd>
#include <string>

namespace gemwall::host {

struct RunnerOptions {
    std::string assetRoot;  ///< folder of the generated assets
    std::string storePath;  ///< key-value store file ("" keeps the store in memory)
    bool echoLog = true;    ///< also write log lines to standard error
    bool drawFrames = true; ///< build each frame's draw list (off for runs that take no screenshot: fuzzing)
};

// Exit statuses of a run.
enum RunStatus { kRunOk = 0, kRunExpectFailed = 1, kRunScriptError = 2 };

// Runs the script read from `in` (named `name` in messages); dumps go to `out`, messages to `err`.
int runScript(std::istream& in, const std::string& name, const RunnerOptions& options, std::ostream& out,
              std::ostream& err);

} // namespace gemwall::host
