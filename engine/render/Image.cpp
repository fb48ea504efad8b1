// Image decoding and PNG writing through stb (the implementations live in the system's stb library).
#include "engine/render/Image.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Converts between encoded pictures and tightly packed RGBA bytes, with size checks in front of
// stb, which takes its lengths as int. Both PNG writers first call sizesFit(), which requires
// exactly width x height x 4 bytes and a total within int range, so the row stride width * 4
// cannot overflow either. For example, 40000 x 20000 is refused because INT_MAX / 4 / 20000 is
// 26843.
bool sizesFit(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height) {
        return false;
    }
    return rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// stb may deliver the PNG in several pieces, so each call appends to the vector passed as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

namespace {

enum class ImageFormat { Png, Jpeg };

// What a header says about a picture, and how many bytes of compressed data the file holds for it.
struct ImageHeader {
    ImageFormat format = ImageFormat::Png; ///< which decoder the bytes are for
    int width = 0;                         ///< pixels across
    int height = 0;                        ///< pixels down
    unsigned long long rawBytes = 0;       ///< PNG: filtered scanlines the compressed data must inflate to
    unsigned long long dataBytes = 0;      ///< PNG: bytes of the IDAT chunks; JPEG: bytes after the header
    bool cutData = false;                  ///< PNG: an IDAT chunk claims more bytes than the file holds
};

uint32_t bigEndian32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

unsigned bigEndian16(const unsigned char* p) {
    return (static_cast<unsigned>(p[0]) << 8) | p[1];
}

bool refuse(std::string* reason, const std::string& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return false;
}

bool sidesFit(long long width, long long height, std::string* reason) {
    if (width <= 0 || height <= 0) {
        return refuse(reason, "a picture of no size");
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return refuse(reason, std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
                                  std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide));
    }
    return true;
}

// PNG: the signature, then IHDR first; the IDAT chunks are summed as far as the file holds them.
bool readPngHeader(const unsigned char* data, size_t size, ImageHeader& header, std::string* reason) {
    if (size < 33 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return refuse(reason, "a PNG without its IHDR header");
    }
    const long long width = bigEndian32(data + 16);
    const long long height = bigEndian32(data + 20);
    if (!sidesFit(width, height, reason)) {
        return false;
    }
    const unsigned depth = data[24];
    const unsigned colour = data[25];
    unsigned channels = 0;
    bool depthFits = false;
    switch (colour) {
    case 0: // grey
        channels = 1;
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3: // palette
        channels = 1;
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        channels = colour == 2 ? 3 : (colour == 4 ? 2 : 4);
        depthFits = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthFits) {
        return refuse(reason, "a PNG of colour type " + std::to_string(colour) + " and depth " +
                                  std::to_string(depth));
    }
    header.format = ImageFormat::Png;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * channels * depth + 7) / 8;
    header.rawBytes = static_cast<unsigned long long>(height) * (rowBytes + 1);
    header.dataBytes = 0;
    size_t at = 8;
    while (size - at >= 8) {
        const unsigned long long length = bigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        const unsigned long long held = std::min<unsigned long long>(length, size - at - 8);
        if (std::memcmp(type, "IDAT", 4) == 0) {
            header.dataBytes += held;
            header.cutData = header.cutData || held < length;
        }
        if (std::memcmp(type, "IEND", 4) == 0 || held < length || size - at - 8 - held < 4) {
            break;
        }
        at += 8 + static_cast<size_t>(length) + 4;
    }
    return true;
}

// JPEG: the start-of-image marker, then segments up to the frame header (baseline, extended or progressive,
// the kinds the decoder reads).
bool readJpegHeader(const unsigned char* data, size_t size, ImageHeader& header, std::string* reason) {
    size_t at = 2;
    for (;;) {
        while (at < size && data[at] == 0xFF && at + 1 < size && data[at + 1] == 0xFF) {
            ++at; // fill bytes
        }
        if (size - at < 4 || data[at] != 0xFF) {
            return refuse(reason, "a JPEG without a frame header");
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return refuse(reason, "a JPEG without a frame header");
        }
        const size_t length = bigEndian16(data + at + 2);
        if (length < 2 || length > size - at - 2) {
            return refuse(reason, "a JPEG segment longer than the file");
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8) {
                return refuse(reason, "a JPEG frame header too short");
            }
            const long long height = bigEndian16(data + at + 5);
            const long long width = bigEndian16(data + at + 7);
            if (!sidesFit(width, height, reason)) {
                return false;
            }
            header.format = ImageFormat::Jpeg;
            header.width = static_cast<int>(width);
            header.height = static_cast<int>(height);
            header.dataBytes = size - at - 2 - length;
            return true;
        }
        if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return refuse(reason, "a JPEG of a kind the decoder does not read");
        }
        at += 2 + length;
    }
}

bool readHeader(const unsigned char* data, size_t size, bool allowJpeg, ImageHeader& header,
                std::string* reason) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        return refuse(reason, "no bytes");
    }
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return readPngHeader(data, size, header, reason);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        if (!allowJpeg) {
            return refuse(reason, "a JPEG under a name that does not end in .jpg");
        }
        return readJpegHeader(data, size, header, reason);
    }
    return refuse(reason, "neither a PNG nor a JPEG");
}

// Whether the compressed data could hold the declared picture at all. Deflate makes at most 1032 bytes of
// one (a 258-byte match in two bits); a JPEG spends at least one bit on every 8 x 8 block.
bool dataCanHold(const ImageHeader& header) {
    if (header.format == ImageFormat::Png) {
        return header.rawBytes <= (header.dataBytes + 1) * 1032;
    }
    const unsigned long long blocks =
        ((static_cast<unsigned long long>(header.width) + 7) / 8) * ((header.height + 7) / 8);
    return blocks <= header.dataBytes * 8;
}

} // namespace

bool imageNameAllowsJpeg(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".jpg";
}

bool probeImage(const unsigned char* data, size_t size, int& width, int& height, bool allowJpeg,
                std::string* reason) {
    ImageHeader header;
    if (!readHeader(data, size, allowJpeg, header, reason)) {
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

bool decodeImage(const unsigned char* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                 bool allowJpeg) {
    ImageHeader header;
    // A PNG cut inside its picture data cannot decode, and the decoder would first reserve the length the cut
    // chunk claims (up to 2 GiB for a few bytes of file).
    if (!readHeader(data, size, allowJpeg, header, nullptr) || !dataCanHold(header) || header.cutData) {
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    if (w != header.width || h != header.height) {
        stbi_image_free(pixels);
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (!sizesFit(rgba, width, height)) {
        return out;
    }
    if (stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4) == 0) {
        // Drops pieces already appended, so that an empty result is the one sign of failure.
        out.clear();
    }
    return out;
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (!sizesFit(rgba, width, height)) {
        log("savePng: %s: %d x %d does not match %zu bytes of pixels", path.c_str(), width, height,
            rgba.size());
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        log("savePng: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
