// The advertising identifiers: enciphered at compile time from the settings file, deciphered on request.
//
// This is deliberately not a security measure. The identifiers are not secrets (the host sends them to the ad
// network in the clear); the cipher only keeps them from reading as plain text in a dump of the binary.
// Anyone with the binary and this source can decipher them.
#include "shell/GameId.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if __has_include("shell/HostIds.local.def")
#define GAMEID_SETTINGS "shell/HostIds.local.def"
#else
#define GAMEID_SETTINGS "shell/HostIds.def"
#endif

namespace {

constexpr size_t kMaxIdLength = 127; // bytes of one identifier

// One identifier as stored in the binary.
struct CipherText {
    unsigned char bytes[kMaxIdLength] = {}; ///< enciphered bytes, zero after the end
    size_t length = 0;                      ///< bytes in use
};

// The key of the settings file.
#define GAME_ID_KEY(k) constexpr uint32_t kKey = (k);
#define GAME_ID(text)
#include GAMEID_SETTINGS
#undef GAME_ID
#undef GAME_ID_KEY

// The number of identifiers in the settings file.
#define GAME_ID_KEY(k)
#define GAME_ID(text) +1
constexpr size_t kIdCount = 0
#include GAMEID_SETTINGS
    ;
#undef GAME_ID
#undef GAME_ID_KEY

// A xorshift keystream, seeded from the key and the index so that equal identifiers differ in the binary.
constexpr uint32_t streamSeed(uint32_t key, size_t index) {
    const uint32_t seed = key ^ (0x9E3779B9u * static_cast<uint32_t>(index + 1));
    return seed != 0 ? seed : 0x2545F491u;
}

constexpr uint32_t streamNext(uint32_t state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

template <size_t N> constexpr CipherText encipher(const char (&text)[N], uint32_t key, size_t index) {
    static_assert(N - 1 <= kMaxIdLength, "an identifier in the settings file is too long");
    CipherText out{};
    uint32_t state = streamSeed(key, index);
    for (size_t i = 0; i + 1 < N; ++i) {
        state = streamNext(state);
        out.bytes[i] = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ (state >> 24));
    }
    out.length = N - 1;
    return out;
}

// Evaluated by the compiler only: the plain texts never reach the binary.
constexpr std::array<CipherText, kIdCount> buildTable() {
    std::array<CipherText, kIdCount> table{};
    size_t index = 0;
#define GAME_ID_KEY(k)
#define GAME_ID(text)                                                                                        \
    table[index] = encipher(text, kKey, index);                                                              \
    ++index;
#include GAMEID_SETTINGS
#undef GAME_ID
#undef GAME_ID_KEY
    return table;
}

constexpr std::array<CipherText, kIdCount> kTable = buildTable();

} // namespace

std::string getID(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kIdCount) {
        return std::string();
    }
    const CipherText& cipher = kTable[static_cast<size_t>(index)];
    std::string plain(cipher.length, '\0');
    uint32_t state = streamSeed(kKey, static_cast<size_t>(index));
    for (size_t i = 0; i < cipher.length; ++i) {
        state = streamNext(state);
        plain[i] = static_cast<char>(cipher.bytes[i] ^ (state >> 24));
    }
    return plain;
}

int getIDCount() {
    return static_cast<int>(kIdCount);
}
