// Fuzzes the descriptor loaders: the input is written as one descriptor and read as a sprite sheet, a
// particle system and a character map; whatever loads is then drawn (the particles after a few frames, the
// map with 16 characters taken from the input).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/io/Plist.h"
#include "engine/render/DrawList.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "fuzz_support.h"

namespace {

// Registers the sheet with the frame cache first, then parses the same file again, because the
// loop needs the frame names as keys to look up. A sheet the cache rejects ends here.
void loadSheet(const std::string& name, engine::DrawList& list) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    if (!frames.addSpriteFramesWithFile(name)) {
        return;
    }
    std::unique_ptr<engine::PlistValue> root = engine::loadPlist(name);
    // Points into the tree that root owns, so root has to outlive the loop. It stays null when the
    // second parse fails or there is no "frames" entry, and the loop then runs zero times.
    const engine::PlistValue* entries = root ? root->get("frames") : nullptr;
    for (size_t i = 0; entries != nullptr && i < entries->size(); ++i) {
        // A name listed in the file need not have become a frame in the cache, so such entries are
        // passed over.
        if (!frames.hasSpriteFrame(entries->keyAt(i))) {
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entries->keyAt(i));
        if (sprite == nullptr) {
            continue;
        }
        sprite->draw(list, engine::AffineTransform::identity());
        sprite->setFlipX(true);
        sprite->setFlipY(true);
        sprite->draw(list, engine::AffineTransform::identity());
    }
}

void runParticles(const std::string& name, engine::DrawList& list) {
    engine::ParticleSystem* particles = engine::ParticleSystem::create(name);
    if (particles == nullptr) {
        return;
    }
    particles->setPosition(engine::Vec2(100, 100));
    // A few frames reach emission, ageing and the draw; more only repeat them.
    for (int frame = 0; frame < 8; ++frame) {
        particles->update(1.0f / 60);
    }
    particles->draw(list, particles->getNodeToWorldTransform());
}

// A label of 16 characters from the input's first bytes: every byte value is reachable, and an input does
// not pay for drawing all 256.
void showLabel(const std::string& name, const uint8_t* data, size_t size, engine::DrawList& list) {
    std::string text;
    for (size_t i = 0; i < 16 && i < size; ++i) {
        text += static_cast<char>(data[i]);
    }
    engine::LabelAtlas* label = engine::LabelAtlas::create(text, name);
    if (label != nullptr) {
        label->draw(list, engine::AffineTransform::identity());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    fuzz::assetRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(fuzz::assetRoot() + "/sub/d.plist", data, size);
    fuzz::resetFiles();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    engine::DrawList list;
    loadSheet("sub/d.plist", list);
    runParticles("sub/d.plist", list);
    showLabel("sub/d.plist", data, size, list);
    engine::AutoreleasePool::getInstance().drain();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    return 0;
}
