// The configuration store: the document frame of both configuration documents and the loading order.
#include "datapool/DataPool.h"

#include <cstring>
#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/XmlText.h"

namespace {

// Searches only the document's direct children, so a root with another name gives null and the
// caller stops there.
const TiXmlElement* firstTopElement(const TiXmlDocument& doc, const char* name) {
    return doc.FirstChildElement(name);
}

// Parses a configuration document. A document the parser reports as broken (cut off, malformed) counts as
// unreadable like one without elements: a partly read document would load the tables before the damage and
// leave the rest empty. The parser gets a padded copy, so text cut inside a character cannot make it read
// past the end.
bool parseDocument(TiXmlDocument& doc, const char* text, const char* name) {
    std::string refusal;
    engine::parseXmlText(doc, text, std::strlen(text), TIXML_DEFAULT_ENCODING, &refusal);
    if (!refusal.empty()) {
        engine::log("DataPool: %s is refused: %s", name, refusal.c_str());
        return false;
    }
    if (doc.Error()) {
        engine::log("DataPool: %s does not parse: %s (line %d, column %d)", name, doc.ErrorDesc(),
                    doc.ErrorRow(), doc.ErrorCol());
        return false;
    }
    return doc.RootElement() != nullptr;
}

} // namespace

// The function-local static is built on the first call; C++ makes that first construction happen
// once even with several threads.
DataPool* DataPool::shareInstance() {
    static DataPool instance;
    return &instance;
}

// Members are constructed in declaration order, not in the order written here. m_userData and
// m_mapDataManager are declared after the tables they point to; keep that order in the class.
DataPool::DataPool()
    : m_userData(&m_configCopy, &m_configProp), m_mapDataManager(&m_configMap, &m_configCopy, &m_userData) {}

// Both generations of each endless batch belong to the store, so row pointers handed out earlier
// dangle once it is gone.
DataPool::~DataPool() {
    for (auto* row : m_infiniteWaveMonsters) {
        delete row;
    }
    for (auto* row : m_infinitePrevWaveMonsters) {
        delete row;
    }
    for (auto* row : m_infiniteCopyWaves) {
        delete row;
    }
    for (auto* row : m_infinitePrevCopyWaves) {
        delete row;
    }
}

bool DataPool::loadTablesFromXml(const char* text) {
    if (!text) {
        return false;
    }
    TiXmlDocument doc;
    if (!parseDocument(doc, text, "basedata.xml")) {
        engine::messageBox("静态表读取发生错误", "error");
        return false;
    }
    const TiXmlElement* root = firstTopElement(doc, "basedata");
    if (!root) {
        return false;
    }
    m_configConst.loadFromXml(root->FirstChildElement("const"));
    m_configMap.loadFromXml(root->FirstChildElement("map"));
    m_configCopy.loadFromXml(root->FirstChildElement("copy"));
    m_configMonster.loadFromXml(root->FirstChildElement("monster"));
    m_configWaveMonster.loadFromXml(root->FirstChildElement("wavemonster"));
    m_configCopyWave.loadFromXml(root->FirstChildElement("copywave"));
    m_configSpriteSkill.loadFromXml(root->FirstChildElement("spriteskill"));
    m_configSpriteSkillStatus.loadFromXml(root->FirstChildElement("spriteskillstatus"));
    m_configStatusType.loadFromXml(root->FirstChildElement("statustype"));
    m_configProp.loadFromXml(root->FirstChildElement("prop"));
    m_configCopyProp.loadFromXml(root->FirstChildElement("copyprop"));
    m_configCopySkill.loadFromXml(root->FirstChildElement("copyskill"));
    m_configStore.loadFromXml(root->FirstChildElement("shop"));
    m_configMonsterSkill.loadFromXml(root->FirstChildElement("monsterSkill"));
    return true;
}

void DataPool::loadFromXml(const char* text) {
    if (!loadTablesFromXml(text)) {
        return;
    }
    // The user data enumerates its keys from the copy and prop tables, so it loads after them.
    m_userData.loadUserData();
    // This object was built over the map table, the copy table and the user data, so it is
    // initialised last.
    m_mapDataManager.initData();
}

void DataPool::reloadUserData() {
    m_userData.loadUserData();
    m_mapDataManager.initData();
}

void DataPool::loadFromTextData(const char* text) {
    if (!text) {
        return;
    }
    TiXmlDocument doc;
    if (!parseDocument(doc, text, "basetext.xml")) {
        engine::messageBox("字符配置表读取发生错误", "error");
        return;
    }
    const TiXmlElement* root = firstTopElement(doc, "Language");
    if (root) {
        m_configText.loadFromXml(root);
    }
}
