// Host test scenes: "sheets" lays out every frame of every sprite sheet with its name, page by page, and
// "stress" fills the screen with animated, walking sprites from one sheet.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Hooks.h"
#include "HostNumbers.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace gemwall::host {
namespace {

// ---- layout of the sheets pages ----
constexpr int kColumns = 8;         // cells across a page
constexpr int kRows = 5;            // cells down a page
constexpr float kCellWidth = 120;   // points
constexpr float kCellHeight = 110;  // points
constexpr float kGridTop = 590;     // top edge of the first row; the title sits above it
constexpr float kNameBand = 20;     // height of the name strip at the bottom of a cell
constexpr float kMaxUpscale = 2.0f; // small pictures are enlarged at most this much
constexpr int kPerPage = kColumns * kRows;

// The stress scene refuses more sprites than this: beyond it a frame takes seconds and the run looks frozen.
constexpr long kMaxStressSprites = 50000;
const char* const kStressSheet = "jmmonsters.plist";

// One sprite sheet of the asset root and the names of the frames it added, in descriptor order.
struct SheetFrames {
    std::string file;                ///< descriptor name ("jmtheme.plist")
    std::vector<std::string> frames; ///< frame names that the frame cache now holds
};

// One page of the sheets scene: a run of consecutive frames of one sheet.
struct SheetPage {
    size_t sheet = 0; ///< index into the sheet list
    size_t first = 0; ///< index of the page's first frame in that sheet
    size_t count = 0; ///< frames on the page
};

// The names of the *.plist files directly inside the asset roots and their search-path sub-folders.
std::set<std::string> plistNamesInAssetRoots() {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    const auto& files = engine::FileUtils::getInstance();
    for (const std::string& root : files.getAssetRoots()) {
        std::vector<std::string> folders;
        for (const std::string& sub : files.getSearchPaths()) {
            folders.push_back(root + "/" + sub);
        }
        folders.push_back(root);
        for (const std::string& folder : folders) {
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path& path = it->path();
                std::error_code typeError;
                if (path.extension() == ".plist" && it->is_regular_file(typeError)) {
                    names.insert(path.filename().string());
                }
            }
        }
    }
    return names;
}

// Loads a descriptor as a sprite sheet. False (without a log line) when it is not one, such as a particle
// system; false with the loader's log line when it is a sheet that cannot be loaded.
bool loadSheet(const std::string& file, SheetFrames& out) {
    const std::unique_ptr<engine::PlistValue> doc = engine::loadPlist(file);
    const engine::PlistValue* frames = doc ? doc->get("frames") : nullptr;
    if (!frames || !frames->isDict()) {
        return false;
    }
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.addSpriteFramesWithFile(file)) {
        return false;
    }
    out.file = file;
    out.frames.clear();
    for (const std::string& name : frames->keys()) {
        if (cache.hasSpriteFrame(name)) {
            out.frames.push_back(name);
        }
    }
    return true;
}

// Every sprite sheet of the asset root, loaded into the frame cache, by file name.
std::vector<SheetFrames> loadAllSheets() {
    std::vector<SheetFrames> sheets;
    for (const std::string& name : plistNamesInAssetRoots()) {
        SheetFrames sheet;
        if (loadSheet(name, sheet) && !sheet.frames.empty()) {
            sheets.push_back(std::move(sheet));
        }
    }
    return sheets;
}

// Pages never mix sheets, so each page's title can name the one sheet it shows.
std::vector<SheetPage> paginate(const std::vector<SheetFrames>& sheets) {
    std::vector<SheetPage> pages;
    for (size_t s = 0; s < sheets.size(); ++s) {
        for (size_t first = 0; first < sheets[s].frames.size(); first += kPerPage) {
            pages.push_back({s, first, std::min<size_t>(kPerPage, sheets[s].frames.size() - first)});
        }
    }
    return pages;
}

// The cell grounds of a page: a checker of two greys, so that transparent edges of the pictures show.
class CellGround : public engine::Node {
public:
    static CellGround* create(size_t cells) {
        auto* ground = new CellGround();
        ground->m_cells = cells;
        ground->init();
        ground->autorelease();
        return ground;
    }
    void draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) override {
        for (size_t i = 0; i < m_cells; ++i) {
            const int column = static_cast<int>(i) % kColumns;
            const int row = static_cast<int>(i) / kColumns;
            const bool light = (column + row) % 2 == 0;
            const engine::Color4B grey =
                light ? engine::Color4B(70, 74, 84, 255) : engine::Color4B(56, 60, 70, 255);
            engine::addSolidQuad(list, nodeToWorld,
                                 engine::Rect(column * kCellWidth + 2, kGridTop - (row + 1) * kCellHeight + 2,
                                              kCellWidth - 4, kCellHeight - 4),
                                 grey);
        }
    }

