// Frame trimming, rectangle packing, sheet plists and image encoding.
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <stb/stb_image_write.h> // compiled in StbImageWrite.cpp
#include <stb/stb_rect_pack.h>

namespace assetgen {

// Turns separate RGBA pictures into one sheet texture with frame records, the plist text that
// describes it, and PNG or JPEG bytes. packSheet trims each picture with trimBox, lets
// stb_rect_pack place the boxes in growing sheet sizes, then copies the pixels and records where
// each frame landed and how far its centre moved. sheetPlist turns those records into text, so it
// needs a sheet that packSheet has filled. The encoders work on a plain Picture and keep no state
// between calls.
void trimBox(const Picture& pic, int& x, int& y, int& w, int& h) {
    // The minimums start past the far edge and the maximums at -1, so the first visible pixel
    // replaces all four; a maxx still at -1 means none was found.
    int minx = pic.width, miny = pic.height, maxx = -1, maxy = -1;
    for (int py = 0; py < pic.height; ++py)
        for (int px = 0; px < pic.width; ++px)
            if (pic.rgba[(static_cast<size_t>(py) * pic.width + px) * 4 + 3] > 0) {
                minx = std::min(minx, px);
                maxx = std::max(maxx, px);
                miny = std::min(miny, py);
                maxy = std::max(maxy, py);
            }
    if (maxx < 0) {
        x = pic.width / 2;
        y = pic.height / 2;
        w = h = 1;
        return;
    }
    x = minx;
    y = miny;
    // Both ends are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    w = maxx - minx + 1;
    h = maxy - miny + 1;
}

namespace {

// Copies the box's outermost pixels one pixel outward (corners included). A frame drawn scaled up samples
// between its edge pixel and the one beside it; with the gap left transparent its edges would fade out over
// half a source pixel times the scale (a stretched backdrop showed a lighter band at every screen edge).
void extrudeEdges(Picture& sheet, int x, int y, int w, int h) {
    // No bounds check here: the caller must leave at least one free pixel on every side of the
    // box.
    const auto at = [&sheet](int px, int py) {
        return &sheet.rgba[(static_cast<size_t>(py) * sheet.width + px) * 4];
    };
    for (int py = y; py < y + h; ++py) {
        std::memcpy(at(x - 1, py), at(x, py), 4);
        std::memcpy(at(x + w, py), at(x + w - 1, py), 4);
    }
    // The rows go last and start at x - 1 with w + 2 pixels, so they carry the side pixels just
    // written into the corners.
    std::memcpy(at(x - 1, y - 1), at(x - 1, y), static_cast<size_t>(w + 2) * 4);
    std::memcpy(at(x - 1, y + h), at(x - 1, y + h - 1), static_cast<size_t>(w + 2) * 4);
}

} // namespace

// On failure only error is set; out is first written once a size has held every frame. An empty
// list skips the packer and gives a transparent sheet of the first size.
bool packSheet(const std::vector<std::pair<std::string, const Picture*>>& frames, int maxSide, int padding,
               PackedSheet& out, std::string& error) {
    struct Trim {
        int x, y, w, h;
    };
    std::vector<Trim> trims(frames.size());
    long long area = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        Trim& t = trims[i];
        trimBox(*frames[i].second, t.x, t.y, t.w, t.h);
        // Checked before packing so that the message can name the frame that is too big.
        if (t.w + padding > maxSide || t.h + padding > maxSide) {
            error = "frame '" + frames[i].first + "' is larger than a " + std::to_string(maxSide) + " sheet";
            return false;
        }
        area += static_cast<long long>(t.w + padding) * (t.h + padding);
    }
    // Try growing sizes; the first that holds every frame wins (same input, same sizes: deterministic).
    std::vector<std::pair<int, int>> sizes;
    // Sides double from 64, with a half-height step before each square: 64x64, 128x64, 128x128,
    // 256x128 and so on.
    for (int h = 64; h <= maxSide; h *= 2) {
        if (h / 2 >= 64)
            sizes.push_back({h, h / 2});
        sizes.push_back({h, h});
    }
    for (const auto& [sw, sh] : sizes) {
        // A cheap rejection: enough area is necessary but does not prove that the boxes fit, which
        // the packer decides.
        if (static_cast<long long>(sw) * sh < area)
            continue;
        // Rebuilt for each size because the packer writes its results into the rectangles. It
        // hands them back in their original order, so rects[i] still belongs to frames[i].
        std::vector<stbrp_rect> rects(frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = trims[i].w + padding;
            rects[i].h = trims[i].h + padding;
            rects[i].was_packed = 0;
        }
        // At least one node per pixel of target width lets stb_rect_pack place boxes without
        // rounding their widths up.
        std::vector<stbrp_node> nodes(static_cast<size_t>(sw));
        stbrp_context ctx;
        // Each box has the padding on its right and bottom only, and the target is smaller by one
        // padding. Shifting the frames by that padding below gives a margin on all sides: with 64
        // and 2, boxes end by 62 and frames start at 2 or later.
        stbrp_init_target(&ctx, sw - padding, sh - padding, nodes.data(), static_cast<int>(nodes.size()));
        if (!rects.empty() && !stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())))
            continue;
        out.texture.width = sw;
        out.texture.height = sh;
        out.texture.rgba.assign(static_cast<size_t>(sw) * sh * 4, 0);
        out.frames.clear();
        for (size_t i = 0; i < frames.size(); ++i) {
            const Picture& pic = *frames[i].second;
            const Trim& t = trims[i];
            PackedFrame f;
            f.name = frames[i].first;
            f.x = rects[i].x + padding;
            f.y = rects[i].y + padding;
            f.w = t.w;
            f.h = t.h;
            f.srcW = pic.width;
            f.srcH = pic.height;
            // A box at x 10, 40 wide, in a picture 100 wide has its centre at 30, so offX is 30 -
            // 50 = -20. The vertical one is negated because rows count downward while offY points
            // up.
            f.offX = (t.x + t.w / 2.0f) - pic.width / 2.0f;
            f.offY = -((t.y + t.h / 2.0f) - pic.height / 2.0f);
            for (int row = 0; row < t.h; ++row)
                std::memcpy(&out.texture.rgba[(static_cast<size_t>(f.y + row) * sw + f.x) * 4],
                            &pic.rgba[(static_cast<size_t>(t.y + row) * pic.width + t.x) * 4],
                            static_cast<size_t>(t.w) * 4);
            // Two neighbours each write one pixel into the gap, so it takes 2 to keep them from
            // writing the same one.
            if (padding >= 2)
                extrudeEdges(out.texture, f.x, f.y, f.w, f.h);
            out.frames.push_back(f);
        }
        return true;
    }
    error =
        "the frames do not fit into a " + std::to_string(maxSide) + "x" + std::to_string(maxSide) + " sheet";
    return false;
}

