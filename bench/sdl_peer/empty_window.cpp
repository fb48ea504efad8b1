// The smallest program of the kind gemwall is: an SDL2 window of 960 x 640 with a GLES2 context (16-bit depth
// buffer), cleared and presented once. Prints "first-present <seconds>" (CLOCK_REALTIME) just after that
// present, for a start-up figure to set gemwall's against, then closes.
// Usage: empty_window
#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstdio>
#include <ctime>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GLES2 context: %s\n", SDL_GetError());
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("first-present %.6f\n",
                static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
