// The sprite-frame cache: frames of the loaded sheets by name, kept for the rest of the process.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads a sheet descriptor and its texture (named by metadata.textureFileName, relative to the
    // descriptor's folder). Loading a sheet again does nothing. A frame entry without a usable rectangle is
    // skipped with one log line. False when the descriptor or its texture cannot be read (logged once).
    bool addSpriteFramesWithFile(const std::string& plist);
    // Adds (or replaces) one frame by name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The named frame, or null with one log line per missing name.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }
    size_t size() const { return m_frames.size(); }
    // Forgets one frame (its sheet stays loaded, so loading the sheet again does not bring it back).
    void removeSpriteFrame(const std::string& name) { m_frames.erase(name); }
    // Forgets every frame and sheet and which names were logged (tests and shutdown).
    void removeAll();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames; ///< frame name -> frame
    std::set<std::string> m_loadedSheets;                          ///< descriptors already loaded
    std::set<std::string> m_loggedNames;                           ///< missing frame names already logged
};

} // namespace engine
