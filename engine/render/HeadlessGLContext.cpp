// The headless GL context. The EGL display is opened once and kept for the whole process: terminating it
// unloads the driver, and the driver leaves allocations behind that would then look like leaks.
#include "engine/render/HeadlessGLContext.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Opens one EGL display on first use, keeps the outcome in a function-local static, and makes GLES
// 2 contexts on it that have no EGL surface and draw into a framebuffer object. create() drops the
// context it held, takes the cached display and config, makes the new context current and returns
// what makeTarget() reports. makeCurrent() and destroy() go back to the same cached display. A
// failed opening is cached too, so later calls get the same reason without another try.
struct DisplayState {
    bool tried = false;                  ///< opening was attempted
    EGLDisplay display = EGL_NO_DISPLAY; ///< the open display, or none
    EGLConfig config = nullptr;          ///< a GLES2-capable configuration
    const char* failure = nullptr;       ///< why opening failed
};

// Matches whole names in a space-separated list; a null list counts as holding none.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t len = std::strlen(name);
    // A partial hit is stepped over: seeking "EGL_KHR_image" in "EGL_KHR_image_base
    // EGL_KHR_image", the first hit ends at '_' and is rejected, and the search resumes 13
    // characters on and finds the second.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[len] == '\0' || p[len] == ' ';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

DisplayState& displayState() {
    static DisplayState state;
    if (state.tried) {
        return state;
    }
    // Set before the work, so the early returns below count as the one attempt.
    state.tried = true;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        state.failure = "EGL has no surfaceless platform";
        return state;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        state.failure = "eglGetPlatformDisplayEXT is missing";
        return state;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        state.failure = "eglInitialize failed on the surfaceless platform";
        return state;
    }
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        state.failure = "EGL cannot make a context current without a surface";
        return state;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        state.failure = "EGL has no OpenGL ES";
        return state;
    }
    // The sizes are minimums. Without EGL_SURFACE_TYPE, EGL would look for window configurations.
    // No depth is requested because makeTarget() attaches its own depth buffer.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL reports success even when nothing matches, hence the test of count.
    if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        state.failure = "EGL offers no OpenGL ES 2 configuration";
        return state;
    }
    // Stored only after every step has passed, so a display other than EGL_NO_DISPLAY also means a
    // usable config.
    state.display = display;
    state.config = config;
    return state;
}

} // namespace

HeadlessGLContext::~HeadlessGLContext() {
    destroy();
}

bool HeadlessGLContext::isAvailable() {
    return displayState().display != EGL_NO_DISPLAY;
}

bool HeadlessGLContext::create(int width, int height) {
    // Runs before the size check, so a refused size still ends the previous context.
    destroy();
    if (width <= 0 || height <= 0) {
        log("HeadlessGLContext: bad size %d x %d", width, height);
        return false;
    }
    DisplayState& state = displayState();
    if (state.display == EGL_NO_DISPLAY) {
        log("HeadlessGLContext: unavailable: %s", state.failure ? state.failure : "unknown error");
        return false;
    }
    // The bound API is per-thread state, and displayState() bound it only on the thread that
    // opened the display.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(state.display, state.config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        log("HeadlessGLContext: eglCreateContext failed (0x%x)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    if (eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        log("HeadlessGLContext: eglMakeCurrent failed (0x%x)", static_cast<unsigned>(eglGetError()));
        // m_context is not set yet, so destroy() could not free this context.
        eglDestroyContext(state.display, context);
        return false;
    }
    // Must precede makeTarget(), which reads the size and, on an incomplete framebuffer, calls
    // destroy(), which needs m_context.
    m_context = context;
    m_width = width;
    m_height = height;

    return makeTarget();
}

bool HeadlessGLContext::makeCurrent() {
    if (m_context == nullptr) {
        return false;
    }
    DisplayState& state = displayState();
    if (eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context)) !=
        EGL_TRUE) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    return true;
}

void HeadlessGLContext::destroy() {
    if (m_context == nullptr) {
        return;
    }
    DisplayState& state = displayState();
    // GL names are deleted in the current context, so this one has to be current first; if it
    // cannot be, the deletions are skipped and only the context is destroyed.
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_context) || makeCurrent()) {
        if (m_framebuffer != 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &m_framebuffer);
        }
        if (m_colorTexture != 0) {
            glDeleteTextures(1, &m_colorTexture);
        }
        if (m_depthBuffer != 0) {
            glDeleteRenderbuffers(1, &m_depthBuffer);
        }
    }
    // EGL defers destroying a context that is still current, so it is released first. The calling
    // thread is left with no current context.
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state.display, static_cast<EGLContext>(m_context));
    m_context = nullptr;
    m_framebuffer = 0;
    m_colorTexture = 0;
    m_depthBuffer = 0;
    m_width = 0;
    m_height = 0;
}

} // namespace engine
