// The OpenGL ES 2 render backend: draws a frame's draw list with one draw call per batch.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GLES2Backend : public RenderBackend, public TextureGpuListener {
public:
    // Needs a current GL context; builds the shader programs and the buffers.
    GLES2Backend();
    ~GLES2Backend() override;
    GLES2Backend(const GLES2Backend&) = delete;
    GLES2Backend& operator=(const GLES2Backend&) = delete;

    // False when the GL objects could not be made (one log line was written); render() then does nothing.
    bool isReady() const { return m_programs[0].id != 0; }
    // The framebuffer area drawn into, in pixels; by default the GL viewport when the backend was made. The
    // design area is stretched over all of it.
    void setViewport(int width, int height);
    // Draws the design area into part of that framebuffer (pixels, origin bottom left, as GL counts); the
    // rest is cleared to the clear colour: the bars of a window of another shape. Call after setViewport.
    void setPictureRect(int x, int y, int width, int height);
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    // Opaque parts of sprites (DrawList::occluders) drawn first, nearest first, into the depth buffer, so
    // that nothing hidden under them is shaded; the same pixels either way. On by default when the
    // framebuffer has a depth buffer; without one it stays off.
    void setOcclusion(bool on) { m_occlusion = on && m_depthBits >= 16; }
    bool occlusion() const { return m_occlusion; }

    // Whether the GL draws on the CPU (Mesa's llvmpipe or softpipe): triangle set-up then runs in series
    // with filling pixels, so a few larger quads beat many trimmed ones (see Sprite::setOneBoxPerPicture).
    bool isSoftwareRasteriser() const { return m_softwareRasteriser; }

    void render(const DrawList& list, const Size& designSize) override;
    size_t lastDrawCalls() const override { return m_lastDrawCalls; }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override; // RGBA, top row first

    // Uploads one texture a worker has decoded ahead (Texture2D::nextDecodedAhead), or the atlas page it is
    // packed in once all the page's new pictures are decoded, before a frame draws it: the host calls this
    // once a frame, so a new screen's sheets go up one a frame instead of all in the frame that first shows
    // them. False when there was nothing to take.
    bool uploadDecodedAhead();

    // Called from a texture's destructor: frees its uploaded copy.
    void textureDestroyed(Texture2D* texture) override;

    // The shader programs: tinted (texture times vertex colour), plain (the texture; for runs whose every
    // vertex is white) and solid (the vertex colour; for runs without a texture).
    enum ShaderKind { kTinted, kPlain, kSolid, kShaderKinds };

private:
    struct Program {
        unsigned id = 0;     ///< the linked program (attributes at fixed locations)
        int projection = -1; ///< u_projection location
        int texture = -1;    ///< u_texture location (-1 for solid)
    };

    // Uploads when new or changed; returns the GL name. The texture has pixels.
    unsigned bindTexture(Texture2D* texture);
    void uploadPage(Texture2D* page, bool fresh); // an atlas page: the pictures not uploaded yet

    Program m_programs[kShaderKinds];          ///< one per ShaderKind
    unsigned m_vertexBuffer = 0;               ///< streamed vertices of the frame
    unsigned m_indexBuffer = 0;                ///< fixed quad indices
    int m_viewportWidth = 0;                   ///< framebuffer pixels across
    int m_viewportHeight = 0;                  ///< framebuffer pixels down
    int m_pictureX = 0;                        ///< left edge of the design area in the framebuffer
    int m_pictureY = 0;                        ///< bottom edge of the design area in the framebuffer
    int m_pictureWidth = 0;                    ///< design area pixels across
    int m_pictureHeight = 0;                   ///< design area pixels up
    Color4F m_clearColor{0, 0, 0, 1};          ///< background of every frame
    size_t m_lastDrawCalls = 0;                ///< draw calls of the last frame
    std::unordered_set<Texture2D*> m_uploaded; ///< textures that hold a GL copy made here
    std::vector<Vertex> m_vertices;            ///< the last frame's vertices, reused for the next
    std::vector<uint8_t> m_onPixels;           ///< per item of the frame: snapped onto whole pixels
    std::vector<float> m_depths;               ///< per vertex: the depth of its item, when cores go first
    std::vector<size_t> m_coreItems;           ///< the item of each core drawn, nearest first
    unsigned m_depthBuffer = 0;                ///< streamed depths of the frame's vertices
    int m_depthBits = 0;                       ///< of the framebuffer's depth buffer (0: none)
    bool m_occlusion = false;                  ///< opaque cores go first (needs a depth buffer)
    bool m_softwareRasteriser = false;         ///< GL_RENDERER names a CPU rasteriser
};

} // namespace engine
