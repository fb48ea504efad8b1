// The process-wide configuration store: every table of "basedata.xml", the text table, the player's progress,
// the progress views and the endless-mode wave generator.
#pragma once

#include <vector>

#include "datapool/ConfigConst.h"
#include "datapool/ConfigCopy.h"
#include "datapool/ConfigCopyProp.h"
#include "datapool/ConfigCopySkill.h"
#include "datapool/ConfigCopyWave.h"
#include "datapool/ConfigMap.h"
#include "datapool/ConfigMonster.h"
#include "datapool/ConfigMonsterSkill.h"
#include "datapool/ConfigProp.h"
#include "datapool/ConfigSpriteSkill.h"
#include "datapool/ConfigSpriteSkillStatus.h"
#include "datapool/ConfigStatusType.h"
#include "datapool/ConfigStore.h"
#include "datapool/ConfigText.h"
#include "datapool/ConfigWaveMonster.h"
#include "datapool/EndlessTables.h"
#include "datapool/MapDataManager.h"
#include "datapool/UserData.h"

// The tables are public members read by name (DataPool::shareInstance()->m_configCopy); rows are handed out
// as pointers that stay valid for the life of the store.
//
// Endless batches: each createWaveMonsterForInfiniti / createCopyWaveForInfiniti call starts a new batch of
// rows. The rows of a batch stay valid until the batch after the next one is made (the store keeps the
// current and the previous batch and frees the one before), so the monster layer may keep reading a batch
// while it builds the next. Over a long endless game at most two batches of each kind are alive.
class DataPool {
public:
    // The single instance, built on first call and destroyed at process exit.
    static DataPool* shareInstance();

    // A separate store (tests and tools); the game uses shareInstance().
    DataPool();
    ~DataPool();
    DataPool(const DataPool&) = delete;
    DataPool& operator=(const DataPool&) = delete;

    // Parses "basedata.xml": the tables, then the user data and the progress views. Null text does nothing; a
    // document without any element shows the error message box; a root other than "basedata" is ignored.
    void loadFromXml(const char* text);
    // Reads the user data and the progress views again over the tables already loaded (the store changed).
    void reloadUserData();
    // Parses "basetext.xml" into m_configText (root "Language").
    void loadFromTextData(const char* text);
    // The table part of loadFromXml alone (no user data); true when a "basedata" root was loaded.
    bool loadTablesFromXml(const char* text);

    // Endless mode.
    std::vector<ConfigWaveMonsterItem*> getCurWaveMonsterItem(int waveId) const;
    std::vector<ConfigWaveMonsterItem*> createWaveMonsterForInfiniti(int copyId);
    std::vector<ConfigCopyWaveItem*> createCopyWaveForInfiniti(int copyId, float startTime);
    // The endless pace as a new process has it (pace factor, wave counter, boss cycle); otherwise it keeps
    // quickening from one endless fight to the next for the life of the process.
    void resetInfinitePace();

    static constexpr float kInfiniteStartLevel = 1.2f; ///< the endless pace factor of a new process

    ConfigMap m_configMap;                                      ///< "map"
    ConfigCopy m_configCopy;                                    ///< "copy"
    ConfigMonster m_configMonster;                              ///< "monster"
    ConfigCopyWave m_configCopyWave;                            ///< "copywave"
    ConfigWaveMonster m_configWaveMonster;                      ///< "wavemonster"
    ConfigSpriteSkill m_configSpriteSkill;                      ///< "spriteskill"
    ConfigSpriteSkillStatus m_configSpriteSkillStatus;          ///< "spriteskillstatus"
    ConfigStatusType m_configStatusType;                        ///< "statustype"
    ConfigProp m_configProp;                                    ///< "prop"
    ConfigCopyProp m_configCopyProp;                            ///< "copyprop"
    ConfigCopySkill m_configCopySkill;                          ///< "copyskill"
    ConfigText m_configText;                                    ///< "basetext.xml"
    ConfigConst m_configConst;                                  ///< "const"
    ConfigStore m_configStore;                                  ///< "shop"
    ConfigMonsterSkill m_configMonsterSkill;                    ///< "monsterSkill"
    UserData m_userData;                                        ///< the player's progress
    MapDataManager m_mapDataManager;                            ///< maps with their copies and progress
    std::vector<ConfigWaveMonsterItem*> m_infiniteWaveMonsters; ///< monsters of the current endless batch
    std::vector<ConfigCopyWaveItem*> m_infiniteCopyWaves;       ///< waves of the current endless batch
    float m_infiniteLevel = kInfiniteStartLevel;                ///< pace factor; smaller means denser waves
    int m_infiniteWaveCounter = 0; ///< waves made since the pace factor last dropped
    int m_infiniteBossStep = 0;    ///< position in the boss cycle, 0 to 3

private:
    std::vector<ConfigWaveMonsterItem*> m_infinitePrevWaveMonsters; ///< the previous monster batch, owned
    std::vector<ConfigCopyWaveItem*> m_infinitePrevCopyWaves;       ///< the previous wave batch, owned
};