// Works in a single pass over the bytes, so inserted entities are not escaped again and multi-byte
// UTF-8 passes through unchanged.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&':
            o += "&amp;";
            break;
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        case '"':
            o += "&quot;";
            break;
        default:
            o += c;
        }
    }
    return o;
}

namespace {
// %g drops trailing zeros, so -20 prints as -20 and a half as 0.5.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
} // namespace

std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName) {
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& f : sheet.frames) {
        s += "        <key>" + xmlEscape(f.name) + "</key>\n        <dict>\n";
        s += "            <key>frame</key>\n            <string>{{" + std::to_string(f.x) + "," +
             std::to_string(f.y) + "},{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}}</string>\n";
        s += "            <key>offset</key>\n            <string>{" + num(f.offX) + "," + num(f.offY) +
             "}</string>\n";
        // Constant, since the frames are copied into the sheet upright.
        s += "            <key>rotated</key>\n            <false/>\n";
        s += "            <key>sourceSize</key>\n            <string>{" + std::to_string(f.srcW) + "," +
             std::to_string(f.srcH) + "}</string>\n";
        s += "        </dict>\n";
    }
    s += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    s += "        <key>format</key>\n        <integer>2</integer>\n";
    s += "        <key>size</key>\n        <string>{" + std::to_string(sheet.texture.width) + "," +
         std::to_string(sheet.texture.height) + "}</string>\n";
    s += "        <key>textureFileName</key>\n        <string>" + xmlEscape(textureFileName) + "</string>\n";
    s += "    </dict>\n</dict>\n</plist>\n";
    return s;
}

namespace {
// stb may deliver the output in several pieces, so each call appends; context is the vector the
// encoder passed in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

std::vector<uint8_t> encodePng(const Picture& pic) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(appendBytes, &out, pic.width, pic.height, 4, pic.rgba.data(), pic.width * 4);
    return out;
}

std::vector<uint8_t> encodeJpg(const Picture& pic) {
    // JPEG has no alpha: composite over black first.
    std::vector<uint8_t> rgb(static_cast<size_t>(pic.width) * pic.height * 3);
    // i steps over four bytes and j over three. The product is computed as int, so it cannot
    // overflow a byte: 200 at alpha 128 gives 25600 / 255 = 100.
    for (size_t i = 0, j = 0; i < pic.rgba.size(); i += 4, j += 3)
        for (int k = 0; k < 3; ++k)
            rgb[j + k] = static_cast<uint8_t>(pic.rgba[i + k] * pic.rgba[i + 3] / 255);
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(appendBytes, &out, pic.width, pic.height, 3, rgb.data(), 90);
    return out;
}

} // namespace assetgen
