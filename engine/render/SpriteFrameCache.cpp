// The sprite-frame cache and the sheet descriptor reader.
#include "engine/render/SpriteFrameCache.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The folder part of an asset name, with its trailing '/' ("" for a name at the root).
std::string folderOf(const std::string& name) {
    // "ui/menu/a.plist" gives "ui/menu/"; the slash is kept so a file name can be appended
    // directly.
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Sheets are recognised by the exact name passed in, so another spelling of the same path is
    // read again.
    if (m_loadedSheets.count(plist) != 0) {
        return true;
    }
    // loadPlist writes the one log line of a missing or broken descriptor.
    std::unique_ptr<PlistValue> root = loadPlist(plist);
    if (!root) {
        return false;
    }
    const PlistValue* frames = root->get("frames");
    const PlistValue* metadata = root->get("metadata");
    if (frames == nullptr || !frames->isDict()) {
        log("SpriteFrameCache: %s has no frames dictionary", plist.c_str());
        return false;
    }
    std::string textureName = metadata != nullptr ? metadata->getString("textureFileName") : std::string();
    if (textureName.empty()) {
        // Without metadata the picture is the descriptor's own name with .png.
        const size_t dot = plist.find_last_of('.');
        // "ui/hero.plist" becomes "ui/hero.png". The folder is still part of the name here, so
        // folderOf is needed only for the metadata name below.
        textureName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else {
        textureName = folderOf(plist) + textureName;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(textureName);
    // The texture is fetched before any frame is made, so a failure up to this point leaves the
    // cache's frames untouched.
    if (texture == nullptr) {
        return false; // the texture cache has logged the picture's name
    }
    for (size_t i = 0; i < frames->size(); ++i) {
        const std::string& name = frames->keyAt(i);
        const PlistValue* entry = frames->at(i);
        Rect rect;
        // The tests run left to right: the entry must exist and be a dictionary before its strings
        // are read, and rect must be parsed before its size is checked. A bad entry is skipped
        // without failing the sheet.
        if (entry == nullptr || !entry->isDict() || !parseRectString(entry->getString("frame"), rect) ||
            rect.size.width <= 0 || rect.size.height <= 0) {
            log("SpriteFrameCache: %s: frame \"%s\" has no usable rectangle", plist.c_str(), name.c_str());
            continue;
        }
        Vec2 offset;
        // The result is not checked, so an entry without an offset is still accepted.
        parsePointString(entry->getString("offset"), offset);
        Size original = rect.size;
        if (!parseSizeString(entry->getString("sourceSize"), original) || original.width <= 0 ||
            original.height <= 0) {
            // Assigned again because a parsed size of, say, 0 x 0 has already overwritten the
            // starting value.
            original = rect.size;
        }
        const bool rotated = entry->getBool("rotated", false);
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        frame->setName(name);
        // The map's reference keeps the autoreleased frame alive. A frame of the same name from an
        // earlier sheet is replaced.
        m_frames[name] = RefPtr<SpriteFrame>(frame);
    }
    // Recorded only after success, so a sheet whose descriptor or texture failed is tried again on
    // the next call.
    m_loadedSheets.insert(plist);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // A frame that already has a name keeps it, so its getName() can differ from the key it is
    // stored under.
    if (frame->getName().empty()) {
        frame->setName(name);
    }
    m_frames[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        // The cache keeps its own reference; a caller that needs the frame beyond a replacement or
        // removeAll must retain it.
        return it->second.get();
    }
    // insert reports true only when the name is new to the set, which limits the log to one line
    // per name.
    if (m_loggedNames.insert(name).second) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeAll() {
    m_frames.clear();
    // Has to go together with the frames: a sheet still marked as loaded would report success
    // without bringing its frames back.
    m_loadedSheets.clear();
    m_loggedNames.clear();
}

} // namespace engine
