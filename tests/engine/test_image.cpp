// Image headers: only PNG (and JPEG under a .jpg name) reaches the decoder, sides above 4096 and declared
// sizes the data cannot hold are refused, and a refused picture whose header reads is drawn transparent.
// Run alone with `engine_tests --gtest_filter='ImageHeader*'`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the most significant byte first, the order PNG uses for its integers: 4097 is 0x1001 and
// goes out as 00 00 10 01.
void put32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The length field counts the data alone, so a chunk takes 12 bytes more than its data: length,
// type and checksum, four bytes each. The type must have at least four characters, since exactly
// four are copied.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, 0); // the checksum is not what these cases are about
}

// A hand-made PNG: signature, IHDR with the given fields, one IDAT of idatBytes filler bytes, IEND.
Bytes pngHeader(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6,
                size_t idatBytes = 200) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // With these five bytes IHDR holds the 13 bytes the format demands: two sizes of four bytes,
    // depth, colour type, then compression, filter and interlace, all zero. The whole file is 57 +
    // idatBytes long, which is how 207 filler bytes give the 264 named in a case below.
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    // The filler is not a valid compressed stream, so such a picture can pass the header check but
    // its pixels can never be decoded.
    chunk(out, "IDAT", Bytes(idatBytes, 0x78));
    chunk(out, "IEND", {});
    return out;
}

// A hand-made JPEG: start of image, a baseline frame header of the given size, tailBytes filler bytes.
Bytes jpegHeader(unsigned width, unsigned height, size_t tailBytes) {
    // Segment lengths include their own two bytes: the first segment's 4 covers two bytes of
    // content, and the frame header's 0x0B covers precision, both sizes, the component count and
    // three bytes for one component. Height comes before width, each in 16 bits with the high byte
    // first, so 5000 is stored as 0x13 0x88.
    const uint8_t head[] = {0xFF,
                            0xD8,
                            0xFF,
                            0xE0,
                            0x00,
                            0x04,
                            0x00,
                            0x00,
                            0xFF,
                            0xC0,
                            0x00,
                            0x0B,
                            0x08,
                            static_cast<uint8_t>(height >> 8),
                            static_cast<uint8_t>(height),
                            static_cast<uint8_t>(width >> 8),
                            static_cast<uint8_t>(width),
                            0x01,
                            0x01,
                            0x11,
                            0x00};
    Bytes out(sizeof head + tailBytes, 0x00);
    std::copy(std::begin(head), std::end(head), out.begin());
    return out;
}

// The JPEG writer hands its output over in pieces, so each call must append to the vector passed
// as context and not replace what is there.
void appendTo(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A real JPEG of a colour ramp.
Bytes realJpeg(int width, int height) {
    Bytes rgb(static_cast<size_t>(width * height * 3));
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The cast wraps modulo 256, so the ramp starts again about every 51 bytes: index 51 gives
        // 255 and index 52 gives 4.
        rgb[i] = static_cast<uint8_t>(i * 5);
    }
    Bytes out;
    stbi_write_jpg_to_func(appendTo, &out, width, height, 3, rgb.data(), 90);
    return out;
}

// Works on its own copy, so the caller's bytes stay whole. Cutting a PNG to 20 bytes keeps the
// signature (8), the chunk length and type (8) and the width (4), and loses the height.
Bytes firstBytes(Bytes bytes, size_t count) {
    bytes.resize(count);
    return bytes;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(ImageHeader, OnlyAcceptableHeadersReachTheDecoder) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool allowJpeg;
        bool probes;     // the header is accepted
        const char* why; // part of the refusal reason ("" when it probes)
    };
    // The pair 4096 and 4097 pins the limit as inclusive. The same real JPEG appears twice with
    // only allowJpeg changed, so the name rule alone decides between those two rows.
    const std::vector<Case> cases = {
        {"a 16-bit PNM header without pixels", bytesOf("P6\n1 1\n65535\n"), true, false, "neither"},
        {"a GIF", bytesOf("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), true, false, "neither"},
        {"a PNG of 16000 x 16000 in 264 bytes", pngHeader(16000, 16000, 8, 6, 207), false, false,
         "larger than"},
        {"a PNG one pixel wider than the limit", pngHeader(4097, 1), false, false, "larger than"},
        {"a PNG of no height", pngHeader(16, 0), false, false, "no size"},
        {"a PNG of colour type 2 and depth 4", pngHeader(4, 4, 4, 2), false, false, "colour type 2"},
        {"a PNG cut inside IHDR", firstBytes(pngHeader(4, 4), 20), false, false, "IHDR"},
        {"a PNG at the limit", pngHeader(4096, 1), false, true, ""},
        {"a JPEG under another name", realJpeg(16, 8), false, false, "does not end in .jpg"},
        {"a JPEG under a .jpg name", realJpeg(16, 8), true, true, ""},
        {"a JPEG taller than the limit", jpegHeader(8, 5000, 4000), true, false, "larger than"},
        {"a JPEG that ends before its frame header", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}, true, false,
         "longer than the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int width = -1;
        int height = -1;
        std::string reason;
        EXPECT_EQ(engine::probeImage(c.bytes.data(), c.bytes.size(), width, height, c.allowJpeg, &reason),
                  c.probes);
        // An empty text is found at position 0 of any string, so accepted rows pass this check
        // without a branch of their own.
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
        // A refused header must stop the decoder as well and leave the output empty. Accepted rows
        // are not decoded here, because the PNG at the limit carries filler in place of pixels.
        if (!c.probes) {
            Bytes rgba;
            EXPECT_FALSE(
                engine::decodeImage(c.bytes.data(), c.bytes.size(), rgba, width, height, c.allowJpeg));
            EXPECT_TRUE(rgba.empty());
        }
    }
}

// Here the header is fine and the amount of data is what gives the picture away. Deflate expands
// by roughly 1032 to 1 at best, so 200 bytes can yield about 200 KiB, while 2048 x 2048 pixels of
// four bytes need 16 MiB.
TEST(ImageHeader, ADeclaredSizeTheDataCannotHoldIsNotDecoded) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"a PNG of 2048 x 2048 in 200 bytes of data", pngHeader(2048, 2048, 8, 6, 200)},
        {"a 16-bit PNG of 4096 x 4096 in 3 KiB of data", pngHeader(4096, 4096, 16, 6, 3000)},
        {"a JPEG of 4000 x 4000 in 50 bytes", jpegHeader(4000, 4000, 50)},
        // The decoder would first reserve the 2 GiB the cut chunk claims.
        {"a PNG cut inside an IDAT that claims 2 GiB",
         [] {
             Bytes png = pngHeader(64, 64, 8, 6, 200);
             // Skips the 8-byte signature and the 25-byte IHDR chunk (13 of data plus 12), which
             // lands on the first byte of the IDAT length. The four writes below turn that length
             // into 0x7FFFFF00.
             const size_t idat = 8 + 25;
             png[idat] = 0x7F;
             png[idat + 1] = 0xFF;
             png[idat + 2] = 0xFF;
             png[idat + 3] = 0x00;
             return png;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0;
        int height = 0;
        // The header must be accepted first; otherwise the failed decode below would show nothing
        // about the check on the data. Passing true for JPEG makes no difference to the PNG rows.
        ASSERT_TRUE(engine::probeImage(c.bytes.data(), c.bytes.size(), width, height, true));
        Bytes rgba;
        EXPECT_FALSE(engine::decodeImage(c.bytes.data(), c.bytes.size(), rgba, width, height, true));
        EXPECT_TRUE(rgba.empty());
    }
}

