// Textures in memory.
#include "engine/render/Texture2D.h"

#include <climits>
#include <utility>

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

bool Texture2D::initWithImageData(const unsigned char* data, size_t size) {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!decodeImage(data, size, rgba, w, h)) {
        return false;
    }
    return initWithPixels(std::move(rgba), w, h, false);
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
