// Image decoding (PNG, JPG) into RGBA pixels and PNG writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes PNG or JPG bytes into RGBA pixels, top row first. False (and nothing written) when undecodable.
// Reads only the header of PNG or JPG bytes: the picture's size without decoding it.
bool probeImage(const unsigned char* data, size_t size, int& width, int& height);

bool decodeImage(const unsigned char* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height);

// Writes RGBA pixels (top row first) as a PNG file. False with one log line on bad sizes or a failed write.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// Encodes RGBA pixels as PNG bytes in memory; empty on bad sizes.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);

} // namespace engine
