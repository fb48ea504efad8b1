// Draws the window's icon: an octagonal cut gem, lit from the top left, in the game's ruby colour.
#include "WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace gemwall::host {

std::vector<uint8_t> drawWindowIcon(int size) {
    size = std::max(8, size);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const float half = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centre in [-1, 1], y upward.
            const float u = (x + 0.5f - half) / half;
            const float v = (half - y - 0.5f) / half;
            // An octagon: inside both the square and the diamond that bound it.
            const float square = std::max(std::fabs(u), std::fabs(v));
            const float diamond = (std::fabs(u) + std::fabs(v)) / 1.35f;
            const float edge = std::max(square / 0.92f, diamond);
            if (edge > 1) {
                continue;
            }
            // The table (flat top facet) is bright; the crown facets darken away from the light.
            float light;
            if (edge < 0.5f) {
                light = 1.0f;
            } else {
                const float facing = (-u + v) * 0.5f; // toward the top left
                light = 0.55f + 0.35f * facing;
            }
            const float rim = edge > 0.9f ? 0.7f : 1.0f;
            light = std::min(1.0f, std::max(0.2f, light * rim));
            uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(235 * light));
            p[1] = static_cast<uint8_t>(std::lround(40 * light + (edge < 0.5f ? 60 : 0)));
            p[2] = static_cast<uint8_t>(std::lround(70 * light + (edge < 0.5f ? 60 : 0)));
            p[3] = 255;
        }
    }
    return rgba;
}

} // namespace gemwall::host