private:
    size_t m_cells = 0; ///< cells to draw, filled row by row from the top left
};

// A label no wider than maxWidth: a longer one is scaled down to fit.
engine::LabelTTF* fittedLabel(const std::string& text, float fontSize, float maxWidth) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", fontSize);
    if (label && label->getContentSize().width > maxWidth) {
        label->setScale(maxWidth / label->getContentSize().width);
    }
    return label;
}

engine::Scene* createSheetsScene(const Args& args, std::string* error) {
    long page = 0;
    if (args.size() > 1) {
        *error = "usage: sheets [PAGE]";
        return nullptr;
    }
    if (!args.empty()) {
        if (!parseIntegerIn(args[0], 0L, std::numeric_limits<long>::max(), &page)) {
            *error = "bad page '" + args[0] + "' (a page number from 0)";
            return nullptr;
        }
    }
    const std::vector<SheetFrames> sheets = loadAllSheets();
    const std::vector<SheetPage> pages = paginate(sheets);
    size_t total = 0;
    for (const SheetFrames& sheet : sheets) {
        total += sheet.frames.size();
    }
    engine::log("sheets: %zu frames on %zu pages", total, pages.size());
    if (pages.empty() ? page != 0 : static_cast<size_t>(page) >= pages.size()) {
        *error =
            "page " + std::to_string(page) + " is out of range (" +
            (pages.empty() ? std::string("there are no sheets") : "0.." + std::to_string(pages.size() - 1)) +
            ")";
        return nullptr;
    }

    engine::Scene* scene = engine::Scene::create();
    scene->setName("sheets");
    scene->addChild(engine::LayerColor::create(engine::Color4B(24, 26, 32, 255)), -10);
    if (pages.empty()) {
        if (engine::LabelTTF* note =
                engine::LabelTTF::create("No sprite sheets in the asset root", "Arial", 28)) {
            note->setPosition(480, 320);
            scene->addChild(note);
        }
        return scene;
    }

    const SheetPage& shown = pages[static_cast<size_t>(page)];
    const SheetFrames& sheet = sheets[shown.sheet];
    const std::string title = sheet.file + "   frames " + std::to_string(shown.first + 1) + "-" +
                              std::to_string(shown.first + shown.count) + " of " +
                              std::to_string(sheet.frames.size()) + "   (page " + std::to_string(page) +
                              "; pages 0-" + std::to_string(pages.size() - 1) + ")";
    if (engine::LabelTTF* label = fittedLabel(title, 24, 940)) {
        label->setPosition(480, 615);
        scene->addChild(label, 2);
    }
    scene->addChild(CellGround::create(shown.count), -5);

    auto& cache = engine::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < shown.count; ++i) {
        const std::string& name = sheet.frames[shown.first + i];
        const float left = static_cast<float>(i % kColumns) * kCellWidth;
        const float bottom = kGridTop - static_cast<float>(i / kColumns + 1) * kCellHeight;
        if (engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrame(cache.getSpriteFrameByName(name))) {
            const engine::Size size = sprite->getContentSize();
            const float boxWidth = kCellWidth - 8;
            const float boxHeight = kCellHeight - kNameBand - 6;
            float scale = kMaxUpscale;
            if (size.width > 0) {
                scale = std::min(scale, boxWidth / size.width);
            }
            if (size.height > 0) {
                scale = std::min(scale, boxHeight / size.height);
            }
            sprite->setScale(scale);
            sprite->setPosition(left + kCellWidth / 2, bottom + kNameBand + 2 + boxHeight / 2);
            scene->addChild(sprite, 0);
        }
        if (engine::LabelTTF* label = fittedLabel(name, 12, kCellWidth - 6)) {
            label->setPosition(left + kCellWidth / 2, bottom + kNameBand / 2 + 2);
            scene->addChild(label, 1);
        }
    }
    return scene;
}

