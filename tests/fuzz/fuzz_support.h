// Shared set-up of the harnesses: a private asset root in the temp folder holding a few small pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

namespace fuzz {

inline void writeFile(const std::string& path, const void* data, size_t size) {
    // A new file each time: rewriting one in place by truncating it makes some file systems flush it.
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<uint8_t> solidPicture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>(i * 37);
    }
    return engine::encodePng(rgba, width, height);
}

// A PNG whose header claims width x height but that has no picture data: probing reads its size, decoding
// fails.
inline std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    const uint8_t rest[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
    png.insert(png.end(), rest, rest + sizeof rest);
    return png;
}

// Makes the asset root once: tiny.png (4 x 4), strip.png (40 x 8), sub/inner.png (8 x 8), junk.png (not an
// image), big.png (a header claiming 20000 x 20000). Returns its path and points FileUtils at it.
inline const std::string& assetRoot() {
    static std::string root;
    if (!root.empty()) {
        return root;
    }
    // In memory where the system has a folder for it: a harness rewrites a file there for every input, and
    // on a disk the file system may flush each rewrite.
    char inMemory[] = "/dev/shm/gemwall-fuzz-XXXXXX";
    char onDisk[] = "/tmp/gemwall-fuzz-XXXXXX";
    const char* made = mkdtemp(inMemory);
    if (made == nullptr) {
        made = mkdtemp(onDisk);
    }
    if (made == nullptr) {
        std::abort();
    }
    root = made;
    const std::vector<uint8_t> tiny = solidPicture(4, 4);
    const std::vector<uint8_t> strip = solidPicture(40, 8);
    const std::vector<uint8_t> inner = solidPicture(8, 8);
    const std::vector<uint8_t> big = headerOnlyPng(20000, 20000);
    writeFile(root + "/tiny.png", tiny.data(), tiny.size());
    writeFile(root + "/strip.png", strip.data(), strip.size());
    (void)system(("mkdir -p " + root + "/sub").c_str());
    writeFile(root + "/sub/inner.png", inner.data(), inner.size());
    writeFile(root + "/junk.png", "not a picture", 13);
    writeFile(root + "/big.png", big.data(), big.size());
    return root;
}

// Points FileUtils at the root again, forgetting cached paths and logged names.
inline void resetFiles() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.resetForTests();
    files.setAssetRoots({assetRoot()});
}

} // namespace fuzz
