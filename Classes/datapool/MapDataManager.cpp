// The map and copy progress views.
#include "datapool/MapDataManager.h"

#include "datapool/ConfigCopy.h"
#include "datapool/ConfigMap.h"
#include "datapool/UserData.h"

// Joins map and copy table rows with the player's progress. MapDataManager::initData makes one
// MapData per map row, and each MapData builds a CopyData for its own copies. The views hold
// pointers to the rows and the user data, so these must outlive them, and scores are read afresh
// at each call. Whether a map is open is worked out on demand from the scores of the map before
// it, so new stars count without a rebuild.
CopyData::CopyData(const ConfigCopyItem* copyItem, const UserData* userData)
    : m_pCopyItem(copyItem), m_userData(userData) {}

int CopyData::getId() const {
    return m_pCopyItem ? m_pCopyItem->id : 0;
}
int CopyData::getMapId() const {
    return m_pCopyItem ? m_pCopyItem->map_id : 0;
}
int CopyData::getWaveCount() const {
    return m_pCopyItem ? m_pCopyItem->wave_count : 0;
}
int CopyData::getMonsterCount() const {
    return m_pCopyItem ? m_pCopyItem->monster_count : 0;
}
int CopyData::getTime() const {
    return m_pCopyItem ? m_pCopyItem->time : 0;
}
int CopyData::getHp() const {
    return m_pCopyItem ? m_pCopyItem->hp : 0;
}
std::string CopyData::getName() const {
    return m_pCopyItem ? m_pCopyItem->name : std::string();
}
std::string CopyData::getDesp() const {
    return m_pCopyItem ? m_pCopyItem->desp : std::string();
}
std::string CopyData::getTexture() const {
    return m_pCopyItem ? m_pCopyItem->tex : std::string();
}
int CopyData::getcopyButtonX() const {
    return m_pCopyItem ? m_pCopyItem->x : 0;
}
int CopyData::getcopyButtonY() const {
    return m_pCopyItem ? m_pCopyItem->y : 0;
}
bool CopyData::isInfinite() const {
    return m_pCopyItem && m_pCopyItem->infinite != 0;
}

int CopyData::getScore() const {
    return m_userData ? m_userData->getScore(getId()) : 0;
}

// Needs the row as well as the user data, whereas getScore without a row still asks the user data,
// with id 0.
bool CopyData::getMineralValue() const {
    return m_pCopyItem && m_userData && m_userData->getCopyMineral(m_pCopyItem->id);
}

MapData::MapData(const ConfigMapItem* mapItem, const ConfigMap* maps, const ConfigCopy* copies,
                 const UserData* userData)
    : m_pMapItem(mapItem), m_maps(maps), m_copies(copies), m_userData(userData) {}

MapData::~MapData() {
    for (CopyData* copy : m_vCopyData) {
        delete copy;
    }
}

int MapData::getId() const {
    return m_pMapItem ? m_pMapItem->id : 0;
}
int MapData::getCopyCount() const {
    return m_pMapItem ? m_pMapItem->copy_count : 0;
}
int MapData::getPrevId() const {
    return m_pMapItem ? m_pMapItem->prev_id : 0;
}
std::string MapData::getName() const {
    return m_pMapItem ? m_pMapItem->name : std::string();
}
std::string MapData::getDesp() const {
    return m_pMapItem ? m_pMapItem->desp : std::string();
}
std::string MapData::getTexture() const {
    return m_pMapItem ? m_pMapItem->tex : std::string();
}
std::string MapData::getCopyTexture() const {
    return m_pMapItem ? m_pMapItem->copy_tex : std::string();
}

// Asks the table, not the built views, so it works before initData has finished the list.
bool MapData::isExistPrevMap() const {
    return m_maps && m_maps->getConfigMapItem(static_cast<unsigned>(getPrevId())) != nullptr;
}

bool MapData::isAllCopyUnlocked() const {
    // Without this check a map with no copies would pass the loop and count as won.
    if (m_vCopyData.empty()) {
        return false;
    }
    for (const CopyData* copy : m_vCopyData) {
        if (copy->getScore() == 0) {
            return false;
        }
    }
    return true;
}

// Appends without emptying the list first, so a second call on the same view would double its
// copies; initData calls it once on each fresh view.
void MapData::initCopyData() {
    if (!m_copies) {
        return;
    }
    for (const ConfigCopyItem* row : m_copies->getConfigCopyItemList(getId())) {
        if (row) {
            m_vCopyData.push_back(new CopyData(row, m_userData));
        }
    }
}

MapDataManager::MapDataManager(const ConfigMap* maps, const ConfigCopy* copies, const UserData* userData)
    : m_maps(maps), m_copies(copies), m_userData(userData) {}

MapDataManager::~MapDataManager() {
    clear();
}

// Deleting a map also frees its copies, so pointers handed out earlier by getMapData or the lists
// die here. Emptying the vector keeps a later clear from deleting them again.
void MapDataManager::clear() {
    for (MapData* map : m_vMapData) {
        delete map;
    }
    m_vMapData.clear();
}

void MapDataManager::initData() {
    clear();
    if (!m_maps) {
        return;
    }
    for (const ConfigMapItem* row : m_maps->getConfigMapItemList()) {
        if (!row) {
            continue;
        }
        MapData* map = new MapData(row, m_maps, m_copies, m_userData);
        map->initCopyData();
        m_vMapData.push_back(map);
    }
}

MapData* MapDataManager::getMapData(int mapId) const {
    for (MapData* map : m_vMapData) {
        if (map->getId() == mapId) {
            return map;
        }
    }
    return nullptr;
}

// Example: map 2 has prev_id 1. If the copies of map 1 score 3 and 0, map 2 is locked; at 3 and 1
// it is open.
bool MapDataManager::isLocked(int mapId) const {
    const MapData* map = getMapData(mapId);
    if (!map) {
        return true;
    }
    const MapData* prev = getMapData(map->getPrevId());
    // A prev_id that matches no view marks a starting map, which is open from the beginning.
    if (!prev) {
        return false;
    }
    return !prev->isAllCopyUnlocked();
}
