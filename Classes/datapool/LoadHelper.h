// Start-up loading of the two configuration documents into the store.
#pragma once

#include <string>

class LoadHelper {
public:
    // Loads "basedata.xml" then "basetext.xml".
    static void load();
    // Reads the whole asset and hands it to DataPool::loadFromXml; a missing file loads nothing, silently.
    static void loadBaseData(const std::string& path);
    // The same for DataPool::loadFromTextData.
    static void loadBaseText(const std::string& path);
};
