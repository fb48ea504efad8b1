// The OpenGL ES 2 backend. Vertices of the whole frame go into one buffer; each run of quads that share
// texture, blend mode and clip is one glDrawElements call. The design area is stretched over the picture
// rect, which is the whole viewport unless the host keeps the design shape with bars.
//
// On a software rasteriser the frame is bound by the work per pixel, so each run uses the cheapest program
// that gives the same pixels: the texture alone when every vertex is white, the vertex colour alone when
// there is no texture, and no blending for opaque solid colour. An opaque backdrop over the whole picture
// becomes the clear colour instead of a quad over every pixel. A textured quad that shows its texels one to
// one is moved onto whole pixels (see PixelSnap.h), and a run of only such quads samples nearest, which
// there gives the pixels bilinear filtering would.
#include "engine/render/GLES2Backend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/PixelSnap.h"

namespace engine {

namespace {

// 16-bit indices address 65536 vertices: that many quads fit in one draw call.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

// Attribute locations, the same in every program, so one set of arrays serves them all.
constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribTexCoord = 1;
constexpr GLuint kAttribColor = 2;
constexpr GLuint kAttribDepth = 3;

constexpr Color4B kWhite(255, 255, 255, 255);

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_depth;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, a_depth, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// The fragment shaders, one per ShaderKind. The linker drops the varyings a shader does not read, so a plain
// or solid batch interpolates less per pixel, and a solid one samples nothing: on a software rasteriser the
// frame is fill-bound and that per-pixel work is most of it. (A discard of fragments of alpha 0 was tried
// and made the frame slower there.)
const char* const kFragmentShaders[] = {
    // Tinted: texture times vertex colour.
    R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)",
    // Plain: every vertex colour is white, so the texture alone.
    R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)",
    // Solid: no texture, the vertex colour.
    R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)",
};
static_assert(sizeof(kFragmentShaders) / sizeof(kFragmentShaders[0]) == GLES2Backend::kShaderKinds,
              "one fragment shader per kind");

// Returns 0 when compilation fails, after logging and deleting the shader. glCreateShader does not
// give 0 for a valid shader, so the caller can test for it.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
        log("GLES2Backend: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The program of vertex and fragment shader; 0 (with one log line) when either does not compile or they
// do not link.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        if (fs != 0) {
            glDeleteShader(fs);
        }
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glBindAttribLocation(program, kAttribColor, "a_color");
    glBindAttribLocation(program, kAttribDepth, "a_depth");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("GLES2Backend: the shader program does not link (no current GL context?)");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Must match how the colours were prepared: Premultiplied uses GL_ONE for the source because alpha
// is already in the colour, and GL_SRC_ALPHA there would darken translucent edges by applying it
// twice.
void applyBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Alpha:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Premultiplied:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

} // namespace

GLES2Backend::GLES2Backend() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_viewportWidth = viewport[2];
    m_viewportHeight = viewport[3];
    m_pictureWidth = m_viewportWidth;
    m_pictureHeight = m_viewportHeight;

    for (int kind = 0; kind < kShaderKinds; ++kind) {
        Program& program = m_programs[kind];
        program.id = linkProgram(kVertexShader, kFragmentShaders[kind]);
        if (program.id == 0) {
            for (Program& made : m_programs) {
                if (made.id != 0) {
                    glDeleteProgram(made.id);
                    made.id = 0;
                }
            }
            return;
        }
        program.projection = glGetUniformLocation(program.id, "u_projection");
        program.texture = glGetUniformLocation(program.id, "u_texture");
    }

    std::vector<GLushort> indices(kMaxQuadsPerCall * 6);
    for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        // Corners are bottom-left, bottom-right, top-left, top-right: two triangles.
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_depthBuffer);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    m_depthBits = depthBits;
    m_occlusion = depthBits >= 16;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer != nullptr) {
        const std::string name(renderer);
        m_softwareRasteriser =
            name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    }

    Texture2D::setGpuListener(this);
}

