// Textures in memory.
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/DecodeAhead.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
TextureGpuListener* g_gpuListener = nullptr; // the backend holding uploaded copies, if any
bool g_decodeAhead = false;                  // image bytes go to the decode workers at once
// Textures with a worker's decode not yet handed to a backend, oldest first (main thread only; a texture
// leaves the list when destroyed).
std::vector<Texture2D*> g_decodingAhead;

// Pictures narrower or lower than this keep one quad: bands of a few rows save less than their vertices cost.
constexpr int kMinStripSide = 16;
constexpr int64_t kMinCoreArea = 32 * 32;
// A texture keeps the strips of at most this many rectangles (a sprite whose rectangle changes every frame
// would otherwise fill it without end); others draw whole.
constexpr size_t kMaxStripRects = 1024;
// Rectangle sides and corners above this do not fit the cache key; such pictures draw whole.
constexpr int kMaxKeySide = (1 << 15) - 1;

// A one-bit mask of the texture (rows of `words` words) read through a picture at (x, y) with h rows as
// shown: pixel (px, py) from the picture's top-left; a rotated picture's top row is the stored rectangle's
// right column.
struct ShownMask {
    const std::vector<uint64_t>& bits;
    size_t words;
    int x, y, h;
    bool rotated;
    bool operator()(int px, int py) const {
        const int tx = rotated ? x + h - 1 - py : x + px;
        const int ty = rotated ? y + px : y + py;
        const uint64_t word = bits[static_cast<size_t>(ty) * words + static_cast<size_t>(tx) / 64];
        return ((word >> (static_cast<unsigned>(tx) % 64)) & 1) != 0;
    }
};
} // namespace

TextureGpuListener::~TextureGpuListener() = default;

Texture2D::~Texture2D() {
    forgetDecodeAhead();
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
    forgetStrips();
    forgetDecodeAhead();
    m_encoded = std::move(bytes);
    m_allowJpeg = allowJpeg;
    m_pixels.clear();
    m_width = w;
    m_height = h;
    m_premultiplied = false;
    ++m_revision;
    if (g_decodeAhead) {
        startDecodeAhead();
    }
    return true;
}

void Texture2D::setDecodeAhead(bool on) {
    g_decodeAhead = on;
}

bool Texture2D::isDecodingAhead() {
    return g_decodeAhead;
}

void Texture2D::startDecodeAhead() {
    m_ahead = std::make_shared<DecodeJob>(m_encoded, m_allowJpeg);
    DecodeWorkers::getInstance().submit(m_ahead);
    g_decodingAhead.push_back(this);
}

void Texture2D::forgetDecodeAhead() {
    if (!m_ahead) {
        return;
    }
    m_ahead.reset(); // a worker that has not started it skips it
    g_decodingAhead.erase(std::remove(g_decodingAhead.begin(), g_decodingAhead.end(), this),
                          g_decodingAhead.end());
}

bool Texture2D::takeDecodedAhead() const {
    if (!m_ahead) {
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!m_ahead->take(rgba, w, h) || w != m_width || h != m_height) {
        const_cast<Texture2D*>(this)->forgetDecodeAhead();
        return false; // decoded (or left undecoded) the usual way, with its log line when damaged
    }
    m_pixels = std::move(rgba);
    if (m_reach.empty()) {
        // The worker found the masks as well: the upload's drop of the pixels need not pass over them again.
        m_ahead->takeMasks(m_reach, m_opaque, m_reachWords);
    }
    const_cast<Texture2D*>(this)->forgetDecodeAhead();
    return true;
}

bool Texture2D::hasPixelsAtHand() const {
    return !m_pixels.empty() || m_encoded.empty() || (m_ahead && m_ahead->isDone());
}

Texture2D* Texture2D::nextDecodedAhead() {
    for (auto it = g_decodingAhead.begin(); it != g_decodingAhead.end(); ++it) {
        Texture2D* texture = *it;
        if (texture->m_ahead->isDone()) {
            g_decodingAhead.erase(it); // handed out once; the job stays until its pixels are taken
            return texture;
        }
    }
    return nullptr;
}

bool Texture2D::isReadyToUpload() const {
    if (!m_isPage) {
        return hasPixelsAtHand();
    }
    return std::all_of(m_packed.begin(), m_packed.end(), [](const PackedPicture& entry) {
        return entry.uploaded || entry.texture->hasPixelsAtHand();
    });
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (m_isPage) {
        composePage();
        return m_pixels;
    }
    if (m_pixels.empty() && !m_encoded.empty() && !takeDecodedAhead()) {
        decodeKeptImage();
    }
    return m_pixels;
}

