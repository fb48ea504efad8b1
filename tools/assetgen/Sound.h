// Sound synthesis (effects with envelopes, seamless music loops), WAV writing and MP3 encoding through lame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

namespace assetgen {

constexpr int kSampleRate = 22050; // mono, 16-bit
// Peak levels, as fractions of full scale: every effect reaches kEffectPeak (a soft one less, by its
// "level"), the music loops stay under the effects so that a hit or a combo reads over them.
constexpr float kEffectPeak = 0.6f;
constexpr float kMusicPeak = 0.4f;

// Samples in -1..1 for the look's recipe; false with a message for an unknown recipe.
bool synthesize(const Look& look, float seconds, bool loop, std::vector<float>& out, std::string& error);

std::vector<uint8_t> encodeWav(const std::vector<float>& samples);

// Path of the lame encoder found on PATH, or "" when there is none.
std::string findLame();

// Encodes a WAV file into an MP3 with fixed settings, running lame directly (no shell).
bool encodeMp3(const std::string& lame, const std::string& wavPath, const std::string& mp3Path,
               std::string& error);

} // namespace assetgen
