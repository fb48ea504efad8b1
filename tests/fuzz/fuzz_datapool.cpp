// Fuzzes the game data loaders: a document is read as the tables ("basedata", then the progress views and
// the endless generator run over what loaded), as the text table ("Language") or by the level checker; the
// input's length picks which.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "datapool/LevelRules.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"

namespace {

std::set<std::string> g_manifestFrames; ///< frame names of the shipped manifest

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);
    engine::setMessageBoxHandler([](const std::string&, const std::string&) {});
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/manifest", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    g_manifestFrames = parseManifestFrames(text.str());
    engine::sys::fixRandom(1);
    engine::sys::fixClock(1767225600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One reader per input, picked by the length: the tables (with the progress views and the endless
    // generator over what loaded), the text table, or the level checker with or without the shipped
    // manifest's frames. Over the corpus every reader sees every kind of document, and an input pays for one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::UserDefault::getInstance().resetForTests();
    switch (size % 4) {
    case 0: {
        DataPool pool;
        pool.loadFromXml(text.c_str());
        for (const MapData* map : pool.m_mapDataManager.getMapDataList()) {
            (void)pool.m_mapDataManager.isLocked(map->getId());
            (void)map->isExistPrevMap();
            (void)map->isAllCopyUnlocked();
        }
        for (int batch = 0; batch < 3; ++batch) {
            pool.createWaveMonsterForInfiniti(kInfiniteCopyId);
            pool.createCopyWaveForInfiniti(kInfiniteCopyId, 0);
            (void)pool.getCurWaveMonsterItem(batch);
        }
        break;
    }
    case 1: {
        DataPool pool;
        pool.loadFromTextData(text.c_str());
        break;
    }
    default: {
        std::vector<std::string> notes;
        (void)checkLevelData(text, size % 4 == 2 ? &g_manifestFrames : nullptr, &notes);
        break;
    }
    }
    engine::UserDefault::getInstance().resetForTests();
    return 0;
}
