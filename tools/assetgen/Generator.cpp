// The generator: draws every picture in parallel, packs the sheets, writes particles, character maps and
// sounds; and the checker that reads a written root back.
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <stb/stb_image.h>
#include <tinyxml.h>

#include "Canvas.h"
#include "Painters.h"
#include "Sheet.h"
#include "Sound.h"

namespace assetgen {

namespace {

// Both packSheet in generate and the size test in check use this limit. The message in check
// spells out 2048x2048, so change the two together.
constexpr int kMaxSheetSide = 2048;

// Cuts six characters, the length of ".plist", so the name must end that way: "ui/hero.plist"
// gives "ui/hero". parseManifest enforces the ending for sheet, particle and character-map plists.
std::string baseName(const std::string& plist) {
    return plist.substr(0, plist.size() - 6);
}
std::string sheetTexture(const std::string& plist) {
    return baseName(plist) + ".png";
}
// The suffix keeps this texture apart from a plain picture of the same base name: "fx/a.plist"
// gets "fx/a_particle.png", which leaves "fx/a.png" free.
std::string particleTexture(const std::string& plist) {
    return baseName(plist) + "_particle.png";
}
// Same naming as a sheet's texture, so "num.plist" takes "num.png". An image entry with that name
// is caught by the claims in generate.
std::string charmapTexture(const std::string& plist) {
    return baseName(plist) + ".png";
}

// The length is tested first because the subtraction is unsigned and would wrap around for a
// string shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Walks the slashes in rel and makes one folder per step: "a/b/c.png" makes root/a, then root/a/b.
// The last part is the file and is left alone. The root itself is not created, so it must exist
// before a path with folders is written.
bool makeParents(const std::string& root, const std::string& rel, std::string& error) {
    size_t pos = 0;
    while ((pos = rel.find('/', pos)) != std::string::npos) {
        const std::string dir = root + "/" + rel.substr(0, pos);
        // An existing folder is no error: earlier runs leave them behind, and parallel jobs may
        // make the same one at the same moment. If the name belongs to a plain file, opening the
        // target below it fails later.
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create folder " + dir + ": " + std::strerror(errno);
            return false;
        }
        // Without this step the search would find the same slash forever.
        ++pos;
    }
    return true;
}

// Writes through a temporary file and a rename, so a reader never sees half a file.
bool writeFile(const std::string& root, const std::string& rel, const void* data, size_t size,
               std::string& error) {
    if (!makeParents(root, rel, error))
        return false;
    const std::string path = root + "/" + rel;
    // The temporary file sits beside the target, so the rename stays inside one folder. Its name
    // is fixed per target, so two jobs must not write the same path at once; the claims in
    // generate see to that.
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // Closed even after a short write, so the handle is not leaked. The result counts because
    // buffered bytes may reach the disk only here, and a full disk may show up only now.
    const bool closed = std::fclose(f) == 0;
    // The rename runs only if both the write and the close succeeded. On failure an older file at
    // the target stays as it was and the temporary one is removed.
    if (!ok || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeText(const std::string& root, const std::string& rel, const std::string& text, std::string& error) {
    return writeFile(root, rel, text.data(), text.size(), error);
}

bool writeBytes(const std::string& root, const std::string& rel, const std::vector<uint8_t>& b,
                std::string& error) {
    return writeFile(root, rel, b.data(), b.size(), error);
}

// Takes the size and the 8-bit pixels out of a canvas, so a drawing job can drop its canvas and
// keep just the result for packing or encoding.
Picture toPicture(const Canvas& c) {
    Picture p;
    p.width = c.width();
    p.height = c.height();
    p.rgba = c.rgba8();
    return p;
}

// Runs jobs on a few threads; each job writes only its own slot, so the result does not depend on timing.
void runParallel(size_t count, int threads, const std::function<void(size_t)>& job) {
    // The one counter shared by the workers. Each takes the next free index, so slow and quick
    // jobs even out without a fixed split.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands an index to exactly one worker. At the end each worker pushes
        // the counter one past what it can use, which the bound check turns into a stop.
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    // No more threads than jobs, and at least one: 3 jobs with 8 threads give 3, and 0 jobs give
    // 1, whose loop ends at once.
    const int n = std::max(1, std::min<int>(threads, static_cast<int>(count)));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is itself a worker. A job must report its own
    // failure, since an exception leaving a pool thread ends the whole program.
    for (int t = 1; t < n; ++t)
        pool.emplace_back(worker);
    worker();
    // The workers use the counter and the job by reference, so they must finish before this
    // function returns. Callers also rely on the results being complete by then.
    for (auto& t : pool)
        t.join();
}

// Particle textures: soft discs, shards or sparkles, white so that the emitter's colours tint them.
void particleTexturePicture(const std::string& recipe, Canvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Path p;
    if (recipe == "ice") {
        // A diamond half as wide as it is high, one pixel clear of the top and bottom. On a 64x64
        // canvas its corners are (32,1), (48,32), (32,63) and (16,32).
        p.polygon({{W / 2, 1}, {W * 0.75f, H / 2}, {W / 2, H - 1}, {W * 0.25f, H / 2}});
        c.fill(p, linear({0, 0}, {W, H}, rgb(255, 255, 255), rgb(200, 230, 255, 0.8f)));
    } else if (recipe == "sheng") {
        p.star(W / 2, H / 2, W / 2 - 1, W * 0.12f, 4, 0);
        c.fill(p, rgb(255, 255, 255));
        Path core;
        core.circle(W / 2, H / 2, W * 0.18f);
        c.fill(core, radial({W / 2, H / 2}, W * 0.2f, rgb(255, 255, 255), rgb(255, 255, 255, 0.3f)));
    } else {
        // Any other recipe ends up here, fire and guang included, and so would an unknown name.
        // The caller has to turn unknown recipes away first.
        p.circle(W / 2, H / 2, W / 2 - 1);
        c.fill(p, radial({W / 2, H / 2}, W / 2, rgb(255, 255, 255, 1.0f), rgb(255, 255, 255, 0.0f)));
    }
}

} // namespace

std::string particlePlist(const std::string& recipe, const std::string& textureFileName) {
    // The recipes below fill this by position, so their value order must match the field order. A
    // field added in the middle shifts each value after it and needs all four recipes edited.
    struct Emitter {
        // In each recipe the rate times the longest life (life plus lifeVar) stays below this cap:
        // fire 90 x 0.6 = 54 of 80, ice 52 of 70, guang 56 of 60, sheng about 29 of 40. Keep that
        // relation when tuning a rate or a life.
        int maxParticles;
        float rate, life, lifeVar, angle, angleVar, speed, speedVar, gx, gy;
        const char* mode;
        // Zero in the three "gravity" recipes; only the "radial" one, guang, gives a start radius
        // and a rotation.
        float startRadius, endRadius, rotate;
        float startSize, startSizeVar, endSize, endSizeVar;
        // Start colour, its variation, end colour and its variation, each as red, green, blue and
        // alpha. They are written as startColor, startColorVar, endColor and endColorVar.
        float sc[4], scv[4], ec[4], ecv[4];
        bool additive;
        const char* positionType;
        float svx, svy;
    };
    // Holds no values until a recipe fills it. An unknown recipe returns the empty string before
    // anything reads it.
    Emitter e;
    if (recipe == "fire") // flames: warm, rising a little, trailing behind a moving bullet
        e = {80,
             90,
             0.45f,
             0.15f,
             90,
             25,
             35,
             12,
             0,
             50,
             "gravity",
             0,
             0,
             0,
             34,
             8,
             8,
             4,
             {1, 0.6f, 0.15f, 1},
             {0, 0.15f, 0.05f, 0},
             {0.85f, 0.1f, 0, 0},
             {0, 0, 0, 0},
             true,
             "free",
             5,
             5};
    else if (recipe == "ice") // icy shards thrown in every direction
        e = {70,
             80,
             0.5f,
             0.15f,
             0,
             180,
             45,
             15,
             0,
             -30,
             "gravity",
             0,
             0,
             0,
             20,
             6,
             5,
             2,
             {0.75f, 0.92f, 1, 1},
             {0.1f, 0.05f, 0, 0},
             {0.3f, 0.6f, 1, 0},
             {0, 0, 0, 0},
             true,
             "free",
             4,
             4};
    else if (recipe == "guang") // glowing light whirling into its centre
        e = {60,
             70,
             0.6f,
             0.2f,
             0,
             180,
             0,
             0,
             0,
             0,
             "radial",
             34,
             0,
             240,
             38,
             10,
             10,
             4,
             {1, 1, 0.75f, 1},
             {0, 0, 0.2f, 0},
             {1, 0.85f, 0.3f, 0},
             {0, 0, 0, 0},
             true,
             "free",
             0,
             0};
    else if (recipe == "sheng") // rising sparkles around the emitter
        e = {40,
             22,
             1.0f,
             0.3f,
             90,
             30,
             28,
             10,
             0,
             20,
             "gravity",
             0,
             0,
             0,
             16,
             6,
             4,
             2,
             {1, 0.92f, 1, 1},
             {0, 0.08f, 0, 0},
             {0.8f, 0.5f, 1, 0},
             {0, 0, 0, 0},
             true,
             "relative",
             22,
             22};
    else
        return "";
    // Six significant digits hide the rounding of a float: 0.6f is written as 0.6, not
    // 0.600000024, and whole numbers get no decimal point.
    auto num = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return std::string(b);
    };
    // Four numbers in one braced string; the fire start colour becomes {1,0.6,0.15,1}.
    auto col = [&](const float* c) {
        return "{" + num(c[0]) + "," + num(c[1]) + "," + num(c[2]) + "," + num(c[3]) + "}";
    };
    // The helpers below append to this string, so the order of their calls is the order of the
    // keys in the file.
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    auto str = [&](const char* k, const std::string& v) {
        // The texture name comes from the manifest and may hold characters such as an ampersand,
        // which would break the XML if left unescaped.
        s += "    <key>" + std::string(k) + "</key>\n    <string>" + xmlEscape(v) + "</string>\n";
    };
    auto real = [&](const char* k, float v) {
        s += "    <key>" + std::string(k) + "</key>\n    <real>" + num(v) + "</real>\n";
    };
    auto integer = [&](const char* k, int v) {
        s += "    <key>" + std::string(k) + "</key>\n    <integer>" + std::to_string(v) + "</integer>\n";
    };
    // check demands many of the keys written from here on. Renaming or dropping one means changing
    // its list of required keys too.
    str("texture", textureFileName);
    integer("maxParticles", e.maxParticles);
    real("emissionRate", e.rate);
    real("duration", -1);
    real("life", e.life);
    real("lifeVar", e.lifeVar);
    real("angle", e.angle);
    real("angleVar", e.angleVar);
    real("speed", e.speed);
    real("speedVar", e.speedVar);
    str("gravity", "{" + num(e.gx) + "," + num(e.gy) + "}");
    str("mode", e.mode);
    real("startRadius", e.startRadius);
    real("endRadius", e.endRadius);
    real("rotatePerSecond", e.rotate);
    real("startSize", e.startSize);
    real("startSizeVar", e.startSizeVar);
    real("endSize", e.endSize);
    real("endSizeVar", e.endSizeVar);
    str("startColor", col(e.sc));
    str("startColorVar", col(e.scv));
    str("endColor", col(e.ec));
    str("endColorVar", col(e.ecv));
    // A plist boolean is an empty element named true or false, with no text inside, so the helpers
    // above do not fit it.
    s += std::string("    <key>additive</key>\n    ") + (e.additive ? "<true/>" : "<false/>") + "\n";
    str("positionType", e.positionType);
    str("sourceVar", "{" + num(e.svx) + "," + num(e.svy) + "}");
    s += "</dict>\n</plist>\n";
    return s;
}

// Works in stages: load the font, claim the output names, draw, then write. A failure in an
// earlier stage stops the run before any output file is written, while the writing stage runs its
// jobs to the end and gathers their errors. The caller must pass errors empty, because a line
// already in it counts as a failure.
bool generate(const Manifest& manifest, const Options& options, std::vector<std::string>& errors) {
    // Guards errors while workers run. The direct appends elsewhere in this function happen when
    // only the calling thread is active.
    std::mutex lock;
    auto report = [&](const Entry& e, const std::string& why) {
        std::lock_guard<std::mutex> g(lock);
        errors.push_back("manifest:" + std::to_string(e.line) + ": " + e.name + ": " + why);
    };
    if (!loadFont(options.fontPath)) {
        errors.push_back("cannot read the caption font " + options.fontPath +
                         " (Debian package fonts-dejavu-core)");
        return false;
    }
    const std::set<std::string> only(options.only.begin(), options.only.end());
    // An empty selection means everything. Names are compared whole, and a sheet is chosen by its
    // plist, not by its texture.
    auto wanted = [&](const std::string& file) { return only.empty() || only.count(file) > 0; };

    // Every file the manifest makes, once: two entries must never write the same file.
    std::map<std::string, int> files;
    bool clash = false;
    // Maps a file to the manifest line that makes it. A repeated claim from the same line passes;
    // one from another line is a clash. The first owner stays in the map, so a third claimant is
    // reported against it as well.
    auto claim = [&](const std::string& file, const Entry& e) {
        auto it = files.find(file);
        if (it != files.end() && it->second != e.line) {
            errors.push_back("manifest:" + std::to_string(e.line) + ": file " + file +
                             " is also made by line " + std::to_string(it->second));
            clash = true;
        }
        files.emplace(file, e.line);
    };
    std::map<std::string, int> sheetFirstLine;
    for (const auto& e : manifest.entries) {
        switch (e.kind) {
        case Kind::Sheet:
            // The frames of a sheet share one plist and one texture but come from different lines.
            // Only the first frame claims the two files, or each later frame would look like a
            // clash.
            if (!sheetFirstLine.count(e.container)) {
                sheetFirstLine[e.container] = e.line;
                Entry owner = e;
                claim(e.container, owner);
                claim(sheetTexture(e.container), owner);
            }
            if (e.alsoImage)
                claim(e.name, e);
            break;
        case Kind::Particle:
            claim(e.name, e);
            claim(particleTexture(e.name), e);
            break;
        case Kind::Charmap:
            claim(e.name, e);
            claim(charmapTexture(e.name), e);
            break;
        default:
            claim(e.name, e);
        }
    }
    // Tested after the loop, so one run lists all the clashes. The selection in options plays no
    // part here: the whole manifest must be free of clashes.
    if (clash)
        return false;
    // hardware_concurrency may return 0 when the core count is unknown, so at least one thread is
    // forced.
    const int threads =
        options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());

