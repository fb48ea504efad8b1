// The texture cache: image files loaded once, kept by resolved path for the rest of the process.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of an image file (PNG or JPG) found through FileUtils, loaded on first use.
    // Null when the file is missing or not an image; each such name is logged once.
    Texture2D* addImage(const std::string& name);
    // An image named by a descriptor file: looked for in the descriptor's folder first, then as named.
    Texture2D* addImageBeside(const std::string& descriptor, const std::string& name);
    // A texture made in memory, kept under a key of the caller's choosing (replaces an earlier one).
    void addTexture(const std::string& key, Texture2D* texture);
    // The cached texture of a name or key, without loading; null when not cached.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    // Drops every cached texture and forgets which names were logged (tests and shutdown).
    void removeAll();
    size_t size() const { return m_textures.size(); }

    // Atlas packing: images of at most kMaxPackedSide pixels a side (and textures handed to packIntoAtlas)
    // share kAtlasPageSide-square pages, so quads of different small pictures draw in one call. Packing
    // reads only the header's size; the pages' pixels are put together when a backend uploads them.
    // A picture packs only when two of it, with their borders, fit side by side and one above the other: a
    // larger one would leave most of its page empty (a page costs its full size once uploaded), so it stays
    // its own texture.
    static constexpr int kAtlasPageSide = 1024;
    static constexpr int kMaxPackedSide = kAtlasPageSide / 2 - 1;
    // Packs a texture into a page with room (a new page when none has); false when it is too big, is a
    // page, or is already packed (then it keeps drawing on its own).
    bool packIntoAtlas(Texture2D* texture);
    void setAtlasPacking(bool on) { m_packing = on; } // on by default; images loaded later stand alone
    bool isAtlasPacking() const { return m_packing; }
    size_t atlasPageCount() const { return m_pages.size(); }

    // The key and premultiplied-alpha flag of enciphered compressed sheets. Stored for the loader; no sheet
    // of that kind exists, so nothing reads them yet.
    void setCompressedKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    const uint32_t* getCompressedKey() const { return m_compressedKey; }
    void setCompressedPremultipliedAlpha(bool premultiplied) { m_compressedPremultiplied = premultiplied; }
    bool getCompressedPremultipliedAlpha() const { return m_compressedPremultiplied; }

private:
    TextureCache() = default;

    // A page cut into shelves: rows of pictures, each shelf as tall as its tallest picture.
    struct Shelf {
        int y = 0;      ///< top row
        int height = 0; ///< rows taken
        int used = 0;   ///< columns taken from the left
    };
    struct AtlasPage {
        RefPtr<Texture2D> texture; ///< the page
        std::vector<Shelf> shelves;
        int bottom = 0; ///< first row below the last shelf
    };
    static bool placeOnPage(AtlasPage& page, int w, int h, int& x, int& y);

    std::vector<AtlasPage> m_pages; ///< atlas pages in the order opened
    bool m_packing = true;          ///< small images are packed into pages

    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures; ///< resolved path (or key) -> texture
    std::unordered_map<std::string, std::string> m_nameToPath;     ///< asset name -> resolved path
    std::set<std::string> m_loggedBad;                             ///< paths already logged as undecodable
    uint32_t m_compressedKey[4] = {0, 0, 0, 0};                    ///< key of enciphered compressed sheets
    bool m_compressedPremultiplied = false; ///< compressed sheets carry premultiplied alpha
};

} // namespace engine
