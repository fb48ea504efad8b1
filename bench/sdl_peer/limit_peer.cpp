// The "limit": the cheapest renderer of the stress scene written for a software rasteriser, to measure
// gemwall against. The same N walking, animated sprites as stress_peer (same sheet, scatter, strides, paces
// and frame times, green background, 960 x 640, vsync off), drawn on raw GLES2: the sheet as one texture,
// sampled nearest (every sprite shows its texels one to one on whole pixels); each frame's largest opaque
// rectangle
// ("core") drawn first, nearest sprite first, without blending into a 16-bit depth buffer; then every
// sprite's whole quad blended, with the depth test dropping what the cores hide. Two draw calls a frame.
// Prints "fps <frames per second>" measured over the frames after a warm-up.
// Usage: limit_peer ASSET_DIR N SECONDS
#include <SDL.h>
#include <SDL_opengles2.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fps_meter.h"
#include "walk_cycles.h"

namespace {

struct Vertex {
    float x, y, z; ///< clip space
    float u, v;
};

// The largest rectangle of fully opaque texels inside rect of the sheet (w x h RGBA pixels), in sheet pixels;
// w 0 when it is smaller than 32 x 32 or a tenth of the rectangle (a small core hides too little).
SDL_Rect opaqueCore(const unsigned char* rgba, int sheetW, const SDL_Rect& rect) {
    std::vector<int> height(static_cast<size_t>(rect.w) + 1, 0);
    SDL_Rect best{0, 0, 0, 0};
    long bestArea = 0;
    std::vector<std::pair<int, int>> rising;
    for (int y = 0; y < rect.h; ++y) {
        for (int x = 0; x < rect.w; ++x) {
            const unsigned char a = rgba[((rect.y + y) * sheetW + rect.x + x) * 4 + 3];
            height[static_cast<size_t>(x)] = a == 255 ? height[static_cast<size_t>(x)] + 1 : 0;
        }
        rising.clear();
        for (int x = 0; x <= rect.w; ++x) {
            const int hgt = height[static_cast<size_t>(x)];
            int first = x;
            while (!rising.empty() && rising.back().second >= hgt) {
                first = rising.back().first;
                const long area = static_cast<long>(rising.back().second) * (x - first);
                if (area > bestArea) {
                    bestArea = area;
                    best = SDL_Rect{rect.x + first, rect.y + y + 1 - rising.back().second, x - first,
                                    rising.back().second};
                }
                rising.pop_back();
            }
            rising.emplace_back(first, hgt);
        }
    }
    if (bestArea < 32 * 32 || bestArea * 10 < static_cast<long>(rect.w) * rect.h) {
        best.w = 0;
    }
    return best;
}

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: limit_peer ASSET_DIR N SECONDS\n");
        return 2;
    }
    const std::string assets = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const double seconds = std::strtod(argv[3], nullptr);
    const std::vector<std::vector<peer::Frame>> cycles = peer::readCycles(assets + "/jmmonsters.plist");
    if (cycles.empty() || count < 1) {
        std::fprintf(stderr, "no walk cycles in %s/jmmonsters.plist\n", assets.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("limit peer", 0, 0, 960, 640, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GLES2 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    int sw = 0;
    int sh = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load((assets + "/jmmonsters.png").c_str(), &sw, &sh, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "cannot read the sheet\n");
        return 1;
    }
    std::vector<std::vector<SDL_Rect>> cores(cycles.size());
    for (size_t k = 0; k < cycles.size(); ++k) {
        for (const peer::Frame& f : cycles[k]) {
            cores[k].push_back(opaqueCore(pixels, sw, f.rect));
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);

    const char* vs = "attribute vec3 a_pos; attribute vec2 a_uv; varying vec2 v_uv;"
                     "void main() { gl_Position = vec4(a_pos, 1.0); v_uv = a_uv; }";
    const char* fs = "precision mediump float; uniform sampler2D u_tex; varying vec2 v_uv;"
                     "void main() { gl_FragColor = texture2D(u_tex, v_uv); }";
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_uv");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "the shader program does not link\n");
        return 1;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    glViewport(0, 0, 960, 640);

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
    // Six vertices a quad (no index buffer: 16-bit indices would cap a call at 16384 quads).
    std::vector<Vertex> vertices;
    std::vector<Vertex> coreQuads;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    peer::FpsMeter fps(seconds);
    double t = 0;
    const float tw = static_cast<float>(sw);
    const float th = static_cast<float>(sh);
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        t += 1.0 / 60;
        vertices.clear();
        // A quad over screen pixels [x0, x1) x [y0, y1) (y down) showing sheet rect r (as stored; a frame
        // stored turned shows its stored right column as its top row) at depth z.
        const auto quad = [&](std::vector<Vertex>& out, float x0, float y0, float x1, float y1,
                              const SDL_Rect& r, bool rotated, float z) {
            const float u0 = static_cast<float>(r.x) / tw;
            const float v0 = static_cast<float>(r.y) / th;
            const float u1 = static_cast<float>(r.x + r.w) / tw;
            const float v1 = static_cast<float>(r.y + r.h) / th;
            // Screen corners top-left, top-right, bottom-left, bottom-right and their texture coordinates.
            const float cx[4] = {x0, x1, x0, x1};
            const float cy[4] = {y0, y0, y1, y1};
            float cu[4] = {u0, u1, u0, u1};
            float cv[4] = {v0, v0, v1, v1};
            if (rotated) {
                // Turned clockwise in storage: the shown top-left is the stored bottom-left.
                const float ru[4] = {u0, u0, u1, u1};
                const float rv[4] = {v1, v0, v1, v0};
                for (int i = 0; i < 4; ++i) {
                    cu[i] = ru[i];
                    cv[i] = rv[i];
                }
            }
            static const int order[6] = {0, 1, 2, 2, 1, 3};
            for (int i : order) {
                out.push_back(Vertex{cx[i] / 480.0f - 1.0f, 1.0f - cy[i] / 320.0f, z, cu[i], cv[i]});
            }
        };
        const size_t n = walkers.size();
        coreQuads.clear();
        // Every sprite's whole quad, back to front; later sprites are nearer (smaller depth).
        for (size_t i = 0; i < n; ++i) {
            const Walker& wk = walkers[i];
            const std::vector<peer::Frame>& cycle = cycles[wk.kind];
            const size_t index = static_cast<size_t>(t / wk.frameTime) % cycle.size();
            const peer::Frame& f = cycle[index];
            const double phase = std::fmod(t, 2.0 * wk.stride);
            const float dx = phase < wk.stride
                                 ? static_cast<float>(-80 * phase / wk.stride)
                                 : static_cast<float>(-80 + 80 * (phase - wk.stride) / wk.stride);
            const float shownW = static_cast<float>(f.rotated ? f.rect.h : f.rect.w);
            const float shownH = static_cast<float>(f.rotated ? f.rect.w : f.rect.h);
            // Whole pixels: the texels land one to one, so nearest sampling is exact.
            const float left = std::round(wk.x + dx + f.offX - shownW / 2);
            const float top = std::round(640 - (wk.y + f.offY) - shownH / 2);
            const float z = 1.0f - 2.0f * static_cast<float>(i + 1) / static_cast<float>(n + 1);
            quad(vertices, left, top, left + shownW, top + shownH, f.rect, f.rotated, z);
            const SDL_Rect& core = cores[wk.kind][index];
            if (core.w > 0) {
                // The core's place on screen: its offset inside the stored frame, turned with it.
                float cx0, cy0, cw, ch;
                if (f.rotated) {
                    cx0 = left + static_cast<float>(f.rect.y + f.rect.h - (core.y + core.h));
                    cy0 = top + static_cast<float>(core.x - f.rect.x);
                    cw = static_cast<float>(core.h);
                    ch = static_cast<float>(core.w);
                } else {
                    cx0 = left + static_cast<float>(core.x - f.rect.x);
                    cy0 = top + static_cast<float>(core.y - f.rect.y);
                    cw = static_cast<float>(core.w);
                    ch = static_cast<float>(core.h);
                }
                quad(coreQuads, cx0, cy0, cx0 + cw, cy0 + ch, core, f.rotated, z);
            }
        }
        const size_t blended = vertices.size();
        const size_t coreCount = coreQuads.size();
        // The cores nearest first: the later sprites' cores go first.
        for (size_t q = coreCount / 6; q-- > 0;) {
            vertices.insert(vertices.end(), coreQuads.begin() + static_cast<long>(q * 6),
                            coreQuads.begin() + static_cast<long>(q * 6 + 6));
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glClearColor(30 / 255.0f, 60 / 255.0f, 40 / 255.0f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Cores first, nearest first, unblended, writing depth.
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(blended), static_cast<GLsizei>(coreCount));
        // Then every quad in order, blended, testing depth without writing it.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blended));
        SDL_GL_SwapWindow(window);

        if (fps.presented()) {
            break;
        }
    }
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