    // Phase 1: draw every picture (sheet frames and image files).
    std::vector<Picture> pictures(manifest.entries.size());
    std::vector<size_t> toDraw;
    for (size_t i = 0; i < manifest.entries.size(); ++i) {
        const Entry& e = manifest.entries[i];
        // A frame is drawn if its sheet is wanted or if its own image file is. A wanted sheet
        // therefore has all its frames drawn. Particle and character-map textures are drawn later,
        // inside their writing jobs.
        if (e.kind == Kind::Sheet ? (wanted(e.container) || (e.alsoImage && wanted(e.name)))
                                  : (e.kind == Kind::Image && wanted(e.name)))
            toDraw.push_back(i);
    }
    runParallel(toDraw.size(), threads, [&](size_t k) {
        // k counts within toDraw, not within the manifest: with toDraw holding 2 and 5, k = 1
        // draws entry 5 into slot 5.
        const Entry& e = manifest.entries[toDraw[k]];
        Canvas c(e.width, e.height);
        std::string why;
        if (!paintPicture(c, e.look, why)) {
            report(e, why);
            return;
        }
        pictures[toDraw[k]] = toPicture(c);
    });
    // Stops here if a picture failed, since its slot is empty and a sheet must not be packed from
    // it.
    if (!errors.empty())
        return false;

