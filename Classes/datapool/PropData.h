// A prop as the fight's prop bar sees it: the row and the counts held and used.
#pragma once

#include <string>

struct ConfigPropItem;

class PropData {
public:
    // Looks the row up in the store's prop table; a missing row writes the assertion line and stays null.
    PropData(int propId, int count);
    // A row only, counts 0.
    explicit PropData(const ConfigPropItem* propItem);

    bool enableUse() const { return true; }
    // Uses one unit: the count drops by 1 and the new count is returned, 0 once it has gone negative.
    int getEnablePropNum();
    void addUsedPropNum(int n) { m_nUsedNum += n; }
    int getId() const;
    int getParam() const;
    std::string getTexture() const;
    std::string getName() const;
    std::string getDesp() const;

    int m_nUsedNum = 0;                          ///< units used in this fight
    int m_nEnablePropNum = 0;                    ///< units available (may go below 0)
    const ConfigPropItem* m_pPropItem = nullptr; ///< the row, may be null; not owned
};
