// A texture: RGBA pixels in memory (top row first) and the render backend's handle for its uploaded copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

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
    bool isDecoded() const { return !m_pixels.empty() || m_encoded.empty(); }
    // Frees the decoded pixels of a texture made from image bytes (it decodes them again when asked);
    // textures made from pixels keep theirs. The backend calls this once it holds its own copy.
    void dropDecodedPixels();
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    unsigned getRevision() const { return m_revision; } // grows whenever the pixels change
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // The backend that uploads textures registers here (one at a time).
    static void setGpuListener(TextureGpuListener* listener);
    static TextureGpuListener* getGpuListener();

    unsigned m_glName = 0;     ///< backend's handle of the uploaded copy, 0 when not uploaded
    unsigned m_glRevision = 0; ///< revision of the pixels the backend uploaded

private:
    void decodeKeptImage() const;

    mutable std::vector<uint8_t> m_pixels;  ///< RGBA, top row first
    mutable std::vector<uint8_t> m_encoded; ///< image bytes the pixels decode from (empty for made pixels)
    int m_width = 0;                        ///< pixels across
    int m_height = 0;                       ///< pixels down
    bool m_allowJpeg = false;               ///< m_encoded may be a JPEG
    bool m_premultiplied = false;           ///< colour channels already multiplied by alpha
    unsigned m_revision = 1;                ///< changes with every new set of pixels
    std::string m_path;                     ///< resolved file path, empty for textures made in memory
};

} // namespace engine
