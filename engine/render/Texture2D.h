// A texture: RGBA pixels in memory (top row first) and the render backend's handle for its uploaded copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class DecodeJob;
class Texture2D;

// The parts of a picture cut from a texture that hold every pixel it can show: horizontal bands of the
// picture, each trimmed to the pixels whose filtering can reach a visible texel (one with alpha above 0, or
// with colour in a premultiplied texture). Drawing only the strips draws the same pixels as drawing the
// whole picture, with fewer fragments.
struct PictureStrips {
    struct Strip {
        int x = 0, y = 0, w = 0, h = 0; ///< in pixels of the picture as shown (unflipped) from its top-left
        bool operator==(const Strip& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    };
    // The picture: texture pixels from the top-left, size as shown.
    int rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    bool rotated = false;      ///< stored turned 90 degrees clockwise (as in a sprite frame)
    unsigned revision = 0;     ///< the texture's pixels they were found in
    std::vector<Strip> strips; ///< top to bottom; empty: draw the whole picture (trimming would save little)
    Strip box;                 ///< one rectangle round all the strips (the whole picture when there are none)
    // The largest rectangle of fully opaque pixels, when it is big enough to hide what lies under it (w 0
    // otherwise): drawn first by a backend with a depth buffer, it spares the fragments below it.
    Strip core;
};

// Told when a texture that a backend uploaded is destroyed, so the backend can free its copy.
class TextureGpuListener {
public:
    virtual ~TextureGpuListener();
    // Called from the texture's destructor while m_glName is not 0.
    virtual void textureDestroyed(Texture2D* texture) = 0;
};

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Decodes PNG bytes (or JPEG ones when allowJpeg); false when they are not such an image.
    bool initWithImageData(const unsigned char* data, size_t size, bool allowJpeg = false);
    // Keeps PNG bytes (or JPEG ones when allowJpeg: the file's name ends in .jpg) and reads only their
    // header; the pixels are decoded when first asked for (most headless runs never draw, and a screen that
    // loads a sheet may never show half of it). False when the header is refused (see probeImage). Bytes
    // whose header reads well but whose data does not decode, or could not hold the declared size, are drawn
    // transparent with one log line.
    bool initWithEncodedImage(std::vector<uint8_t> bytes, bool allowJpeg = false);
    // Takes RGBA pixels, top row first; false when the sizes do not match.
    bool initWithPixels(std::vector<uint8_t> rgba, int width, int height, bool premultipliedAlpha = false);
    // Replaces the pixels (a label that re-rasterises); the backend uploads them again.
    bool updatePixels(std::vector<uint8_t> rgba, int width, int height);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    const std::vector<uint8_t>& getPixels() const; // RGBA, top row first; decodes kept image bytes first
    bool isDecoded() const { return m_isPage ? !m_pixels.empty() : (!m_pixels.empty() || m_encoded.empty()); }
    // Frees the decoded pixels of a texture made from image bytes (it decodes them again when asked);
    // textures made from pixels keep theirs. The backend calls this once it holds its own copy.
    void dropDecodedPixels();
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    unsigned getRevision() const { return m_revision; } // grows whenever the pixels change
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // ---- Decoding ahead ----
    // While on (off by default; the window turns it on), every texture made from image bytes hands them to
    // a worker thread at once (see DecodeAhead.h): its first upload then finds the pixels decoded. Nothing
    // else changes: the pixels are the same, a damaged picture still decodes (and logs) on the main thread
    // when first asked for, and runs that never turn it on (headless) never start a thread.
    static void setDecodeAhead(bool on);
    static bool isDecodingAhead();
    // The oldest texture whose pixels a worker has decoded and that no backend has taken since (null when
    // none), for a backend to upload it before any frame draws it. Each is handed out once.
    static Texture2D* nextDecodedAhead();
    // Whether an upload of this texture (of every picture of a page not uploaded yet) finds all its pixels
    // decoded, in memory or done by a worker, so that it does not wait or decode.
    bool isReadyToUpload() const;

    // One bit a pixel, rows of `words` 64-bit words: where filtering can reach a visible pixel (reach) and
    // where the pixel is fully opaque (opaque). Left as they are when the sizes do not match the pixels.
    static void findPixelMasks(const std::vector<uint8_t>& pixels, int w, int h, bool premultiplied,
                               std::vector<uint64_t>& reach, std::vector<uint64_t>& opaque, size_t& words);

    // The backend that uploads textures registers here (one at a time).
    static void setGpuListener(TextureGpuListener* listener);
    static TextureGpuListener* getGpuListener();

