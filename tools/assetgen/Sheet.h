// Sprite sheets: trimming frames, packing them with stb_rect_pack, and the sheet's plist; also PNG/JPG
// encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A drawn picture: straight RGBA, top row first.
struct Picture {
    int width = 0;             ///< pixels across
    int height = 0;            ///< pixels down
    std::vector<uint8_t> rgba; ///< width * height * 4 bytes
};

// Where a frame landed in its sheet.
struct PackedFrame {
    std::string name; ///< frame name
    int x = 0, y = 0; ///< top-left corner in the sheet, pixels from the top left
    int w = 0, h = 0; ///< trimmed size
    float offX = 0;   ///< centre of the trimmed picture minus centre of the untrimmed box (points, right)
    float offY = 0;   ///< same, points up
    int srcW = 0;     ///< untrimmed size
    int srcH = 0;     ///< untrimmed size
};

struct PackedSheet {
    Picture texture;                 ///< the sheet picture
    std::vector<PackedFrame> frames; ///< in the order given
};

// The smallest box holding every pixel with alpha > 0 (a 1x1 box at the centre for an empty picture).
void trimBox(const Picture& pic, int& x, int& y, int& w, int& h);

// Trims and packs the frames into one texture of at most maxSide x maxSide; false with a message when they
// do not fit. Frames keep a gap of `padding` pixels between them; with a gap of 2 or more each frame's edge
// pixels are repeated one pixel into it, so a frame drawn scaled keeps its edges, and the rest stays
// transparent.
bool packSheet(const std::vector<std::pair<std::string, const Picture*>>& frames, int maxSide, int padding,
               PackedSheet& out, std::string& error);

// The sheet's XML property list, as the engine's sprite-frame cache reads it.
std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName);

std::string xmlEscape(const std::string& s);

// Encoders (deterministic: no timestamps, fixed settings).
std::vector<uint8_t> encodePng(const Picture& pic);
std::vector<uint8_t> encodeJpg(const Picture& pic);

} // namespace assetgen