void Texture2D::dropDecodedPixels() {
    if (!m_encoded.empty()) {
        if (m_reach.empty()) {
            // A pass over pixels just decoded: strips asked for later are found without decoding again.
            buildReachMask();
        }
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
        // The header promised a picture the data does not hold: show it transparent rather than fail later,
        // as one transparent pixel. Filling the size the header claims (up to 4096 x 4096) would make a few
        // damaged bytes cost 64 MiB; sampled anywhere, the single pixel draws the same nothing.
        log("Texture2D: %s is damaged; drawn transparent", m_path.empty() ? "an image" : m_path.c_str());
        m_width = 1;
        m_height = 1;
        m_pixels.assign(4, 0);
        m_encoded.clear(); // nothing better to decode next time
        return;
    }
    m_pixels = std::move(rgba);
}

bool Texture2D::initWithPixels(std::vector<uint8_t> rgba, int width, int height, bool premultipliedAlpha) {
    // updatePixels checks everything before it writes, so refused input leaves the texture as it
    // was.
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
    forgetStrips();
    forgetDecodeAhead();
    m_pixels = std::move(rgba);
    m_encoded.clear();
    m_width = width;
    m_height = height;
    ++m_revision;
    return true;
}

void Texture2D::forgetStrips() {
    m_reach.clear();
    m_reach.shrink_to_fit();
    m_opaque.clear();
    m_opaque.shrink_to_fit();
    m_reachWords = 0;
    m_strips.clear();
}

void Texture2D::buildReachMask() const {
    findPixelMasks(m_pixels, m_width, m_height, m_premultiplied, m_reach, m_opaque, m_reachWords);
}

void Texture2D::findPixelMasks(const std::vector<uint8_t>& pixels, int w, int h, bool premultiplied,
                               std::vector<uint64_t>& reach, std::vector<uint64_t>& opaque, size_t& words) {
    if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        return;
    }
    words = (static_cast<size_t>(w) + 63) / 64;
    const auto rows = static_cast<size_t>(h);
    // The visible pixels, and the fully opaque ones.
    std::vector<uint64_t> visible(words * rows, 0);
    opaque.assign(words * rows, 0);
    const uint8_t* p = pixels.data();
    for (size_t y = 0; y < rows; ++y) {
        uint64_t* row = visible.data() + y * words;
        uint64_t* opaqueRow = opaque.data() + y * words;
        for (size_t x = 0; x < static_cast<size_t>(w); ++x, p += 4) {
            if (p[3] != 0 || (premultiplied && (p[0] | p[1] | p[2]) != 0)) {
                row[x / 64] |= uint64_t{1} << (x % 64);
            }
            if (p[3] == 255) {
                opaqueRow[x / 64] |= uint64_t{1} << (x % 64);
            }
        }
    }
    // Widened by one pixel left and right (bit x is pixel x of its word's 64)...
    const uint64_t lastWordBits = w % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (w % 64)) - 1;
    std::vector<uint64_t> across(words * rows, 0);
    for (size_t y = 0; y < rows; ++y) {
        const uint64_t* row = visible.data() + y * words;
        uint64_t* out = across.data() + y * words;
        for (size_t i = 0; i < words; ++i) {
            uint64_t d = row[i] | (row[i] << 1) | (row[i] >> 1);
            if (i > 0) {
                d |= row[i - 1] >> 63;
            }
            if (i + 1 < words) {
                d |= row[i + 1] << 63;
            }
            out[i] = d;
        }
        out[words - 1] &= lastWordBits;
    }
    // ...then up and down: bilinear filtering at a sample reaches the texels within one pixel of it.
    reach.assign(words * rows, 0);
    for (size_t y = 0; y < rows; ++y) {
        uint64_t* out = reach.data() + y * words;
        for (size_t i = 0; i < words; ++i) {
            uint64_t v = across[y * words + i];
            if (y > 0) {
                v |= across[(y - 1) * words + i];
            }
            if (y + 1 < rows) {
                v |= across[(y + 1) * words + i];
            }
            out[i] = v;
        }
    }
}

std::shared_ptr<const PictureStrips> Texture2D::pictureStrips(const Rect& rect, bool rotated) const {
    const float fx = rect.origin.x;
    const float fy = rect.origin.y;
    const float fw = rect.size.width;
    const float fh = rect.size.height;
    // Whole pixels only, inside the texture (a rotated picture covers h x w stored pixels).
    if (!(fx >= 0 && fy >= 0 && fw > 0 && fh > 0 && fx <= kMaxKeySide && fy <= kMaxKeySide &&
          fw <= kMaxKeySide && fh <= kMaxKeySide)) {
        return nullptr;
    }
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const int w = static_cast<int>(fw);
    const int h = static_cast<int>(fh);
    if (static_cast<float>(x) != fx || static_cast<float>(y) != fy || static_cast<float>(w) != fw ||
        static_cast<float>(h) != fh || x + (rotated ? h : w) > m_width || y + (rotated ? w : h) > m_height) {
        return nullptr;
    }
    const uint64_t key = static_cast<uint64_t>(x) | static_cast<uint64_t>(y) << 15 |
                         static_cast<uint64_t>(w) << 30 | static_cast<uint64_t>(h) << 45 |
                         static_cast<uint64_t>(rotated ? 1 : 0) << 60;
    const auto found = m_strips.find(key);
    if (found != m_strips.end()) {
        return found->second;
    }
    if (m_reach.empty()) {
        buildReachMask();
        if (m_reach.empty()) {
            return nullptr; // no pixels in memory now: the mask is made when they are next freed
        }
    }
    if (m_strips.size() >= kMaxStripRects) {
        return nullptr;
    }
    std::shared_ptr<const PictureStrips> strips = findStrips(x, y, w, h, rotated);
    m_strips.emplace(key, strips);
    return strips;
}

