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
    int probeWidth = 0;
    int probeHeight = 0;
    const bool probed = engine::probeImage(data, size, probeWidth, probeHeight);
    // The fuzzer's memory limit is not a fault of ours: leave giant pictures to the limit checks.
    if (probed && static_cast<long long>(probeWidth) * probeHeight > 4096LL * 4096) {
        return 0;
    }
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (engine::decodeImage(data, size, rgba, width, height)) {
        if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
            std::abort();
        }
    }
    engine::Texture2D* texture = new engine::Texture2D();
    if (texture->initWithEncodedImage(std::vector<uint8_t>(data, data + size))) {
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
