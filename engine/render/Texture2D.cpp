// Textures in memory.
#include "engine/render/Texture2D.h"

#include <algorithm>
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
    leavePage();
    if (m_glName != 0 && g_gpuListener != nullptr) {
        g_gpuListener->textureDestroyed(this);
    }
}

Texture2D* Texture2D::createPage(int width, int height) {
    auto* page = new Texture2D();
    page->autorelease();
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) {
        return page; // an empty page takes no picture
    }
    page->m_isPage = true;
    page->m_width = width;
    page->m_height = height;
    return page;
}

bool Texture2D::packInto(Texture2D* page, int x, int y) {
    if (page == nullptr || !page->m_isPage || m_isPage || m_page || page == this || m_width <= 0 ||
        m_height <= 0 || x < 0 || y < 0 || x + m_width > page->m_width || y + m_height > page->m_height) {
        return false;
    }
    m_page.reset(page);
    m_pageX = x;
    m_pageY = y;
    const auto pw = static_cast<float>(page->m_width);
    const auto ph = static_cast<float>(page->m_height);
    m_uvOffsetU = static_cast<float>(x) / pw;
    m_uvOffsetV = static_cast<float>(y) / ph;
    m_uvScaleU = static_cast<float>(m_width) / pw;
    m_uvScaleV = static_cast<float>(m_height) / ph;
    page->m_packed.push_back(PackedPicture{this, false});
    ++page->m_revision; // a backend that uploaded the page uploads it again with the new picture
    return true;
}

void Texture2D::leavePage() {
    if (!m_page) {
        return;
    }
    auto& packed = m_page->m_packed;
    for (auto it = packed.begin(); it != packed.end(); ++it) {
        if (it->texture == this) {
            packed.erase(it);
            break;
        }
    }
    // Its place stays taken (and shows the old pixels): no quad addresses it any more.
    m_page.reset();
}

void Texture2D::pictureChanged(const Texture2D* picture) {
    for (PackedPicture& entry : m_packed) {
        if (entry.texture == picture) {
            entry.copied = false;
            entry.uploaded = false;
            ++m_revision;
        }
    }
}

std::vector<Texture2D*> Texture2D::takePicturesToUpload(bool all) {
    std::vector<Texture2D*> out;
    for (PackedPicture& entry : m_packed) {
        if (all || !entry.uploaded) {
            out.push_back(entry.texture);
            entry.uploaded = true;
        }
    }
    return out;
}

std::vector<uint8_t> Texture2D::borderedPixels() const {
    const std::vector<uint8_t>& src = getPixels();
    const int w = m_width;
    const int h = m_height;
    std::vector<uint8_t> out;
    if (w <= 0 || h <= 0 || src.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        return out;
    }
    const size_t row = static_cast<size_t>(w + 2) * 4;
    out.resize(row * static_cast<size_t>(h + 2));
    for (int y = -1; y <= h; ++y) {
        const int sy = std::min(std::max(y, 0), h - 1);
        const uint8_t* srcRow = src.data() + static_cast<size_t>(sy) * static_cast<size_t>(w) * 4;
        uint8_t* dst = out.data() + static_cast<size_t>(y + 1) * row;
        std::copy_n(srcRow, 4, dst);
        std::copy_n(srcRow, static_cast<size_t>(w) * 4, dst + 4);
        std::copy_n(srcRow + static_cast<size_t>(w - 1) * 4, 4, dst + 4 + static_cast<size_t>(w) * 4);
    }
    return out;
}

void Texture2D::composePage() const {
    if (m_pixels.empty()) {
        m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    }
    for (PackedPicture& entry : m_packed) {
        if (!entry.copied) {
            copyIntoPage(*entry.texture);
            entry.copied = true;
            // The page holds the pixels now; a picture that can decode its image again frees its own copy.
            entry.texture->dropDecodedPixels();
        }
    }
}

void Texture2D::copyIntoPage(const Texture2D& picture) const {
    const std::vector<uint8_t> bordered = picture.borderedPixels();
    if (bordered.empty()) {
        return;
    }
    // The border may fall outside the page where the picture touches its edge: clamping does its work there.
    const int bw = picture.m_width + 2;
    const int bh = picture.m_height + 2;
    const auto pageRow = static_cast<size_t>(m_width) * 4;
    for (int by = 0; by < bh; ++by) {
        const int py = picture.m_pageY - 1 + by;
        if (py < 0 || py >= m_height) {
            continue;
        }
        const int x0 = std::max(picture.m_pageX - 1, 0);
        const int x1 = std::min(picture.m_pageX - 1 + bw, m_width);
        const uint8_t* src = bordered.data() + (static_cast<size_t>(by) * static_cast<size_t>(bw) +
                                                static_cast<size_t>(x0 - (picture.m_pageX - 1))) *
                                                   4;
        std::copy_n(src, static_cast<size_t>(x1 - x0) * 4,
                    m_pixels.data() + static_cast<size_t>(py) * pageRow + static_cast<size_t>(x0) * 4);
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
    if (m_isPage) {
        return false;
    }
    int w = 0;
    int h = 0;
    if (!probeImage(bytes.data(), bytes.size(), w, h, allowJpeg) || w > INT_MAX / 4 / h) {
        return false;
    }
    leavePage();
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
    if (m_isPage) {
        composePage();
        return m_pixels;
    }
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
    if (m_isPage || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    if (m_page) {
        if (width == m_width && height == m_height) {
            m_page->pictureChanged(this); // same place, new pixels: the page copies them again
        } else {
            leavePage();
        }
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
