// Fuzzes the game data loaders: one document is read as the tables ("basedata"), as the text table
// ("Language") and by the level checker (with the shipped manifest's frames for inputs of odd length); the
// progress views and the endless generator then run over what loaded.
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::UserDefault::getInstance().resetForTests();
    {
        DataPool pool;
        pool.loadFromXml(text.c_str());
        pool.loadFromTextData(text.c_str());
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
    }
    // One check per input: the length's parity picks the manifest's frames or none, so both paths are fuzzed
    // without paying for the document twice.
    std::vector<std::string> notes;
    (void)checkLevelData(text, (size & 1) != 0 ? &g_manifestFrames : nullptr, &notes);
    engine::UserDefault::getInstance().resetForTests();
    return 0;
}