    // ---- Atlas pages ----
    // A page is a large texture whose pixels are the pictures packed into it, each with a one-pixel border
    // that repeats its edge (so linear filtering at a picture's edge samples as if the picture stood alone).
    // The page's pixels are put together only when a backend asks for them, so nothing is decoded before an
    // upload. A packed texture keeps its own size, pixels and texture coordinates: quads address it as a
    // whole picture, and a backend maps those coordinates into the page it binds (see atlasUv).
    static Texture2D* createPage(int width, int height); // autoreleased, transparent, nothing packed
    bool isPage() const { return m_isPage; }
    // Packs this texture into page with its top-left at (x, y); the caller keeps the one-pixel border
    // round it free where it falls inside the page. False when this is a page, is packed, or does not fit.
    bool packInto(Texture2D* page, int x, int y);
    Texture2D* getAtlasPage() const { return m_page.get(); } // null when not packed
    // The texture a backend binds to draw this one: its page, or itself.
    Texture2D* batchTexture() { return m_page ? m_page.get() : this; }
    const Texture2D* batchTexture() const { return m_page ? m_page.get() : this; }
    // Texture coordinates of this picture carried into its page's (unchanged when not packed).
    float atlasU(float u) const { return m_page ? m_uvOffsetU + u * m_uvScaleU : u; }
    float atlasV(float v) const { return m_page ? m_uvOffsetV + v * m_uvScaleV : v; }
    int getPageX() const { return m_pageX; } // top-left of the picture in its page, when packed
    int getPageY() const { return m_pageY; }
    // On a page: the pictures a backend has not uploaded since they were packed or changed, each taken once;
    // with all true, every picture (a backend that makes a new copy of the page).
    std::vector<Texture2D*> takePicturesToUpload(bool all);
    // A picture's pixels with its border: (w + 2) x (h + 2), top row first, edges repeated outward.
    std::vector<uint8_t> borderedPixels() const;

    // ---- Visible parts of pictures ----
    // A picture is cut into this many bands before trimming.
    static constexpr int kStripBands = 4;
    // The strips of the picture at rect (texture pixels from the top-left, size as shown; rotated as a sprite
    // frame's), found once per rectangle and set of pixels and kept. They are read from the pixels in memory
    // or, once those were freed, from a one-bit mask of where they show, kept from then on. Null (asking
    // again is cheap) while the pixels were never in memory, for a picture not on whole pixels inside the
    // texture, and once many rectangles were asked for.
    std::shared_ptr<const PictureStrips> pictureStrips(const Rect& rect, bool rotated) const;

    unsigned m_glName = 0;     ///< backend's handle of the uploaded copy, 0 when not uploaded
    unsigned m_glRevision = 0; ///< revision of the pixels the backend uploaded
    bool m_glNearest = false;  ///< the backend set the uploaded copy to sample nearest

private:
    struct PackedPicture {
        Texture2D* texture = nullptr; ///< not retained: it retains the page and leaves it when destroyed
        bool copied = false;          ///< its pixels are in the page's pixels
        bool uploaded = false;        ///< a backend took it since it was packed or changed
    };

    void decodeKeptImage() const;
    void startDecodeAhead(); // with decoding ahead on: the kept bytes go to a worker
    void forgetDecodeAhead();
    bool takeDecodedAhead() const; // the worker's pixels into m_pixels; false when there are none to take
    bool hasPixelsAtHand() const;  // in memory, or decoded by a worker
    void composePage() const;      // copies pictures not yet copied into the page's pixels
    void copyIntoPage(const Texture2D& picture) const;
    void leavePage();                              // a packed texture whose pixels change stands alone again
    void pictureChanged(const Texture2D* picture); // on the page: copy that picture again
    void buildReachMask() const;                   // m_reach from the pixels in memory
    PictureStrips::Strip findOpaqueCore(int x, int y, int w, int h, bool rotated) const;
    void forgetStrips(); // the pixels changed
    std::shared_ptr<const PictureStrips> findStrips(int x, int y, int w, int h, bool rotated) const;

    mutable std::vector<uint8_t> m_pixels;  ///< RGBA, top row first
    mutable std::vector<uint8_t> m_encoded; ///< image bytes the pixels decode from (empty for made pixels)
    mutable std::shared_ptr<DecodeJob> m_ahead; ///< the worker's decode of m_encoded, until taken
    mutable int m_width = 0;                    ///< pixels across (1 once a damaged image failed to decode)
    mutable int m_height = 0;                   ///< pixels down (likewise)
    bool m_allowJpeg = false;                   ///< m_encoded may be a JPEG
    bool m_premultiplied = false;               ///< colour channels already multiplied by alpha
    unsigned m_revision = 1;                    ///< changes with every new set of pixels
    std::string m_path;                         ///< resolved file path, empty for textures made in memory

    bool m_isPage = false;                       ///< an atlas page (pixels made from its pictures)
    mutable std::vector<PackedPicture> m_packed; ///< on a page: the pictures packed into it
    RefPtr<Texture2D> m_page;                    ///< on a packed picture: its page
    int m_pageX = 0;                             ///< picture's left column in the page
    int m_pageY = 0;                             ///< picture's top row in the page
    float m_uvOffsetU = 0, m_uvOffsetV = 0;      ///< page coordinates of the picture's top-left
    float m_uvScaleU = 1, m_uvScaleV = 1;        ///< picture size over page size

    // One bit a pixel, rows of m_reachWords words: the pixel lies within one pixel of a visible one, so a
    // fragment sampling there may show something. Kept after the pixels are freed.
    mutable std::vector<uint64_t> m_reach;
    mutable std::vector<uint64_t> m_opaque; ///< the same layout: the pixel is fully opaque
    mutable size_t m_reachWords = 0;
    mutable std::unordered_map<uint64_t, std::shared_ptr<const PictureStrips>> m_strips; ///< by rectangle
};

} // namespace engine
