// Shared by the harnesses that fuzz through the script runner: one run of a script against the build's asset
// root, with no log echo and no draw lists (no screenshot is ever taken); the output is dropped.
#pragma once

#include <sstream>
#include <string>

#include "headless/ScriptRunner.h"

namespace fuzz {

inline void runScriptQuietly(const std::string& script) {
    gemwall::host::RunnerOptions options;
    options.assetRoot = GEMWALL_ASSET_ROOT;
    options.echoLog = false;
    options.drawFrames = false;
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    gemwall::host::runScript(in, "fuzz", options, out, err);
}

} // namespace fuzz
