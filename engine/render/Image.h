// Image decoding (PNG, and JPEG by name) into RGBA pixels after a header check, and PNG writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pictures are PNG, or JPEG where the file's name ends in ".jpg"; each is recognised by its signature and its
// header is read and checked before the decoder sees a byte, so other formats, and pictures wider or higher
// than kMaxImageSide, never reach it.
constexpr int kMaxImageSide = 4096;

// True when a picture of this name may be a JPEG (its name ends in ".jpg", any case).
bool imageNameAllowsJpeg(const std::string& name);

// Reads only the header: the picture's size without decoding it. False when the signature is not PNG (or
// JPEG when allowed), the header is malformed, or a side is 0 or above kMaxImageSide; reason (when given)
// then says which.
bool probeImage(const unsigned char* data, size_t size, int& width, int& height, bool allowJpeg = false,
                std::string* reason = nullptr);

// Decodes into RGBA pixels, top row first. False (and nothing written) when probeImage refuses the header,
// when the declared size is more than the compressed data could ever hold (so a small file cannot make the
// decoder allocate for a huge picture), or when the data does not decode.
bool decodeImage(const unsigned char* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                 bool allowJpeg = false);

// Writes RGBA pixels (top row first) as a PNG file. False with one log line on bad sizes or a failed write.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// Encodes RGBA pixels as PNG bytes in memory; empty on bad sizes.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);

} // namespace engine
