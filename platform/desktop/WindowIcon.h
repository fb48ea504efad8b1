// The window's icon: a small gem drawn at run time, so no picture has to ship for it.
#pragma once

#include <cstdint>
#include <vector>

namespace gemwall::host {

// RGBA pixels, top row first, of a size x size faceted gem on a transparent ground (size at least 8).
std::vector<uint8_t> drawWindowIcon(int size);

} // namespace gemwall::host