    // Phase 2: write files.
    std::vector<std::function<void()>> jobs;
    // Sheets come in name order and their frames in manifest order, so the packer gets the same
    // input on each run.
    std::map<std::string, std::vector<size_t>> sheets;
    for (size_t i = 0; i < manifest.entries.size(); ++i)
        if (manifest.entries[i].kind == Kind::Sheet)
            sheets[manifest.entries[i].container].push_back(i);
    for (const auto& [plist, members] : sheets) {
        if (!wanted(plist))
            continue;
        // C++17 does not let a lambda capture structured bindings by plain reference, so the job
        // takes its own copies of both.
        jobs.push_back([&, plist = plist, members = members] {
            std::vector<std::pair<std::string, const Picture*>> frames;
            for (size_t i : members)
                frames.push_back({manifest.entries[i].name, &pictures[i]});
            PackedSheet sheet;
            std::string why;
            // There is always a first member, because a sheet enters the map only when a frame is
            // added to it. Problems of the sheet as a whole are reported on that entry's line.
            const Entry& first = manifest.entries[members.front()];
            if (!packSheet(frames, kMaxSheetSide, 2, sheet, why)) {
                report(first, plist + ": " + why);
                return;
            }
            const std::string tex = sheetTexture(plist);
            // The texture's name is relative to the plist's folder.
            const auto slash = tex.rfind('/');
            const std::string texRel = slash == std::string::npos ? tex : tex.substr(slash + 1);
            // The texture goes first. If it fails, the plist is not written, so a new plist never
            // appears without its texture.
            if (!writeBytes(options.outDir, tex, encodePng(sheet.texture), why) ||
                !writeText(options.outDir, plist, sheetPlist(sheet, texRel), why))
                report(first, why);
        });
    }
    std::string lame;
    bool needLame = false;
    // The encoder is looked up only when a selected sound needs it, so a run without MP3 files
    // works on a machine that lacks it.
    for (const auto& e : manifest.entries)
        if ((e.kind == Kind::Sound || e.kind == Kind::Music) && endsWith(e.name, ".mp3") && wanted(e.name))
            needLame = true;
    if (needLame) {
        lame = findLame();
        if (lame.empty()) {
            errors.push_back("the MP3 sounds need the 'lame' encoder, which is not on PATH "
                             "(install the Debian package 'lame')");
            return false;
        }
    }
    for (size_t i = 0; i < manifest.entries.size(); ++i) {
        // Refers to the manifest's own entry, which outlives the jobs, so they may capture it by
        // reference. The index is a loop variable that changes and then ends, so jobs that need it
        // copy it.
        const Entry& e = manifest.entries[i];
        switch (e.kind) {
        case Kind::Sheet:
            // Writes the picture already drawn for the sheet, so the separate file and the frame
            // come from the same pixels.
            if (e.alsoImage && wanted(e.name))
                jobs.push_back([&, i] {
                    std::string why;
                    if (!writeBytes(options.outDir, e.name, encodePng(pictures[i]), why))
                        report(e, why);
                });
            break;
        case Kind::Image:
            if (wanted(e.name))
                jobs.push_back([&, i] {
                    std::string why;
                    // The ending of the name picks the encoder, in lower case only; any other name
                    // is written as PNG.
                    const bool jpg = endsWith(e.name, ".jpg") || endsWith(e.name, ".jpeg");
                    if (!writeBytes(options.outDir, e.name,
                                    jpg ? encodeJpg(pictures[i]) : encodePng(pictures[i]), why))
                        report(e, why);
                });
            break;
        case Kind::Particle:
            if (wanted(e.name))
                jobs.push_back([&] {
                    std::string why;
                    const std::string tex = particleTexture(e.name);
                    const auto slash = tex.rfind('/');
                    // For a particle entry the first word of the look is the recipe, not a
                    // painter, and it picks both the emitter numbers and the texture.
                    const std::string plist = particlePlist(
                        e.look.painter, slash == std::string::npos ? tex : tex.substr(slash + 1));
                    // Tested before drawing because particleTexturePicture draws a disc for any
                    // name it does not know.
                    if (plist.empty()) {
                        report(e,
                               "unknown particle recipe '" + e.look.painter + "' (fire, ice, guang, sheng)");
                        return;
                    }
                    // The size in the manifest is that of the texture, not of the area the
                    // particles cover.
                    Canvas c(e.width, e.height);
                    particleTexturePicture(e.look.painter, c);
                    if (!writeBytes(options.outDir, tex, encodePng(toPicture(c)), why) ||
                        !writeText(options.outDir, e.name, plist, why))
                        report(e, why);
                });
            break;
        case Kind::Charmap:
            if (wanted(e.name))
                jobs.push_back([&] {
                    std::string why;
                    // Without a caption the map holds the ten digits. Each byte of the caption is
                    // one glyph.
                    const std::string glyphs = e.look.caption.empty() ? "0123456789" : e.look.caption;
                    // The glyphs stand in one row of equal cells. Ten digits of 24x32 make a strip
                    // of 240x32, with the '7' starting at x = 7 x 24 = 168.
                    Canvas strip(e.width * static_cast<int>(glyphs.size()), e.height);
                    Rgba colour = rgb(255, 255, 255);
                    namedColour(e.look.word(0, "white"), colour);
                    for (size_t g = 0; g < glyphs.size(); ++g) {
                        Canvas cell(e.width, e.height);
                        // Builds by hand what a manifest look such as digit white "7" would give:
                        // painter, words, no keys, and a caption of one character.
                        Look digit{"digit", {e.look.word(0, "white")}, {}, std::string(1, glyphs[g])};
                        paintPicture(cell, digit, why);
                        strip.draw(cell, static_cast<int>(g) * e.width, 0);
                    }
                    // The plist records only the first code and the cell size, so it cannot
                    // describe a gap. "0123" passes; "0129" is refused because '9' (57) is not '2'
                    // + 1 (51). A single glyph passes without a comparison. Nothing has been
                    // written at this point.
                    for (size_t g = 1; g < glyphs.size(); ++g)
                        if (glyphs[g] != glyphs[g - 1] + 1) {
                            report(e,
                                   "the glyphs of a character map are consecutive codes: \"" + glyphs + "\"");
                            return;
                        }
                    const std::string tex = charmapTexture(e.name);
                    const auto slash = tex.rfind('/');
                    std::string plist =
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
                    plist += "    <key>texture</key>\n    <string>" +
                             xmlEscape(slash == std::string::npos ? tex : tex.substr(slash + 1)) +
                             "</string>\n";
                    plist +=
                        "    <key>itemWidth</key>\n    <integer>" + std::to_string(e.width) + "</integer>\n";
                    plist += "    <key>itemHeight</key>\n    <integer>" + std::to_string(e.height) +
                             "</integer>\n";
                    // The cast keeps codes above 127 positive where char is signed. For the
                    // default digits the value is 48.
                    plist += "    <key>firstChar</key>\n    <integer>" +
                             std::to_string(static_cast<unsigned char>(glyphs[0])) + "</integer>\n";
                    plist += "</dict>\n</plist>\n";
                    if (!writeBytes(options.outDir, tex, encodePng(toPicture(strip)), why) ||
                        !writeText(options.outDir, e.name, plist, why))
                        report(e, why);
                });
            break;
        case Kind::Sound:
        case Kind::Music:
            if (wanted(e.name))
                jobs.push_back([&] {
                    std::string why;
                    std::vector<float> samples;
                    if (!synthesize(e.look, e.seconds, e.kind == Kind::Music, samples, why)) {
                        report(e, why);
                        return;
                    }
                    // Both formats start from the same WAV bytes: a .wav entry writes them as they
                    // are, an .mp3 entry passes them through the encoder.
                    const auto wav = encodeWav(samples);
                    if (endsWith(e.name, ".wav")) {
                        if (!writeBytes(options.outDir, e.name, wav, why))
                            report(e, why);
                        return;
                    }
                    // The encoder reads a file, so the WAV is parked beside the target, for
                    // example "bgm.mp3.src.wav". Writing it also creates the folders that the MP3
                    // needs.
                    const std::string tmpWav = e.name + ".src.wav";
                    if (!writeBytes(options.outDir, tmpWav, wav, why)) {
                        report(e, why);
                        return;
                    }
                    const std::string finalPath = options.outDir + "/" + e.name;
                    // The encoder writes to a side name that is renamed once complete, which keeps
                    // the promise of writeFile that no half-written file is seen.
                    const std::string tmpMp3 = finalPath + ".part.mp3";
                    const bool ok = encodeMp3(lame, options.outDir + "/" + tmpWav, tmpMp3, why);
                    // Removed before the result is looked at, so the WAV goes away on success and
                    // on failure alike.
                    std::remove((options.outDir + "/" + tmpWav).c_str());
                    if (!ok || std::rename(tmpMp3.c_str(), finalPath.c_str()) != 0) {
                        std::remove(tmpMp3.c_str());
                        // If encoding failed, why holds the encoder's reason. Otherwise the rename
                        // failed and the message is made here.
                        report(e, ok ? "cannot write " + finalPath : why);
                    }
                });
            break;
        }
    }
    runParallel(jobs.size(), threads, [&](size_t k) { jobs[k](); });
    // Messages arrive in the order the threads finish, so sorting makes the list the same on each
    // run. The order is by text: "manifest:10" comes before "manifest:2".
    std::sort(errors.begin(), errors.end());
    return errors.empty();
}

