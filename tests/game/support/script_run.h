// run: runs a headless script held in a string and collects its exit status, its parsed dump lines
// and its error text; and Picture/readPng, which load a screenshot the script wrote.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "headless/ScriptRunner.h"

namespace script_test {

struct RunResult {
    int status = -1;
    std::vector<nlohmann::json> dumps; ///< one per dump line
    std::string errors;                ///< what the runner wrote to its error stream
};

// Runs the script (named "test" in its messages) against the asset root, without echoing the log.
inline RunResult run(const std::string& script) {
    gemwall::host::RunnerOptions options;
    options.assetRoot = GEMWALL_ASSET_ROOT;
    options.echoLog = false;
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = gemwall::host::runScript(in, "test", options, out, err);
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        result.dumps.push_back(nlohmann::json::parse(line));
    }
    result.errors = err.str();
    return result;
}

struct Picture {
    std::vector<uint8_t> rgba; ///< top row first
    int width = 0;             ///< in pixels
    int height = 0;            ///< in pixels
    // The pixel at a design point (origin bottom left).
    const uint8_t* at(int x, int y) const {
        return &rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
    }
};

// Decodes a PNG file; an unreadable one gives an empty picture.
inline Picture readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    Picture p;
    engine::decodeImage(bytes.data(), bytes.size(), p.rgba, p.width, p.height);
    return p;
}

} // namespace script_test
