// A peer of the stress scene on SDL2's own SDL_Renderer: N walking, animated sprites from the same sheet
// (jmmonsters), with the same scatter, strides, paces and frame times, over the same green background at
// 960 x 640, vsync off. Prints "fps <frames per second>" measured over the frames after a warm-up.
// Usage: stress_peer ASSET_DIR DRIVER N SECONDS [SCALE]   (DRIVER: opengl, opengles2 or software; SCALE:
// nearest, as gemwall samples sprites shown one texel per pixel, or linear; nearest when not given)
#include <SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fps_meter.h"
#include "walk_cycles.h"

int main(int argc, char** argv) {
    const std::string scale = argc == 6 ? argv[5] : "nearest";
    if ((argc != 5 && argc != 6) || (scale != "nearest" && scale != "linear")) {
        std::fprintf(stderr, "usage: stress_peer ASSET_DIR DRIVER N SECONDS [nearest|linear]\n");
        return 2;
    }
    const std::string assets = argv[1];
    const long count = std::strtol(argv[3], nullptr, 10);
    const double seconds = std::strtod(argv[4], nullptr);
    const std::vector<std::vector<peer::Frame>> cycles = peer::readCycles(assets + "/jmmonsters.plist");
    if (cycles.empty() || count < 1) {
        std::fprintf(stderr, "no walk cycles in %s/jmmonsters.plist\n", assets.c_str());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, argv[2]);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("stress peer", 0, 0, 960, 640, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "renderer %s: %s\n", argv[2], SDL_GetError());
        return 1;
    }
    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* pixels = stbi_load((assets + "/jmmonsters.png").c_str(), &w, &h, &n, 4);
    if (!pixels) {
        std::fprintf(stderr, "cannot read the sheet\n");
        return 1;
    }
    SDL_Texture* sheet =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(sheet, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet, scale == "linear" ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    stbi_image_free(pixels);

    struct Walker {
        float x, y, stride;
        size_t kind;
        float frameTime;
    };
    std::vector<Walker> walkers;
    for (long i = 0; i < count; ++i) {
        const size_t kind = static_cast<size_t>(i) % cycles.size();
        const int pace = static_cast<int>((i / static_cast<long>(cycles.size())) % 3);
        walkers.push_back({60 + static_cast<float>((i * 97) % 840), 40 + static_cast<float>((i * 61) % 560),
                           1.5f + 0.25f * static_cast<float>(i % 5), kind, 0.1f + 0.03f * pace});
    }
    peer::FpsMeter fps(seconds);
    double t = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        t += 1.0 / 60; // the same motion per frame as the game's fixed step
        SDL_SetRenderDrawColor(renderer, 30, 60, 40, 255);
        SDL_RenderClear(renderer);
        for (const Walker& wk : walkers) {
            const std::vector<peer::Frame>& cycle = cycles[wk.kind];
            const peer::Frame& f = cycle[static_cast<size_t>(t / wk.frameTime) % cycle.size()];
            // Walk 80 points left over one stride, then back.
            const double phase = std::fmod(t, 2.0 * wk.stride);
            const float dx = phase < wk.stride
                                 ? static_cast<float>(-80 * phase / wk.stride)
                                 : static_cast<float>(-80 + 80 * (phase - wk.stride) / wk.stride);
            const float cx = wk.x + dx + f.offX;
            const float cy = 640 - (wk.y + f.offY); // y down on screen
            const float fw = static_cast<float>(f.rotated ? f.rect.h : f.rect.w);
            const float fh = static_cast<float>(f.rotated ? f.rect.w : f.rect.h);
            if (f.rotated) {
                const SDL_FRect dst{cx - fh / 2, cy - fw / 2, fh, fw};
                SDL_RenderCopyExF(renderer, sheet, &f.rect, &dst, -90.0, nullptr, SDL_FLIP_NONE);
            } else {
                const SDL_FRect dst{cx - fw / 2, cy - fh / 2, fw, fh};
                SDL_RenderCopyF(renderer, sheet, &f.rect, &dst);
            }
        }
        SDL_RenderPresent(renderer);
        if (fps.presented()) {
            break;
        }
    }
    SDL_DestroyTexture(sheet);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