namespace {

// A minimal plist dictionary view over TinyXML: key -> value element.
std::map<std::string, const TiXmlElement*> dictOf(const TiXmlElement* dict) {
    // The values point into the parsed document, which must live as long as this map is used. A
    // null dictionary gives an empty map.
    std::map<std::string, const TiXmlElement*> out;
    if (!dict)
        return out;
    // A plist dictionary is a flat run of siblings: key, value, key, value. Each round takes a
    // pair, and setting k to the value makes the loop step on to the next key. Elements met where
    // a key is due are skipped.
    for (const TiXmlElement* k = dict->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::string(k->Value()) != "key")
            continue;
        const TiXmlElement* v = k->NextSiblingElement();
        // A last key without a value is dropped.
        if (!v)
            break;
        // When a key is repeated, the later value wins.
        out[k->GetText() ? k->GetText() : ""] = v;
        k = v;
    }
    return out;
}

// A missing element and one without text both give the empty string, so callers need a single
// test.
std::string textOf(const TiXmlElement* e) {
    return e && e->GetText() ? e->GetText() : "";
}

// On success the document has a root and a dict inside it; check follows both pointers without
// testing them again. Reading the file first lets a missing file be told apart from broken XML.
bool loadXml(const std::string& path, TiXmlDocument& doc, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "missing";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    doc.Parse(ss.str().c_str());
    if (doc.Error()) {
        why = std::string("bad XML: ") + doc.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "plist" || !root->FirstChildElement("dict")) {
        why = "not a plist with a dict";
        return false;
    }
    return true;
}