PictureStrips::Strip Texture2D::findOpaqueCore(int x, int y, int w, int h, bool rotated) const {
    const ShownMask opaque{m_opaque, m_reachWords, x, y, h, rotated};
    // The largest rectangle of opaque pixels: row by row, the run of opaque pixels above each column, and the
    // largest rectangle under that histogram (a stack of rising heights).
    std::vector<int> height(static_cast<size_t>(w) + 1, 0);
    std::vector<std::pair<int, int>> rising; // (first column, height)
    PictureStrips::Strip best;
    int64_t bestArea = 0;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            height[static_cast<size_t>(px)] = opaque(px, py) ? height[static_cast<size_t>(px)] + 1 : 0;
        }
        rising.clear();
        for (int px = 0; px <= w; ++px) {
            const int hgt = height[static_cast<size_t>(px)]; // height[w] stays 0 and empties the stack
            int first = px;
            while (!rising.empty() && rising.back().second >= hgt) {
                first = rising.back().first;
                const int64_t area = static_cast<int64_t>(rising.back().second) * (px - first);
                if (area > bestArea) {
                    bestArea = area;
                    best = PictureStrips::Strip{first, py + 1 - rising.back().second, px - first,
                                                rising.back().second};
                }
                rising.pop_back();
            }
            rising.emplace_back(first, hgt);
        }
    }
    // A small core hides little and costs a quad: none under a tenth of the picture or 32 x 32 pixels.
    if (bestArea * 10 < static_cast<int64_t>(w) * h || bestArea < kMinCoreArea) {
        return PictureStrips::Strip{};
    }
    return best;
}

std::shared_ptr<const PictureStrips> Texture2D::findStrips(int x, int y, int w, int h, bool rotated) const {
    auto out = std::make_shared<PictureStrips>();
    out->rectX = x;
    out->rectY = y;
    out->rectW = w;
    out->rectH = h;
    out->rotated = rotated;
    out->revision = m_revision;
    out->box = PictureStrips::Strip{0, 0, w, h};
    if (w < kMinStripSide || h < kMinStripSide) {
        return out;
    }
    out->core = findOpaqueCore(x, y, w, h, rotated);
    const ShownMask reaches{m_reach, m_reachWords, x, y, h, rotated};
    int64_t area = 0;
    int boxX0 = w, boxY0 = h, boxX1 = 0, boxY1 = 0;
    for (int band = 0; band < kStripBands; ++band) {
        const int top = band * h / kStripBands;
        const int bottom = (band + 1) * h / kStripBands;
        int x0 = w, x1 = 0, y0 = bottom, y1 = top; // bounds found so far: [x0, x1) x [y0, y1)
        for (int py = top; py < bottom; ++py) {
            int first = 0;
            while (first < w && !reaches(first, py)) {
                ++first;
            }
            if (first == w) {
                continue;
            }
            int last = w - 1;
            while (!reaches(last, py)) {
                --last;
            }
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, py);
            y1 = py + 1;
        }
        if (x1 > x0 && y1 > y0) {
            out->strips.push_back(PictureStrips::Strip{x0, y0, x1 - x0, y1 - y0});
            area += static_cast<int64_t>(x1 - x0) * (y1 - y0);
            boxX0 = std::min(boxX0, x0);
            boxY0 = std::min(boxY0, y0);
            boxX1 = std::max(boxX1, x1);
            boxY1 = std::max(boxY1, y1);
        }
    }
    // Nothing visible, or trimming saves under a tenth: the whole picture, one quad as before.
    if (out->strips.empty() || area * 10 > static_cast<int64_t>(w) * h * 9) {
        out->strips.clear();
        return out;
    }
    out->box = PictureStrips::Strip{boxX0, boxY0, boxX1 - boxX0, boxY1 - boxY0};
    return out;
}

void Texture2D::setGpuListener(TextureGpuListener* listener) {
    // The pointer is borrowed, not owned. Null switches the notices off, so a listener has to be
    // unset before it is destroyed.
    g_gpuListener = listener;
}

TextureGpuListener* Texture2D::getGpuListener() {
    return g_gpuListener;
}

} // namespace engine
