// Image decoding and PNG writing through stb (the implementations live in the system's stb library).
#include "engine/render/Image.h"

#include <climits>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Converts between encoded pictures and tightly packed RGBA bytes, with size checks in front of
// stb, which takes its lengths as int. Both PNG writers first call sizesFit(), which requires
// exactly width x height x 4 bytes and a total within int range, so the row stride width * 4
// cannot overflow either. For example, 40000 x 20000 is refused because INT_MAX / 4 / 20000 is
// 26843.
bool sizesFit(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) {
        return false;
    }
    return rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// stb may deliver the PNG in several pieces, so each call appends to the vector passed as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

// The caller's variables go straight to stb, so their values mean something only when the result
// is true.
bool probeImage(const unsigned char* data, size_t size, int& width, int& height) {
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    int channels = 0;
    return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 1 &&
           width > 0 && height > 0;
}

bool decodeImage(const unsigned char* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                 int& height) {
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb expand any source to RGBA. The channels variable receives the source's
    // own count and is not used.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    if (w <= 0 || h <= 0) {
        // The decoder hands out an empty buffer for a header of no size ("P6" alone): not a picture.
        stbi_image_free(pixels);
        return false;
    }
    // The outputs are assigned only from here on, which keeps the caller's values intact on every
    // failure above.
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (!sizesFit(rgba, width, height)) {
        return out;
    }
    if (stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4) == 0) {
        // Drops pieces already appended, so that an empty result is the one sign of failure.
        out.clear();
    }
    return out;
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (!sizesFit(rgba, width, height)) {
        log("savePng: %s: %d x %d does not match %zu bytes of pixels", path.c_str(), width, height,
            rgba.size());
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        log("savePng: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