// Reads just enough of the file to learn its size and does not decode the pixels, so damage
// further on goes unnoticed.
bool imageSize(const std::string& path, int& w, int& h) {
    int comp = 0;
    return stbi_info(path.c_str(), &w, &h, &comp) != 0;
}

bool soundLooksValid(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12] = {0};
    // A file shorter than twelve bytes fails here, as does one that cannot be opened.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    // A WAV file has "RIFF" at byte 0, a length in bytes 4 to 7, which is not compared, and "WAVE"
    // at byte 8.
    if (endsWith(path, ".wav"))
        return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are set.
    // Bytes FF FB pass, since FB & E0 = E0.
    return std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

} // namespace

// Only reads, and goes on after a problem so that one run lists them all. It takes just the root
// from the options, so the whole manifest is checked whatever selection is set. As in generate,
// errors must come in empty.
bool check(const Manifest& manifest, const Options& options, std::vector<std::string>& errors) {
    const std::string& root = options.outDir;
    std::map<std::string, std::map<std::string, const TiXmlElement*>> sheetFrames;
    // Keeps each sheet's document alive until the end, because the maps in sheetFrames point into
    // it.
    std::map<std::string, std::unique_ptr<TiXmlDocument>> docs;
    // Sheets that could not be parsed. They are reported once, and their other frames are then
    // passed over in silence.
    std::set<std::string> badSheets;
    auto fail = [&](const Entry& e, const std::string& why) {
        errors.push_back("manifest:" + std::to_string(e.line) + ": " + e.name + ": " + why);
    };
    for (const auto& e : manifest.entries) {
        switch (e.kind) {
        case Kind::Sheet: {
            // The first frame of a sheet loads it and checks its texture; later frames reuse the
            // stored result.
            if (!docs.count(e.container) && !badSheets.count(e.container)) {
                auto doc = std::make_unique<TiXmlDocument>();
                std::string why;
                if (!loadXml(root + "/" + e.container, *doc, why)) {
                    errors.push_back("manifest:" + std::to_string(e.line) + ": sheet " + e.container + ": " +
                                     why);
                    badSheets.insert(e.container);
                    break;
                }
                const auto top = dictOf(doc->RootElement()->FirstChildElement("dict"));
                const auto meta = top.count("metadata") ? dictOf(top.at("metadata")) : decltype(top){};
                const std::string tex =
                    meta.count("textureFileName") ? textOf(meta.at("textureFileName")) : "";
                // The texture name is relative to the plist's folder: "ui/a.plist" naming "a.png"
                // means root/ui/a.png. Keeping slash + 1 characters keeps the slash itself.
                const auto slash = e.container.rfind('/');
                const std::string texPath =
                    root + "/" + (slash == std::string::npos ? "" : e.container.substr(0, slash + 1)) + tex;
                int w = 0, h = 0;
                // A texture problem does not put the sheet among the bad ones, so its frames are
                // still compared with the manifest.
                if (tex.empty() || !imageSize(texPath, w, h))
                    errors.push_back("sheet " + e.container + ": texture '" + tex +
                                     "' missing or unreadable");
                else if (w > kMaxSheetSide || h > kMaxSheetSide)
                    errors.push_back("sheet " + e.container + ": texture larger than 2048x2048");
                // Without a "frames" dictionary the map is empty, and each entry of the sheet is
                // then reported as having no such frame.
                sheetFrames[e.container] = top.count("frames") ? dictOf(top.at("frames")) : decltype(top){};
                // Moving the pointer leaves the document at its address, so the element pointers
                // stored just before stay valid.
                docs[e.container] = std::move(doc);
            }
            if (badSheets.count(e.container))
                break;
            const auto& frames = sheetFrames[e.container];
            const auto it = frames.find(e.name);
            if (it == frames.end()) {
                fail(e, "no such frame in " + e.container);
                break;
            }
            const auto f = dictOf(it->second);
            // The comparison is by text, so the writer must use exactly this form: {72,72}
            // matches, {72, 72} does not.
            const std::string wanted = "{" + std::to_string(e.width) + "," + std::to_string(e.height) + "}";
            if (!f.count("frame") || !f.count("offset") || !f.count("rotated") || !f.count("sourceSize"))
                fail(e, "frame entry lacks frame, offset, rotated or sourceSize");
            else if (textOf(f.at("sourceSize")) != wanted)
                fail(e, "sourceSize " + textOf(f.at("sourceSize")) + ", manifest says " + wanted);
            if (e.alsoImage) {
                int w = 0, h = 0;
                if (!imageSize(root + "/" + e.name, w, h))
                    fail(e, "image file missing");
            }
            break;
        }
        case Kind::Image: {
            int w = 0, h = 0;
            if (!imageSize(root + "/" + e.name, w, h))
                fail(e, "missing or unreadable");
            else if (w != e.width || h != e.height)
                fail(e, "is " + std::to_string(w) + "x" + std::to_string(h) + ", manifest says " +
                            std::to_string(e.width) + "x" + std::to_string(e.height));
            break;
        }
        case Kind::Sound:
        case Kind::Music:
            if (!soundLooksValid(root + "/" + e.name))
                fail(e, "missing or not a WAV/MP3 file");
            break;
        case Kind::Particle:
        case Kind::Charmap: {
            TiXmlDocument doc;
            std::string why;
            if (!loadXml(root + "/" + e.name, doc, why)) {
                fail(e, why);
                break;
            }
            const auto d = dictOf(doc.RootElement()->FirstChildElement("dict"));
            // A subset of what particlePlist writes: the variation, radius, rotation and sourceVar
            // keys are not demanded.
            const char* required[] = {"texture", "maxParticles", "emissionRate", "duration", "life",
                                      "angle",   "speed",        "gravity",      "mode",     "startSize",
                                      "endSize", "startColor",   "endColor",     "additive", "positionType"};
            const char* charmapKeys[] = {"texture", "itemWidth", "itemHeight", "firstChar"};
            if (e.kind == Kind::Particle) {
                for (const char* k : required)
                    if (!d.count(k))
                        fail(e, std::string("lacks the key ") + k);
            } else {
                for (const char* k : charmapKeys)
                    if (!d.count(k))
                        fail(e, std::string("lacks the key ") + k);
            }
            const std::string tex = d.count("texture") ? textOf(d.at("texture")) : "";
            const auto slash = e.name.rfind('/');
            int w = 0, h = 0;
            // With no texture name the path would be just a folder, so that case is caught first.
            // A plist lacking the key gets this message besides the one about the key.
            if (tex.empty() ||
                !imageSize(root + "/" + (slash == std::string::npos ? "" : e.name.substr(0, slash + 1)) + tex,
                           w, h))
                fail(e, "texture '" + tex + "' missing");
            break;
        }
        }
    }
    return errors.empty();
}

} // namespace assetgen
