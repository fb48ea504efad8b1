// plotfind: finds the balance report's four plots (a row of panels each, one per bot) in a screenshot of the
// page: each plot panel has a tint of its own, and the bots' line colours must show inside them.
//
//   plotfind SCREENSHOT.png      exit 0 when every plot is found, 1 otherwise
#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Colour {
    const char* name;
    unsigned char r, g, b;
    int least; // pixels that must show it
};

// The panel tints and the line colours of the report (BalanceReport.cpp).
constexpr Colour kColours[] = {
    {"win-rate panel", 0xee, 0xf4, 0xff, 20000}, {"stars panel", 0xff, 0xf4, 0xe6, 20000},
    {"time panel", 0xec, 0xf8, 0xec, 20000},     {"wall panel", 0xf8, 0xee, 0xf8, 20000},
    {"beginner line", 0x2e, 0x8b, 0x2e, 200},    {"casual line", 0xd6, 0x27, 0x28, 200},
    {"expert line", 0x1f, 0x5f, 0xb4, 200},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plotfind SCREENSHOT.png\n");
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 3);
    if (pixels == nullptr) {
        std::fprintf(stderr, "plotfind: cannot read %s\n", argv[1]);
        return 1;
    }
    bool all = true;
    for (const Colour& c : kColours) {
        int count = 0;
        for (long i = 0; i < static_cast<long>(width) * height; ++i) {
            const unsigned char* p = pixels + i * 3;
            if (std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 && std::abs(p[2] - c.b) <= 2) {
                ++count;
            }
        }
        std::printf("%s: %d pixels\n", c.name, count);
        all = all && count >= c.least;
    }
    stbi_image_free(pixels);
    return all ? 0 : 1;
}
