// The texture key: masked at compile time from the settings file, unmasked when it is handed to the loader.
//
// Like the advertising identifiers, this only keeps the key from reading as plain numbers in a dump of the
// binary; a key that the game itself must use cannot be hidden from someone holding the game. It is never
// logged.
#include "shell/TextureKey.h"

#include <cstddef>

#include "engine/render/TextureCache.h"

#if __has_include("shell/TextureKey.local.def")
#define TEXTURE_KEY_SETTINGS "shell/TextureKey.local.def"
#else
#define TEXTURE_KEY_SETTINGS "shell/TextureKey.def"
#endif

namespace {

// The mask of part i: a fixed odd multiplier stream, so equal parts differ in the binary.
constexpr uint32_t maskOf(size_t i) {
    uint32_t x = 0x85EBCA6Bu * static_cast<uint32_t>(i + 1);
    x ^= x >> 15;
    x *= 0xC2B2AE35u;
    x ^= x >> 13;
    return x;
}

#define TEXTURE_KEY(k0, k1, k2, k3)                                                                          \
    constexpr uint32_t kMasked[4] = {(k0) ^ maskOf(0), (k1) ^ maskOf(1), (k2) ^ maskOf(2), (k3) ^ maskOf(3)};
#include TEXTURE_KEY_SETTINGS
#undef TEXTURE_KEY

// Read through a volatile copy so that the compiler does not fold the plain values back into the code.
volatile uint32_t g_masked[4] = {kMasked[0], kMasked[1], kMasked[2], kMasked[3]};

} // namespace

std::array<uint32_t, 4> textureKey() {
    std::array<uint32_t, 4> key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = g_masked[i] ^ maskOf(i);
    }
    return key;
}

void applyTextureKey() {
    const std::array<uint32_t, 4> key = textureKey();
    engine::TextureCache::getInstance().setCompressedKey(key[0], key[1], key[2], key[3]);
}
