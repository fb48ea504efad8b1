// An off-screen OpenGL ES 2 context: EGL on Mesa's surfaceless platform, rendering into a framebuffer object.
#pragma once

namespace engine {

class HeadlessGLContext {
public:
    HeadlessGLContext() = default;
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;
    ~HeadlessGLContext();

    // Creates the context and a width x height colour target and makes it current.
    // False with one log line when EGL or the surfaceless platform is unavailable; never crashes.
    bool create(int width, int height);
    // Makes this context (and its framebuffer) current again.
    bool makeCurrent();
    // Frees the framebuffer and the context; the EGL display stays open for the rest of the process.
    void destroy();
    bool isValid() const { return m_context != nullptr; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // Whether a headless context can be made on this machine (tried once, then remembered).
    static bool isAvailable();

private:
    // Makes the m_width x m_height colour texture and 16-bit depth buffer, binds their framebuffer and sets
    // the viewport; false with one log line (and the context destroyed) when the framebuffer is incomplete.
    bool makeTarget();

    void* m_context = nullptr;   ///< EGLContext
    unsigned m_framebuffer = 0;  ///< GL framebuffer object
    unsigned m_colorTexture = 0; ///< its RGBA colour attachment
    unsigned m_depthBuffer = 0;  ///< its 16-bit depth attachment
    int m_width = 0;             ///< target pixels across
    int m_height = 0;            ///< target pixels down
};

} // namespace engine
