// Textures in memory.
#include "engine/render/Texture2D.h"

#include <climits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
TextureGpuListener* g_gpuListener = nullptr; // the backend holding uploaded copies, if any
}

TextureGpuListener::~TextureGpuListener() = default;

Texture2D::~Texture2D() {
    if (m_glName != 0 && g_gpuListener != nullptr) {
        g_gpuListener->textureDestroyed(this);
    }
}

bool Texture2D::initWithImageData(const unsigned char* data, size_t size, bool allowJpeg) {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!decodeImage(data, size, rgba, w, h, allowJpeg)) {
        return false;
    }
    return initWithPixels(std::move(rgba), w, h, false);
}

bool Texture2D::initWithEncodedImage(std::vector<uint8_t> bytes, bool allowJpeg) {
    int w = 0;
    int h = 0;
    if (!probeImage(bytes.data(), bytes.size(), w, h, allowJpeg) || w > INT_MAX / 4 / h) {
        return false;
    }
    m_encoded = std::move(bytes);
    m_allowJpeg = allowJpeg;
    m_pixels.clear();
    m_width = w;
    m_height = h;
    m_premultiplied = false;
    ++m_revision;
    return true;
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (m_pixels.empty() && !m_encoded.empty()) {
        decodeKeptImage();
    }
    return m_pixels;
}

void Texture2D::dropDecodedPixels() {
    if (!m_encoded.empty()) {
        m_pixels.clear();
        m_pixels.shrink_to_fit();
    }
}

void Texture2D::decodeKeptImage() const {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!decodeImage(m_encoded.data(), m_encoded.size(), rgba, w, h, m_allowJpeg) || w != m_width ||
        h != m_height) {
        // The header promised a picture the data does not hold: show it transparent rather than fail later.
        log("Texture2D: %s is damaged; drawn transparent", m_path.empty() ? "an image" : m_path.c_str());
        m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
        m_encoded.clear(); // nothing better to decode next time
        return;
    }
    m_pixels = std::move(rgba);
}

bool Texture2D::initWithPixels(std::vector<uint8_t> rgba, int width, int height, bool premultipliedAlpha) {
    if (!updatePixels(std::move(rgba), width, height)) {
        return false;
    }
    m_premultiplied = premultipliedAlpha;
    return true;
}

bool Texture2D::updatePixels(std::vector<uint8_t> rgba, int width, int height) {
    if (width < 0 || height < 0 || (height > 0 && width > INT_MAX / 4 / height)) {
        return false;
    }
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    m_pixels = std::move(rgba);
    m_encoded.clear();
    m_width = width;
    m_height = height;
    ++m_revision;
    return true;
}

void Texture2D::setGpuListener(TextureGpuListener* listener) {
    g_gpuListener = listener;
}

TextureGpuListener* Texture2D::getGpuListener() {
    return g_gpuListener;
}

} // namespace engine
