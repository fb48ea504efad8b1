// Textures made from image bytes decode their pixels only when first asked for; a damaged image whose header
// reads well is drawn transparent instead of failing later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace {

std::vector<uint8_t> checkerPng(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>((i * 37) % 251);
    }
    return engine::encodePng(rgba, w, h);
}

TEST(TextureFromImageBytes, KnowsItsSizeAtOnceAndDecodesOnFirstUse) {
    const std::vector<uint8_t> png = checkerPng(6, 4);
    std::vector<uint8_t> expected;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(engine::decodeImage(png.data(), png.size(), expected, w, h));

    engine::Texture2D texture;
    ASSERT_TRUE(texture.initWithEncodedImage(png));
    EXPECT_EQ(texture.getPixelsWide(), 6);
    EXPECT_EQ(texture.getPixelsHigh(), 4);
    EXPECT_FALSE(texture.isDecoded());
    EXPECT_EQ(texture.getPixels(), expected);
    EXPECT_TRUE(texture.isDecoded());
    // Once a backend holds its copy the pixels may go; asked for again they come back the same.
    texture.dropDecodedPixels();
    EXPECT_FALSE(texture.isDecoded());
    EXPECT_EQ(texture.getPixels(), expected);
}

TEST(TextureFromImageBytes, TexturesMadeFromPixelsKeepThemWhenAskedToDrop) {
    engine::Texture2D texture;
    ASSERT_TRUE(texture.initWithPixels(std::vector<uint8_t>(16, 7), 2, 2));
    texture.dropDecodedPixels();
    EXPECT_EQ(texture.getPixels(), std::vector<uint8_t>(16, 7));
}

TEST(TextureFromImageBytes, RefusesBytesThatAreNotAnImage) {
    engine::Texture2D texture;
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(texture.initWithEncodedImage(junk));
    EXPECT_FALSE(texture.initWithEncodedImage({}));
}

TEST(TextureFromImageBytes, ADamagedImageIsDrawnTransparentAndLoggedOnce) {
    std::vector<uint8_t> png = checkerPng(8, 8);
    png.resize(png.size() / 2); // the header survives, the pixel data does not
    std::vector<std::string> lines;
    const int listener = engine::addLogListener([&](const std::string& line) { lines.push_back(line); });
    engine::setLogEcho(false);

    engine::Texture2D texture;
    ASSERT_TRUE(texture.initWithEncodedImage(png));
    const std::vector<uint8_t>& pixels = texture.getPixels();
    texture.getPixels();

    engine::setLogEcho(true);
    engine::removeLogListener(listener);
    ASSERT_EQ(pixels.size(), 4u) << "one transparent pixel";
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged"), std::string::npos);
}

} // namespace