// The walk cycles of the stress sheet: frames named "<kind>_move (<n>).png", one list per kind in descriptor
// order. A sheet without such names gives one cycle of all its frames.
std::vector<std::vector<engine::SpriteFrame*>> walkCycles(const SheetFrames& sheet) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> kinds;
    std::vector<std::vector<engine::SpriteFrame*>> cycles;
    for (const std::string& name : sheet.frames) {
        const size_t mark = name.find("_move (");
        if (mark == std::string::npos) {
            continue;
        }
        const std::string kind = name.substr(0, mark);
        const auto it = std::find(kinds.begin(), kinds.end(), kind);
        const size_t index = static_cast<size_t>(it - kinds.begin());
        if (it == kinds.end()) {
            kinds.push_back(kind);
            cycles.emplace_back();
        }
        cycles[index].push_back(cache.getSpriteFrameByName(name));
    }
    if (cycles.empty()) {
        cycles.emplace_back();
        for (const std::string& name : sheet.frames) {
            cycles.back().push_back(cache.getSpriteFrameByName(name));
        }
    }
    return cycles;
}

engine::Scene* createStressScene(const Args& args, std::string* error) {
    if (args.size() != 1) {
        *error = "usage: stress N";
        return nullptr;
    }
    long count = 0;
    if (!parseIntegerIn(args[0], 1L, kMaxStressSprites, &count)) {
        *error = "bad sprite count '" + args[0] + "' (1.." + std::to_string(kMaxStressSprites) + ")";
        return nullptr;
    }
    SheetFrames sheet;
    if (!loadSheet(kStressSheet, sheet) || sheet.frames.empty()) {
        *error = std::string("the sprite sheet ") + kStressSheet + " is missing or empty";
        return nullptr;
    }
    const std::vector<std::vector<engine::SpriteFrame*>> cycles = walkCycles(sheet);

    // Three paces per kind, so that neighbours do not step in lock-step.
    constexpr int kPaces = 3;
    std::vector<engine::RefPtr<engine::Animation>> animations;
    for (const auto& frames : cycles) {
        for (int pace = 0; pace < kPaces; ++pace) {
            animations.emplace_back(engine::Animation::createWithSpriteFrames(frames, 0.1f + 0.03f * pace));
        }
    }

    engine::Scene* scene = engine::Scene::create();
    scene->setName("stress");
    scene->addChild(engine::LayerColor::create(engine::Color4B(30, 60, 40, 255)), -10);
    for (long i = 0; i < count; ++i) {
        const size_t kind = static_cast<size_t>(i) % cycles.size();
        const int pace = static_cast<int>((i / static_cast<long>(cycles.size())) % kPaces);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(cycles[kind].front());
        if (!sprite) {
            continue;
        }
        // A deterministic scatter over the design area (steps prime to its size), each walking left and back.
        sprite->setPosition(60 + static_cast<float>((i * 97) % 840), 40 + static_cast<float>((i * 61) % 560));
        const float stride = 1.5f + 0.25f * static_cast<float>(i % 5);
        sprite->runAction(engine::RepeatForever::create(
            engine::Animate::create(animations[kind * kPaces + static_cast<size_t>(pace)].get())));
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(stride, engine::Vec2(-80, 0)),
                                     engine::MoveBy::create(stride, engine::Vec2(80, 0)))));
        scene->addChild(sprite);
    }
    if (engine::LabelTTF* label =
            engine::LabelTTF::create("stress: " + std::to_string(count) + " sprites", "Arial", 24)) {
        label->setPosition(480, 620);
        scene->addChild(label, 10);
        engine::LayerColor* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), 960, 40);
        band->setPosition(0, 600);
        scene->addChild(band, 9); // keeps the caption readable over the crowd
    }
    engine::log("stress: %ld sprites from %s, %zu walk cycles", count, kStressSheet, cycles.size());
    return scene;
}

// `sheets-page PAGE`: turns the running sheets scene to another page; it shows from the next frame on.
bool turnSheetsPage(const Args& args, std::string* error) {
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* running = director.getRunningScene();
    if (!running || running->getName() != "sheets") {
        *error = "the running scene is not sheets";
        return false;
    }
    if (args.size() != 1) {
        *error = "usage: sheets-page PAGE";
        return false;
    }
    engine::Scene* scene = createSheetsScene(args, error);
    if (!scene) {
        return false;
    }
    director.replaceScene(scene);
    return true;
}

} // namespace

void registerHostScenes() {
    Hooks& h = hooks();
    h.scenes["sheets"] = SceneEntry{"sheets [PAGE]", createSheetsScene, false,
                                    "every frame of every sprite sheet with its name; PAGE counts from 0"};
    h.scenes["stress"] =
        SceneEntry{"stress N", createStressScene, false,
                   "N walking monster sprites (1-" + std::to_string(kMaxStressSprites) + ")"};
    h.commands["sheets-page"] = turnSheetsPage;
}

} // namespace gemwall::host
