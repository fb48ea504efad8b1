// Writing the whole asset root from a manifest, and checking a written root against it.
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

namespace assetgen {

struct Options {
    std::string outDir;            ///< asset root to write or check
    std::string fontPath;          ///< caption font
    int threads = 0;               ///< worker threads; 0 picks the number of cores
    std::vector<std::string> only; ///< when not empty, only these output files (and sheets) are made
};

// Generates every file; problems are appended to `errors` (one line each). True when nothing failed.
bool generate(const Manifest& manifest, const Options& options, std::vector<std::string>& errors);

// Checks that every manifest name exists in the root with its size and that the plists parse.
bool check(const Manifest& manifest, const Options& options, std::vector<std::string>& errors);

// The particle-system plist for a recipe (fire, ice, guang, sheng); "" for an unknown recipe.
std::string particlePlist(const std::string& recipe, const std::string& textureFileName);

} // namespace assetgen
