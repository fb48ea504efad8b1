// The game data as shipped (assets/basedata.xml): its text, and a data pool of its own holding its tables,
// for tests whose numbers come from the content (a wall's hit points, a copy's waves, a prop's price), so
// that a re-tune of the content changes what they expect with it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "datapool/DataPool.h"

namespace test_support {

inline std::string shippedDataText() {
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/basedata.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loaded once; apart from the game's own pool, so the fresh world does not empty it.
inline const DataPool& shippedData() {
    static const DataPool& pool = []() -> const DataPool& {
        static DataPool loaded;
        loaded.loadTablesFromXml(shippedDataText().c_str());
        return loaded;
    }();
    return pool;
}

} // namespace test_support
