// Progress views: every map with its copies, joined with the player's stars and mineral wins.
#pragma once

#include <string>
#include <vector>

struct ConfigMapItem;
struct ConfigCopyItem;
class ConfigMap;
class ConfigCopy;
class UserData;

// A copy row with the player's progress on it. Getters give 0 or the empty text without a row.
class CopyData {
public:
    CopyData(const ConfigCopyItem* copyItem, const UserData* userData);

    int getId() const;
    int getMapId() const;
    int getWaveCount() const;
    int getMonsterCount() const;
    int getTime() const;
    int getHp() const;
    std::string getName() const;
    std::string getDesp() const;
    std::string getTexture() const;
    int getcopyButtonX() const;
    int getcopyButtonY() const;
    bool isInfinite() const;
    int getScore() const;                  // stars from the user data
    bool getMineralValue() const;          // the mineral version has been won; false without a row
    bool isLocked() const { return true; } // no view decides that a copy is open; the level grid does

    const ConfigCopyItem* m_pCopyItem; ///< the row, may be null; not owned

private:
    const UserData* m_userData; ///< the player's progress; not owned
};

// A map row with its copies (ascending id). Getters give 0 or the empty text without a row.
class MapData {
public:
    MapData(const ConfigMapItem* mapItem, const ConfigMap* maps, const ConfigCopy* copies,
            const UserData* userData);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    int getId() const;
    int getCopyCount() const;
    int getPrevId() const;
    std::string getName() const;
    std::string getDesp() const;
    std::string getTexture() const;
    std::string getCopyTexture() const;
    bool isExistPrevMap() const;    // the map table has a row for prev_id
    bool isAllCopyUnlocked() const; // the map has copies and every one has at least one star
    void initCopyData();            // builds the copy views from the copy table
    std::vector<CopyData*> getCopyDataList() const { return m_vCopyData; }

    const ConfigMapItem* m_pMapItem;    ///< the row, may be null; not owned
    std::vector<CopyData*> m_vCopyData; ///< the map's copies, owned

private:
    const ConfigMap* m_maps;    ///< map table; not owned
    const ConfigCopy* m_copies; ///< copy table; not owned
    const UserData* m_userData; ///< progress; not owned
};

// Every map in ascending id, built once at the end of loading.
class MapDataManager {
public:
    MapDataManager(const ConfigMap* maps, const ConfigCopy* copies, const UserData* userData);
    ~MapDataManager();
    MapDataManager(const MapDataManager&) = delete;
    MapDataManager& operator=(const MapDataManager&) = delete;

    // Builds one view per map row (replacing any earlier views).
    void initData();
    MapData* getMapData(int mapId) const; // linear search, null when absent
    // True without such a map; otherwise true exactly when the previous map exists and is not all won.
    bool isLocked(int mapId) const;
    std::vector<MapData*> getMapDataList() const { return m_vMapData; }

    std::vector<MapData*> m_vMapData; ///< the maps, owned

private:
    void clear();

    const ConfigMap* m_maps;    ///< map table; not owned
    const ConfigCopy* m_copies; ///< copy table; not owned
    const UserData* m_userData; ///< progress; not owned
};