GLES2Backend::~GLES2Backend() {
    if (Texture2D::getGpuListener() == this) {
        Texture2D::setGpuListener(nullptr);
    }
    for (Texture2D* texture : m_uploaded) {
        GLuint name = texture->m_glName;
        glDeleteTextures(1, &name);
        texture->m_glName = 0;
        texture->m_glRevision = 0;
    }
    m_uploaded.clear();
    if (m_depthBuffer != 0) {
        glDeleteBuffers(1, &m_depthBuffer);
    }
    if (m_vertexBuffer != 0) {
        glDeleteBuffers(1, &m_vertexBuffer);
    }
    if (m_indexBuffer != 0) {
        glDeleteBuffers(1, &m_indexBuffer);
    }
    for (Program& program : m_programs) {
        if (program.id != 0) {
            glDeleteProgram(program.id);
        }
    }
}

void GLES2Backend::setViewport(int width, int height) {
    m_viewportWidth = std::max(0, width);
    m_viewportHeight = std::max(0, height);
    setPictureRect(0, 0, m_viewportWidth, m_viewportHeight);
}

void GLES2Backend::setPictureRect(int x, int y, int width, int height) {
    // Kept inside the framebuffer: a rect from a stale window size must not draw off its edges.
    m_pictureX = std::min(std::max(0, x), m_viewportWidth);
    m_pictureY = std::min(std::max(0, y), m_viewportHeight);
    m_pictureWidth = std::min(std::max(0, width), m_viewportWidth - m_pictureX);
    m_pictureHeight = std::min(std::max(0, height), m_viewportHeight - m_pictureY);
}

void GLES2Backend::textureDestroyed(Texture2D* texture) {
    // The GL name is deleted only if this backend created it, which membership in m_uploaded
    // shows.
    if (m_uploaded.erase(texture) > 0) {
        GLuint name = texture->m_glName;
        glDeleteTextures(1, &name);
    }
    texture->m_glName = 0;
}

unsigned GLES2Backend::bindTexture(Texture2D* texture) {
    if (texture->m_glName == 0 || m_uploaded.count(texture) == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture->m_glName = name;
        texture->m_glRevision = 0;
        texture->m_glNearest = false;
        m_uploaded.insert(texture);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture->m_glName);
    }
    if (texture->isPage()) {
        if (texture->m_glRevision != texture->getRevision()) {
            uploadPage(texture, texture->m_glRevision == 0);
        }
        return texture->m_glName;
    }
    if (texture->m_glRevision != texture->getRevision()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The pixels first: decoding a damaged image leaves a texture of another size.
        const std::vector<uint8_t>& pixels = texture->getPixels();
        // Rows go up top row first, so texture coordinate v = 0 is the image's top row, as in the draw list.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        texture->m_glRevision = texture->getRevision();
        // The GL copy is what gets drawn; a texture that can decode its image again frees its own copy.
        texture->dropDecodedPixels();
    }
    return texture->m_glName;
}

bool GLES2Backend::uploadDecodedAhead() {
    if (!isReady()) {
        return false;
    }
    Texture2D* decoded = Texture2D::nextDecodedAhead();
    if (decoded == nullptr) {
        return false;
    }
    Texture2D* target = decoded->batchTexture();
    if (target->isReadyToUpload()) {
        glActiveTexture(GL_TEXTURE0);
        bindTexture(target);
    } else {
        // A page waits for the last of its new pictures (its upload would otherwise decode the others here);
        // this one keeps its pixels meanwhile, so the worker, which starts nothing while they are its, goes
        // on.
        decoded->getPixels();
    }
    return true;
}