TEST(ImageHeader, RealPicturesDecodeToTheirHeaderSize) {
    const Bytes rgba(6 * 4 * 4, 0x7F);
    const Bytes png = engine::encodePng(rgba, 6, 4);
    Bytes out;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine::decodeImage(png.data(), png.size(), out, width, height));
    // PNG is lossless, so the bytes can be compared exactly. The JPEG below is lossy and is
    // checked by its size alone; it goes in with three channels and comes out with four, 16 * 8 *
    // 4 = 512 bytes.
    EXPECT_EQ(out, rgba);
    const Bytes jpeg = realJpeg(16, 8);
    ASSERT_TRUE(engine::decodeImage(jpeg.data(), jpeg.size(), out, width, height, true));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(out.size(), 16u * 8u * 4u);
    // The test on the name ignores case, needs the dot and knows the one ending: .jpeg is refused,
    // and so is a bare "jpg".
    EXPECT_TRUE(engine::imageNameAllowsJpeg("exit/bgbgbg.jpg"));
    EXPECT_TRUE(engine::imageNameAllowsJpeg("B.JPG"));
    EXPECT_FALSE(engine::imageNameAllowsJpeg("photo.jpeg"));
    EXPECT_FALSE(engine::imageNameAllowsJpeg("jpg"));
}

// A few damaged bytes claiming 4096 x 4096 cost one transparent pixel, not the 64 MiB the header claims.
TEST(ImageHeader, APictureRefusedAfterItsHeaderIsDrawnTransparentAtTheCostOfOnePixelWithOneLogLine) {
    engine_test::LogCapture log;
    engine::Texture2D texture;
    // Loading succeeds on the header alone, since decoding is put off until the pixels are first
    // asked for. That first request finds the damage and shrinks the texture to 1 x 1.
    ASSERT_TRUE(texture.initWithEncodedImage(pngHeader(4096, 4096, 8, 6, 40)));
    EXPECT_EQ(texture.getPixelsWide(), 4096) << "the header's size until the pixels are asked for";
    const Bytes& pixels = texture.getPixels();
    // Asked a second time so that the log count below proves the failed decode is neither repeated
    // nor reported again.
    texture.getPixels();
    EXPECT_EQ(pixels, Bytes(4, 0));
    EXPECT_EQ(texture.getPixelsWide(), 1);
    EXPECT_EQ(texture.getPixelsHigh(), 1);
    EXPECT_EQ(log.countContaining("damaged"), 1u);
}

TEST(ImageHeader, TheTextureCacheAcceptsAJpegOnlyUnderAJpgName) {
    engine_test::TempDir dir("image");
    ASSERT_TRUE(dir.ok());
    const Bytes jpeg = realJpeg(16, 8);
    const std::string bytes(jpeg.begin(), jpeg.end());
    engine_test::writeFile(dir.path() / "photo.jpg", bytes);
    engine_test::writeFile(dir.path() / "photo.png", bytes);
    engine::FileUtils::getInstance().setAssetRoots({dir.path().string()});
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // The cache and the asset roots are shared by the whole process. Clearing first keeps an
    // earlier test's textures from answering, and both are put back at the end, while the
    // temporary directory still exists.
    cache.removeAll();
    engine_test::LogCapture log;
    engine::Texture2D* good = cache.addImage("photo.jpg");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getPixelsWide(), 16);
    EXPECT_EQ(good->getPixels().size(), 16u * 8u * 4u);
    EXPECT_EQ(cache.addImage("photo.png"), nullptr);
    // The repeated request must fail again without adding a log line. The count of one below
    // covers the whole capture, so it also shows that the good picture logged nothing.
    EXPECT_EQ(cache.addImage("photo.png"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("photo.png is not a readable PNG or JPG image (a JPEG under a name"),
              std::string::npos)
        << log.lines[0];
    cache.removeAll();
    engine::FileUtils::getInstance().resetForTests();
}

} // namespace
