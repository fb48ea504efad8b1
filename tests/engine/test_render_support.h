// Helpers for the rendering tests: a temporary asset root with PNG and plist fixtures, log capture, and
// small pixel utilities. Run only these tests with: engine_tests --gtest_filter='Render*:Sprite*:Gles*:...'
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace render_test {

namespace fs = std::filesystem;

struct LogCapture {
    std::vector<std::string> lines; // every line written while alive
    int id;
    LogCapture() : id(engine::addLogListener([this](const std::string& line) { lines.push_back(line); })) {}
    ~LogCapture() { engine::removeLogListener(id); }
    size_t countContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : lines) {
            n += line.find(text) != std::string::npos;
        }
        return n;
    }
};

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

// A fresh asset root in a temporary folder; caches are emptied before and after each test.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gemwall-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        engine::FileUtils::getInstance().resetForTests();
        engine::FileUtils::getInstance().setAssetRoots({root.string()});
        engine::TextureCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().removeAll();
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAll();
        engine::FileUtils::getInstance().resetForTests();
        fs::remove_all(root);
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

    fs::path root; ///< the asset root of this test
};

} // namespace render_test
