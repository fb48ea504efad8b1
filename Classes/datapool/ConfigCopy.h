// The "copy" table: the copies (levels), their wall, star limits and the prev_id chain.
#pragma once

#include <string>
#include <vector>

#include "datapool/ConfigTable.h"

// One copy row. The star limits are compared as unsigned numbers converted to float.
struct ConfigCopyItem {
    int id = 0;             ///< copy id
    int map_id = 0;         ///< map that holds the copy
    std::string name;       ///< copy name
    std::string desp;       ///< description
    std::string tex;        ///< picture
    int wave_count = 0;     ///< waves shown by the fight's top bar
    int monster_count = 0;  ///< number of monsters (carried)
    int time = 0;           ///< time value (carried)
    int gem_num = 0;        ///< gem kinds on the board
    int hp = 0;             ///< wall hit points
    int one_star_sec = 0;   ///< time limit, star step 1
    int two_star_sec = 0;   ///< time limit, star step 2
    int three_star_sec = 0; ///< time limit of the third star
    int one_star_hp = 0;    ///< wall hit points needed, step 1
    int two_star_hp = 0;    ///< wall hit points needed, step 2
    int three_star_hp = 0;  ///< carried; the star rule does not read it
    int prev_id = 0;        ///< the copy before this one in the chain
    int x = 0;              ///< button x on a map screen
    int y = 0;              ///< button y on a map screen
    int infinite = 0;       ///< non-zero: the endless copy
};

class ConfigCopy : public ConfigTable<ConfigCopyItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    // The row or null.
    const ConfigCopyItem* getConfigCopyItem(unsigned id) const { return findItem(id); }
    // The copy's map id, 0 when the copy is absent.
    int getMapId(unsigned copyId) const;
    // The lowest id whose prev_id is copyId; 0 when none.
    int getNextCopyId(int copyId) const;
    bool isExistNextCopy(int copyId) const { return getNextCopyId(copyId) != 0; }
    // Every copy id, ascending.
    std::vector<int> getAllCopyItemId() const;
    // The copies of a map, ascending id.
    std::vector<const ConfigCopyItem*> getConfigCopyItemList(int mapId) const;
};
