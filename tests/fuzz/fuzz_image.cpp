// Fuzzes image reading: probing and decoding bytes, and a texture that keeps the bytes and decodes them when
// its pixels are first asked for; sizes must agree with the pixels handed out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses whether JPEG is allowed (a name ending in .jpg); the rest is the file.
    if (size == 0) {
        return 0;
    }
    const bool allowJpeg = (data[0] & 1) != 0;
    ++data;
    --size;
    int probeWidth = 0;
    int probeHeight = 0;
    const bool probed = engine::probeImage(data, size, probeWidth, probeHeight, allowJpeg);
    // The header check bounds every accepted picture.
    if (probed && (probeWidth <= 0 || probeHeight <= 0 || probeWidth > engine::kMaxImageSide ||
                   probeHeight > engine::kMaxImageSide)) {
        std::abort();
    }
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (engine::decodeImage(data, size, rgba, width, height, allowJpeg)) {
        if (!probed || width != probeWidth || height != probeHeight ||
            rgba.size() != static_cast<size_t>(width) * height * 4) {
            std::abort();
        }
    }
    engine::Texture2D* texture = new engine::Texture2D();
    if (texture->initWithEncodedImage(std::vector<uint8_t>(data, data + size), allowJpeg)) {
        const std::vector<uint8_t>& pixels = texture->getPixels();
        if (!pixels.empty() && pixels.size() != static_cast<size_t>(texture->getPixelsWide()) *
                                                    static_cast<size_t>(texture->getPixelsHigh()) * 4) {
            std::abort();
        }
        texture->dropDecodedPixels();
        (void)texture->getPixels();
    }
    texture->release();
    return 0;
}