void GLES2Backend::uploadPage(Texture2D* page, bool fresh) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int pw = page->getPixelsWide();
    const int ph = page->getPixelsHigh();
    if (fresh) {
        // Storage only: the pictures go up one by one, and nothing samples between their borders.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // Only the pictures packed or changed since the last upload go up, each with its border (clipped where
    // it falls off the page); the page never needs a copy of its own in memory.
    for (Texture2D* picture : page->takePicturesToUpload(fresh)) {
        std::vector<uint8_t> pixels = picture->borderedPixels();
        picture->dropDecodedPixels();
        if (pixels.empty()) {
            continue;
        }
        const int bw = picture->getPixelsWide() + 2;
        const int bh = picture->getPixelsHigh() + 2;
        const int x0 = std::max(picture->getPageX() - 1, 0);
        const int y0 = std::max(picture->getPageY() - 1, 0);
        const int x1 = std::min(picture->getPageX() - 1 + bw, pw);
        const int y1 = std::min(picture->getPageY() - 1 + bh, ph);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        const int skipX = x0 - (picture->getPageX() - 1);
        const int skipY = y0 - (picture->getPageY() - 1);
        if (skipX != 0 || skipY != 0 || x1 - x0 != bw || y1 - y0 != bh) {
            // GLES2 cannot skip pixels of a row on upload: cut the rows out first.
            std::vector<uint8_t> cut;
            cut.reserve(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4);
            for (int y = skipY; y < skipY + (y1 - y0); ++y) {
                const auto from =
                    pixels.begin() +
                    static_cast<std::ptrdiff_t>(
                        (static_cast<size_t>(y) * static_cast<size_t>(bw) + static_cast<size_t>(skipX)) * 4);
                cut.insert(cut.end(), from, from + static_cast<std::ptrdiff_t>(x1 - x0) * 4);
            }
            pixels.swap(cut);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    page->m_glRevision = page->getRevision();
}

namespace {

// Whether the colour of every corner of items [start, end) passes the test (white asks for no tint, full
// opacity of solid colour for no blending).
template <class Test>
bool allCorners(const std::vector<DrawItem>& items, size_t start, size_t end, Test test) {
    for (size_t i = start; i < end; ++i) {
        for (const Vertex& corner : items[i].quad.corners) {
            if (!test(corner.color)) {
                return false;
            }
        }
    }
    return true;
}

bool isWhite(const Color4B& color) {
    return color == kWhite;
}

bool isOpaque(const Color4B& color) {
    return color.a == 255;
}

// Whether the item is an unclipped, opaque solid quad of one colour over the whole design area: drawing it
// first gives the same pixels as clearing to its colour.
bool coversAllOpaque(const DrawItem& item, const Size& designSize) {
    if (item.texture != nullptr || item.clip >= 0) {
        return false;
    }
    const Vertex* c = item.quad.corners;
    const Color4B color = c[0].color;
    if (color.a != 255 || !(c[1].color == color) || !(c[2].color == color) || !(c[3].color == color)) {
        return false;
    }
    // An axis-aligned rectangle (bottom-left, bottom-right, top-left, top-right) reaching every edge.
    return isAxisAlignedRect(item.quad) && c[0].x <= 0 && c[0].y <= 0 && c[3].x >= designSize.width &&
           c[3].y >= designSize.height;
}

} // namespace

void GLES2Backend::render(const DrawList& list, const Size& designSize) {
    m_lastDrawCalls = 0;
    if (!isReady()) {
        return;
    }
    const std::vector<DrawItem>& items = list.items();
    const bool drawable = !items.empty() && designSize.width > 0 && designSize.height > 0 &&
                          m_pictureWidth > 0 && m_pictureHeight > 0;
    // An opaque backdrop over the whole picture, when the picture is the whole framebuffer, is the clear.
    size_t first = 0;
    Color4F clear = m_clearColor;
    if (drawable && m_pictureX == 0 && m_pictureY == 0 && m_pictureWidth == m_viewportWidth &&
        m_pictureHeight == m_viewportHeight && coversAllOpaque(items[0], designSize)) {
        const Color4B& c = items[0].quad.corners[0].color;
        clear = Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        first = 1;
    }
    // Opaque cores go first when there is a depth buffer (m_occlusion) whose steps keep every item's depth
    // apart.
    const bool occlude = m_occlusion && drawable && !list.occluders().empty() &&
                         items.size() + 2 < (size_t{1} << (std::min(m_depthBits, 24) - 1));
    // The clear covers the whole framebuffer, bars included; drawing stays inside the picture rect.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    if (occlude) {
        glDepthMask(GL_TRUE);
    }
    glClear(GL_COLOR_BUFFER_BIT | (occlude ? GL_DEPTH_BUFFER_BIT : 0));
    glViewport(m_pictureX, m_pictureY, m_pictureWidth, m_pictureHeight);
    if (!drawable || first == items.size()) {
        return;
    }

    static_assert(sizeof(Vertex) == 20, "Vertex is two position floats, two uv floats and four colour bytes");
    const float sx = static_cast<float>(m_pictureWidth) / designSize.width;
    const float sy = static_cast<float>(m_pictureHeight) / designSize.height;
    // Item i lies at depth 1 - (i + 1) / (n + 1): later items nearer, none on the cleared far plane.
    const auto depthOf = [&](size_t i) {
        return 1.0f - 2.0f * static_cast<float>(i + 1) / static_cast<float>(items.size() + 1);
    };
    // The frame's vertices in one run: the items from `first`, then the opaque cores nearest first. The
    // buffers keep their capacity from frame to frame.
    m_vertices.clear();
    m_depths.clear();
    m_onPixels.assign(items.size(), 0);
    const auto addQuad = [&](Quad quad, const Texture2D* texture, float depth) {
        if (texture != nullptr && texture->getAtlasPage() != nullptr) {
            // The item addresses its own picture; the page it is packed in is what gets bound.
            for (Vertex& corner : quad.corners) {
                corner.u = texture->atlasU(corner.u);
                corner.v = texture->atlasV(corner.v);
            }
        }
        bool onPixels = false;
        if (texture != nullptr) {
            const Texture2D* bound = texture->batchTexture();
            onPixels = snapToPixels(quad, TexelGrid{sx, sy, bound->getPixelsWide(), bound->getPixelsHigh()});
        }
        m_vertices.insert(m_vertices.end(), quad.corners, quad.corners + 4);
        if (occlude) {
            m_depths.insert(m_depths.end(), 4, depth);
        }
        return onPixels;
    };
    for (size_t i = first; i < items.size(); ++i) {
        m_onPixels[i] = addQuad(items[i].quad, items[i].texture, depthOf(i)) ? 1 : 0;
    }
    // A core is drawn without blending, so it must give exactly its item's pixels: only cores of items on
    // whole pixels one to one (nearest and bilinear sampling agree there), themselves on whole pixels.
    m_coreItems.clear();
    if (occlude) {
        const std::vector<Occluder>& occluders = list.occluders();
        for (auto it = occluders.rbegin(); it != occluders.rend(); ++it) {
            if (it->item < first || it->item >= items.size() || m_onPixels[it->item] == 0) {
                continue;
            }
            const DrawItem& item = items[it->item];
            if (addQuad(it->quad, item.texture, depthOf(it->item))) {
                m_coreItems.push_back(it->item);
            } else {
                m_vertices.resize(m_vertices.size() - 4);
                m_depths.resize(m_depths.size() - 4);
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribTexCoord);
    glEnableVertexAttribArray(kAttribColor);
    if (occlude) {
        glBindBuffer(GL_ARRAY_BUFFER, m_depthBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_depths.size() * sizeof(float)),
                     m_depths.data(), GL_STREAM_DRAW);
        glEnableVertexAttribArray(kAttribDepth);
    } else {
        glDisableVertexAttribArray(kAttribDepth);
        glVertexAttrib1f(kAttribDepth, 0.0f);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);

    const std::vector<Rect>& clips = list.clips();
    // State already set in this frame, so that a run repeating it sets nothing.
    int usedKind = -1;
    int usedBlend = -1; // a BlendMode, or -1 with blending off
    int usedClip = -2;
    bool blendOn = false;
    glDisable(GL_BLEND);
    // One draw call: `count` quads from quad `at` of the vertex buffer.
    const auto drawRun = [&](size_t at, size_t count, const DrawItem& head, Texture2D* texture, int kind,
                             bool blend, bool nearest) {
        if (head.clip != usedClip) {
            if (head.clip >= 0 && static_cast<size_t>(head.clip) < clips.size()) {
                const Rect& r = clips[static_cast<size_t>(head.clip)];
                // Scissor boxes are framebuffer pixels, so they carry the picture's offset.
                const auto x0 = m_pictureX + static_cast<GLint>(std::floor(r.getMinX() * sx));
                const auto y0 = m_pictureY + static_cast<GLint>(std::floor(r.getMinY() * sy));
                const auto x1 = m_pictureX + static_cast<GLint>(std::ceil(r.getMaxX() * sx));
                const auto y1 = m_pictureY + static_cast<GLint>(std::ceil(r.getMaxY() * sy));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            usedClip = head.clip;
        }
        if (kind != usedKind) {
            const Program& program = m_programs[kind];
            glUseProgram(program.id);
            // Design points to clip space: x in [0, w] -> [-1, 1], y likewise (stretched over the whole
            // picture).
            glUniform4f(program.projection, 2.0f / designSize.width, 2.0f / designSize.height, -1.0f, -1.0f);
            if (program.texture >= 0) {
                glUniform1i(program.texture, 0);
            }
            usedKind = kind;
        }
        if (texture != nullptr) {
            bindTexture(texture);
            if (nearest != texture->m_glNearest) {
                const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                texture->m_glNearest = nearest;
            }
        }
        if (blend != blendOn) {
            blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blendOn = blend;
        }
        if (blend && static_cast<int>(head.blend) != usedBlend) {
            applyBlend(head.blend);
            usedBlend = static_cast<int>(head.blend);
        }
        // Each call's vertices start at the run's first quad, so the fixed indices 0.. apply unchanged.
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        const auto* base = reinterpret_cast<const char*>(at * 4 * sizeof(Vertex));
        glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, x));
        glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, u));
        glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              base + offsetof(Vertex, color));
        if (occlude) {
            glBindBuffer(GL_ARRAY_BUFFER, m_depthBuffer);
            glVertexAttribPointer(kAttribDepth, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                                  reinterpret_cast<const char*>(at * 4 * sizeof(float)));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_lastDrawCalls;
    };

    if (occlude) {
        // The cores, nearest first, write their depth without blending: an item's fragments behind a nearer
        // core then fail the depth test before they are shaded, and its own core is not drawn twice.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        const size_t base = items.size() - first;
        size_t start = 0;
        while (start < m_coreItems.size()) {
            // A core has its item's one colour; runs break where the item's batch or whiteness does.
            const DrawItem& head = items[m_coreItems[start]];
            const bool white = isWhite(head.quad.corners[0].color);
            size_t end = start + 1;
            while (end < m_coreItems.size() && end - start < kMaxQuadsPerCall &&
                   sharesBatch(head, items[m_coreItems[end]]) &&
                   isWhite(items[m_coreItems[end]].quad.corners[0].color) == white) {
                ++end;
            }
            drawRun(base + start, end - start, head, head.texture->batchTexture(), white ? kPlain : kTinted,
                    false, true);
            start = end;
        }
        glDepthMask(GL_FALSE);
    }
    size_t start = first;
    while (start < items.size()) {
        const DrawItem& head = items[start];
        size_t end = start + 1;
        while (end < items.size() && end - start < kMaxQuadsPerCall && sharesBatch(head, items[end])) {
            ++end;
        }
        Texture2D* texture = head.texture != nullptr ? head.texture->batchTexture() : nullptr;
        const bool solid =
            texture == nullptr || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0;
        // Solid quads of full opacity replace what lies below: no blending, the same pixels.
        const bool blend = !(solid && allCorners(items, start, end, isOpaque));
        int kind = kSolid;
        bool nearest = false;
        if (!solid) {
            // White corners multiply by one: the texture alone gives the same pixels.
            kind = allCorners(items, start, end, isWhite) ? kPlain : kTinted;
            // A run of quads all on whole pixels one to one samples nearest: the same pixels as bilinear
            // there, for less work per pixel. A run with any other quad keeps bilinear filtering.
            nearest = std::all_of(m_onPixels.begin() + static_cast<std::ptrdiff_t>(start),
                                  m_onPixels.begin() + static_cast<std::ptrdiff_t>(end),
                                  [](uint8_t on) { return on != 0; });
        }
        drawRun(start - first, end - start, head, solid ? nullptr : texture, kind, blend, nearest);
        start = end;
    }
    if (occlude) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(kAttribPosition);
    glDisableVertexAttribArray(kAttribTexCoord);
    glDisableVertexAttribArray(kAttribColor);
    glDisableVertexAttribArray(kAttribDepth);
}

bool GLES2Backend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!isReady() || m_viewportWidth <= 0 || m_viewportHeight <= 0) {
        return false;
    }
    width = m_viewportWidth;
    height = m_viewportHeight;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // GL reads the bottom row first; callers get the top row first.
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    }
    return true;
}

} // namespace engine
