// The key for enciphered compressed texture sheets: read from the settings file, handed to the texture
// loader.
#pragma once

#include <array>
#include <cstdint>

// The key's four parts as the settings file gives them, unmasked at run time.
std::array<uint32_t, 4> textureKey();
// Gives the key to the engine's texture loader; the screens call it before they load their sheets.
void applyTextureKey();
