// Pictures decoded ahead on worker threads: whatever the workers do, a texture gives the pixels, masks and
// strips it gives when it decodes on the main thread, a damaged picture still logs once, and a backend can
// upload each decoded texture (or the page that holds it) before a frame draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A w x h picture with a transparent frame two pixels wide round an opaque pattern.
std::vector<uint8_t> framedPixels(int w, int h, int seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p =
                rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            const bool inside = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
            p[0] = static_cast<uint8_t>(x * 7 + seed);
            p[1] = static_cast<uint8_t>(y * 11 + seed);
            p[2] = static_cast<uint8_t>(seed);
            p[3] = inside ? 255 : 0;
        }
    }
    return rgba;
}

RefPtr<Texture2D> encodedTexture(const std::vector<uint8_t>& png) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithEncodedImage(png));
    return texture;
}

// Turns decoding ahead on for one test and off again, whatever happens in it.
class DecodeAhead : public ::testing::Test {
protected:
    void SetUp() override { Texture2D::setDecodeAhead(true); }
    void TearDown() override { Texture2D::setDecodeAhead(false); }
};

// Waits for a worker to finish some texture; the order the workers finish in does not matter to the tests.
Texture2D* waitForDecoded() {
    for (;;) {
        if (Texture2D* texture = Texture2D::nextDecodedAhead()) {
            return texture;
        }
        std::this_thread::yield();
    }
}

} // namespace

TEST_F(DecodeAhead, GivesThePixelsAndStripsOfADecodeOnTheMainThread) {
    const std::vector<uint8_t> png = encodePng(framedPixels(40, 24, 3), 40, 24);
    Texture2D::setDecodeAhead(false);
    RefPtr<Texture2D> here = encodedTexture(png);
    Texture2D::setDecodeAhead(true);
    // Taken at once (the main thread may run the job itself), and taken after a worker surely finished.
    RefPtr<Texture2D> soon = encodedTexture(png);
    RefPtr<Texture2D> late = encodedTexture(png);
    EXPECT_EQ(soon->getPixels(), here->getPixels());
    while (Texture2D::nextDecodedAhead() != late.get()) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(late->isReadyToUpload());
    EXPECT_EQ(late->getPixels(), here->getPixels());
    // The masks came from the worker: the strips found once the pixels are gone are the same.
    for (Texture2D* texture : {here.get(), soon.get(), late.get()}) {
        texture->dropDecodedPixels();
        EXPECT_FALSE(texture->isDecoded());
    }
    const Rect rect(0, 0, 40, 24);
    const auto want = here->pictureStrips(rect, false);
    ASSERT_NE(want, nullptr);
    ASSERT_FALSE(want->strips.empty());
    for (Texture2D* texture : {soon.get(), late.get()}) {
        const auto got = texture->pictureStrips(rect, false);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->strips, want->strips);
        EXPECT_EQ(got->core, want->core);
    }
    // Asked for again, the pixels decode anew on the main thread.
    EXPECT_EQ(late->getPixels(), here->getPixels());
}

TEST_F(DecodeAhead, ADamagedPictureIsStillDrawnTransparentAndLoggedOnce) {
    std::vector<uint8_t> png = encodePng(framedPixels(16, 16, 1), 16, 16);
    png.resize(png.size() / 2); // the header survives, the pixel data does not
    std::vector<std::string> lines;
    const int listener = addLogListener([&](const std::string& line) { lines.push_back(line); });
    setLogEcho(false);
    RefPtr<Texture2D> texture = encodedTexture(png);
    EXPECT_EQ(waitForDecoded(), texture.get());
    EXPECT_TRUE(lines.empty()); // a worker writes no log line
    const std::vector<uint8_t> pixels = texture->getPixels();
    texture->getPixels();
    setLogEcho(true);
    removeLogListener(listener);
    // One transparent pixel, whatever size the header claims.
    EXPECT_EQ(pixels, std::vector<uint8_t>(4u, 0));
    EXPECT_EQ(texture->getPixelsWide(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged"), std::string::npos);
}

TEST_F(DecodeAhead, TexturesGoneOrChangedBeforeTheWorkerFinishesAreNeverHandedOut) {
    const std::vector<uint8_t> png = encodePng(framedPixels(64, 64, 5), 64, 64);
    std::vector<RefPtr<Texture2D>> gone;
    for (int i = 0; i < 8; ++i) {
        gone.push_back(encodedTexture(png));
    }
    RefPtr<Texture2D> changed = encodedTexture(png);
    RefPtr<Texture2D> kept = encodedTexture(png);
    gone.clear(); // destroyed with their jobs queued, running or done
    ASSERT_TRUE(changed->initWithPixels(std::vector<uint8_t>(4 * 4 * 4, 9), 4, 4));
    EXPECT_EQ(waitForDecoded(), kept.get());
    EXPECT_EQ(Texture2D::nextDecodedAhead(), nullptr); // each handed out once
    EXPECT_EQ(changed->getPixels(), std::vector<uint8_t>(4 * 4 * 4, 9));
}

TEST_F(DecodeAhead, ABackendUploadsEachDecodedTextureOnceAndAPageWithAllItsPictures) {
    HeadlessGLContext context;
    if (!context.create(32, 32)) {
        GTEST_SKIP() << "no headless EGL context on this machine";
    }
    {
        GLES2Backend backend;
        ASSERT_TRUE(backend.isReady());
        RefPtr<Texture2D> fresh = encodedTexture(encodePng(framedPixels(20, 10, 8), 20, 10));
        while (!fresh->isReadyToUpload()) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(backend.uploadDecodedAhead());
        EXPECT_FALSE(backend.uploadDecodedAhead()); // handed out once
        EXPECT_NE(fresh->m_glName, 0u);
        EXPECT_EQ(fresh->m_glRevision, fresh->getRevision());
        EXPECT_FALSE(fresh->isDecoded()); // the GL copy holds the pixels now

        RefPtr<Texture2D> page(Texture2D::createPage(64, 64));
        RefPtr<Texture2D> c = encodedTexture(encodePng(framedPixels(8, 8, 10), 8, 8));
        RefPtr<Texture2D> d = encodedTexture(encodePng(framedPixels(8, 8, 12), 8, 8));
        ASSERT_TRUE(c->packInto(page.get(), 1, 1));
        ASSERT_TRUE(d->packInto(page.get(), 11, 1));
        // A picture decoded before the other waits for it, its pixels taken off the worker (which would
        // otherwise start nothing more, and this would never end); the last one sends the whole page up.
        while (page->m_glName == 0) {
            backend.uploadDecodedAhead();
            std::this_thread::yield();
        }
        EXPECT_FALSE(backend.uploadDecodedAhead());
        EXPECT_EQ(page->m_glRevision, page->getRevision());
        EXPECT_FALSE(c->isDecoded());
        EXPECT_FALSE(d->isDecoded());
    }
    context.destroy();
}
