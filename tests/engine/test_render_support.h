// Helpers for the rendering tests: a temporary asset root with PNG and plist fixtures, log capture, and
// small pixel utilities. Run only these tests with: engine_tests --gtest_filter='Render*:Sprite*:Gles*:...'
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "support/fresh_engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace render_test {

namespace fs = std::filesystem;

using engine_test::LogCapture;

// RGBA pixels of one colour.
inline std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// A texture made in memory filled with one colour, owned by the caller.
inline engine::RefPtr<engine::Texture2D> makeTexture(int w, int h, uint8_t r = 255, uint8_t g = 255,
                                                     uint8_t b = 255) {
    engine::RefPtr<engine::Texture2D> texture;
    texture.reset(new engine::Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithPixels(solid(w, h, r, g, b), w, h));
    return texture;
}

// What a node and its children draw, from the root's own place.
inline engine::DrawList visit(engine::Node* root) {
    engine::DrawList list;
    root->visit(list, engine::AffineTransform::identity());
    return list;
}

// A fresh asset root in a temporary folder; caches are emptied before and after each test.
class RenderFixture : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        m_tmp = std::make_unique<engine_test::TempDir>("render");
        ASSERT_TRUE(m_tmp->ok());
        root = m_tmp->path();
        engine::FileUtils::getInstance().setAssetRoots({root.string()});
    }
    void TearDown() override {
        FreshEngineTest::TearDown();
        m_tmp.reset();
    }
    void writeText(const std::string& name, const std::string& text) const {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    void writePng(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) const {
        fs::create_directories((root / name).parent_path());
        ASSERT_TRUE(engine::savePng((root / name).string(), rgba, w, h));
    }
    // A sheet descriptor: frames given as raw <key>name</key><dict>...</dict> XML.
    void writeSheet(const std::string& name, const std::string& textureFile,
                    const std::string& framesXml) const {
        writeText(name, "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                            framesXml + "</dict><key>metadata</key><dict><key>textureFileName</key><string>" +
                            textureFile +
                            "</string><key>size</key><string>{64,64}</string></dict></dict></plist>");
    }
    static std::string frameXml(const std::string& name, const std::string& rect, const std::string& offset,
                                bool rotated, const std::string& sourceSize) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + sourceSize +
               "</string></dict>";
    }

    std::unique_ptr<engine_test::TempDir> m_tmp; ///< owns the asset root
    fs::path root;                               ///< the asset root of this test
};

} // namespace render_test

namespace engine {
// How a failing expectation shows a strip (or a core) of a picture.
inline void PrintTo(const PictureStrips::Strip& s, std::ostream* os) {
    *os << "{" << s.x << ", " << s.y << ", " << s.w << ", " << s.h << "}";
}
} // namespace engine
