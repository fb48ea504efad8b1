// The off-screen GLES2 context of the browser build: a WebGL 1 context on the page's hidden canvas "#shot",
// rendering into a framebuffer object exactly as the native EGL context does, so the runner's screenshots
// take the same path on every target.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include "engine/base/Log.h"
#include "engine/render/HeadlessGLContext.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#shot"; ///< the page's canvas kept for screenshots

// Returns a handle above zero, or zero or less on failure, which is why the callers test for <= 0.
// The init call fills in every attribute first, so those not set below keep the library's
// defaults.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeWebGL() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.alpha = true;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = true;
    return emscripten_webgl_create_context(kCanvas, &attributes);
}

} // namespace

HeadlessGLContext::~HeadlessGLContext() {
    destroy();
}

bool HeadlessGLContext::isAvailable() {
    // The probe runs once, on the first call, and its answer is kept for the life of the page. Its
    // context is destroyed at once, since browsers limit how many may be live.
    static const bool available = [] {
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE probe = makeWebGL();
        if (probe <= 0) {
            return false;
        }
        emscripten_webgl_destroy_context(probe);
        return true;
    }();
    return available;
}

bool HeadlessGLContext::create(int width, int height) {
    // Whatever an earlier create() made goes first, so calling again changes the size, and a
    // failed call leaves no old context behind.
    destroy();
    if (width <= 0 || height <= 0) {
        log("HeadlessGLContext: bad size %d x %d", width, height);
        return false;
    }
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = makeWebGL();
    if (context <= 0) {
        log("HeadlessGLContext: no WebGL context on %s (%d)", kCanvas, static_cast<int>(context));
        return false;
    }
    emscripten_webgl_make_context_current(context);
    // The handle is an integer kept in a pointer member; being above zero, it never looks like the
    // null that means "no context".
    m_context = reinterpret_cast<void*>(static_cast<intptr_t>(context));
    m_width = width;
    m_height = height;

    return makeTarget();
}

bool HeadlessGLContext::makeCurrent() {
    if (m_context == nullptr) {
        return false;
    }
    const auto context = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(m_context));
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    // Drawing goes to the framebuffer object, not the canvas, so it is bound again along with the
    // viewport of its size.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    return true;
}

void HeadlessGLContext::destroy() {
    if (m_context == nullptr) {
        return;
    }
    // The GL names belong to this context and can only be deleted while it is current. If that
    // fails they are left to go with the context itself.
    if (makeCurrent()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteTextures(1, &m_colorTexture);
        glDeleteRenderbuffers(1, &m_depthBuffer);
    }
    emscripten_webgl_destroy_context(
        static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(m_context)));
    // Cleared so that a second destroy(), such as the destructor's, returns at once and no name of
    // the dead context is used in a new one.
    m_context = nullptr;
    m_framebuffer = 0;
    m_colorTexture = 0;
    m_depthBuffer = 0;
    m_width = 0;
    m_height = 0;
}

} // namespace engine
