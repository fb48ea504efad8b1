// Covers the configuration store: the attribute readers, the document frame, the common table rules, the
// lookups and lists, the star rule, the copy chain and the monster field readings. Run alone with
// `game_tests
// --gtest_filter='Xml*:DataPoolFrame*:ConfigTables*:StarRule*:CopyChain*:MonsterTable*:LevelRules*:ShippedData*'`.
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "datapool/DataPool.h"
#include "datapool/LevelRules.h"
#include "datapool/StarRule.h"
#include "datapool/xml_util.h"
#include "engine/base/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"
#include "support/fresh_world.h"
#include "support/guarded_text.h"

namespace {

// A parsed fragment whose root element is the element under test.
struct Fragment {
    // The document owns its elements, so a pointer from root() is valid only while the fragment
    // lives. Parse errors are not checked here.
    explicit Fragment(const std::string& xml) { doc.Parse(xml.c_str()); }
    const TiXmlElement* root() const { return doc.RootElement(); }
    TiXmlDocument doc;
};

// Records message boxes and log lines while alive.
struct Recorder {
    // Both hooks are global and capture this object, so a recorder must exist before the call
    // under test and must not be moved or copied.
    Recorder() {
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            boxes.push_back(title + "|" + message);
        });
        listener = engine::addLogListener([this](const std::string& line) { lines.push_back(line); });
        engine::setLogEcho(false);
    }
    // The hooks have to go with the object, or the next box or log line would call into a
    // destroyed recorder. Echo is switched on whatever it was before, which matters to code that
    // turns it off while a recorder lives.
    ~Recorder() {
        engine::setMessageBoxHandler(nullptr);
        engine::removeLogListener(listener);
        engine::setLogEcho(true);
    }
    // Matches a part of a line, so tests need not know the whole text, such as the number after
    // "line:".
    bool logged(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> boxes; ///< "title|message" of every box shown
    std::vector<std::string> lines; ///< every log line
    int listener = 0;               ///< log listener id
};

// A store of its own (the singleton is left alone) over an empty in-memory key-value store, in a fresh world.
class DataPoolFrame : public test_support::FreshWorldTest {
protected:
    // The test framework builds a new fixture object for each test, so the tables start empty
    // every time.
    DataPool pool;
};

// The text table is not looked at here because it comes from a document of its own. Tests that
// load that one check m_configText themselves.
bool tablesEmpty(const DataPool& pool) {
    return pool.m_configConst.m_items.empty() && pool.m_configMap.m_items.empty() &&
           pool.m_configCopy.m_items.empty() && pool.m_configMonster.m_items.empty() &&
           pool.m_configProp.m_items.empty() && pool.m_configStore.m_items.empty() &&
           pool.m_mapDataManager.getMapDataList().empty();
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a caller that needs the text has to check for that.
std::string readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// ---- attribute readers

TEST(XmlUtil, ScansDigitsUpToTheFirstCharacterThatDoesNotFit) {
    struct Case {
        const char* text;
        int expected;
    };
    // Leading blanks and a sign are accepted, and scanning stops at the first character that does
    // not fit: "3.7" stops at the dot and gives 3. Text without digits gives 0, and 99999999999,
    // being above 2147483647, is held at INT_MAX.
    const Case cases[] = {{"12ab", 12},
                          {"3.7", 3},
                          {"-5", -5},
                          {"  7", 7},
                          {"abc", 0},
                          {"", 0},
                          {"+4x", 4},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        Fragment f(std::string("<item v=\"") + c.text + "\"/>");
        // The default 77 is none of the expected values, so a reader that wrongly fell back to it
        // would show up in every case.
        EXPECT_EQ(xml_util::getCurAttributeInt(f.root(), "v", 77), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(XmlUtil, ScanKindSelectsTheDestinationType) {
    unsigned u = 1;
    // The kind has to match the variable behind the pointer, as it decides how the result is
    // stored. A minus sign wraps in an unsigned: -1 becomes 2^32 - 1, which is 4294967295.
    xml_util::scanNumber("-1", xml_util::kNumberUnsigned, &u);
    EXPECT_EQ(u, 4294967295u);
    long long big = 0;
    // This value needs more than 32 bits, so it would come out wrong if the kind were scanned as a
    // plain int.
    xml_util::scanNumber("123456789012", xml_util::kNumberInt64, &big);
    EXPECT_EQ(big, 123456789012LL);
    unsigned long long ubig = 0;
    xml_util::scanNumber("18446744073709551615", xml_util::kNumberUint64, &ubig);
    EXPECT_EQ(ubig, 18446744073709551615ULL);
    float f = 0;
    xml_util::scanNumber("1.5kg", 9, &f); // any other kind scans a float
    EXPECT_FLOAT_EQ(f, 1.5f);
}

TEST(XmlUtil, AbsentGivesTheDefaultButPresentNonNumericGivesZero) {
    // The attributes give the readers their three situations: "missing" is absent and yields the
    // default, "none" is present without digits and yields 0, and "2.5" is a real number. The
    // children repeat this for element text.
    Fragment f("<item word=\"none\" half=\"2.5\" name=\"Moss\"><n>41</n><t>text</t><e/></item>");
    const TiXmlElement* el = f.root();
    EXPECT_EQ(xml_util::getCurAttributeInt(el, "missing", 7), 7);
    EXPECT_EQ(xml_util::getCurAttributeInt(el, "word", 7), 0);
    EXPECT_EQ(xml_util::getCurAttributeInt64(el, "missing", -3), -3);
    EXPECT_FLOAT_EQ(xml_util::getCurAttributeFloat(el, "missing", 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(xml_util::getCurAttributeFloat(el, "word", 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(xml_util::getCurAttributeFloat(el, "half", 0), 2.5f);
    EXPECT_EQ(xml_util::getCurAttributeText(el, "name"), "Moss");
    EXPECT_EQ(xml_util::getCurAttributeText(el, "missing"), "");
    // A null element and a null name both read as empty text, so chained lookups need no check of
    // their own before this reader.
    EXPECT_EQ(xml_util::getCurAttributeText(nullptr, "name"), "");
    EXPECT_EQ(xml_util::getCurAttributeText(el, nullptr), "");

    EXPECT_EQ(xml_util::getElementInt(el, "n", 5), 41);
    EXPECT_EQ(xml_util::getElementInt(el, "t", 5), 0);
    EXPECT_EQ(xml_util::getElementInt(el, "e", 5), 5); // a child without text counts as absent
    EXPECT_EQ(xml_util::getElementInt(el, "nope", 5), 5);
    // The getCurElement readers take the element itself, while the getElement readers above take
    // its parent and a child name. Both ways reach the same 41.
    EXPECT_EQ(xml_util::getCurElementInt(el->FirstChildElement("n"), 5), 41);
    EXPECT_EQ(xml_util::getCurElementText(el->FirstChildElement("t")), "text");
    EXPECT_EQ(xml_util::getElementText(el, "nope"), "");
    EXPECT_FLOAT_EQ(xml_util::getElementFloat(el, "n", 0), 41.0f);
    EXPECT_EQ(xml_util::getElementInt64(el, "n", 0), 41);
}

TEST(XmlUtil, ScanningReadersRefuseNullArgumentsAndLeaveTheDestination) {
    Fragment f("<item v=\"9\"/>");
    // 123 marks the destination: after four refused reads it must still be there, and only the
    // good read may replace it with 9. The return value is what tells "not found" from a number
    // that was read.
    int out = 123;
    EXPECT_FALSE(xml_util::getAttributeNumber(nullptr, "v", xml_util::kNumberInt, &out));
    EXPECT_FALSE(xml_util::getAttributeNumber(f.root(), nullptr, xml_util::kNumberInt, &out));
    EXPECT_FALSE(xml_util::getAttributeNumber(f.root(), "v", xml_util::kNumberInt, nullptr));
    EXPECT_FALSE(xml_util::getAttributeNumber(f.root(), "missing", xml_util::kNumberInt, &out));
    EXPECT_EQ(out, 123);
    EXPECT_TRUE(xml_util::getAttributeNumber(f.root(), "v", xml_util::kNumberInt, &out));
    EXPECT_EQ(out, 9);
}

// ---- the document frame

TEST_F(DataPoolFrame, NullTextLoadsNothingAndShowsNothing) {
    Recorder rec;
    // Null is a quiet no-op for both loaders. An empty string is treated differently: it counts as
    // an unreadable document and brings up the error box.
    pool.loadFromXml(nullptr);
    pool.loadFromTextData(nullptr);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(tablesEmpty(pool));
}

TEST_F(DataPoolFrame, ADocumentWithoutElementsShowsTheErrorBoxAndFillsNoTable) {
    Recorder rec;
    pool.loadFromXml("just some text, no tags");
    pool.loadFromXml("");
    pool.loadFromTextData("<<<");
    // One box per failed load, in call order. The two loaders have different messages, so the
    // third box shows that the text loader reported for itself.
    ASSERT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(rec.boxes[0], "error|静态表读取发生错误");
    EXPECT_EQ(rec.boxes[1], "error|静态表读取发生错误");
    EXPECT_EQ(rec.boxes[2], "error|字符配置表读取发生错误");
    EXPECT_TRUE(tablesEmpty(pool));
    EXPECT_TRUE(pool.m_configText.m_items.empty());
}

TEST_F(DataPoolFrame, ARootOtherThanBasedataIsIgnoredSilently) {
    Recorder rec;
    // The tables inside are well formed, so only the name of the root keeps them out. The text
    // loader has the same rule with Language as its root, which makes basedata the wrong root
    // there.
    pool.loadFromXml(
        "<other><copy><item id=\"1\" hp=\"5\"/></copy><const><item id=\"A\" value=\"1\"/></const></other>");
    pool.loadFromTextData("<basedata><Item id=\"1\" dsp=\"x\"/></basedata>");
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(tablesEmpty(pool));
    EXPECT_TRUE(pool.m_configText.m_items.empty());
    // This is the line a missing table element logs. Its absence shows that the loader stopped at
    // the root and did not go on to look for tables.
    EXPECT_FALSE(rec.logged("function:loadFromXml"));
}

TEST_F(DataPoolFrame, AMissingTableElementLogsItsSourceAndLoadingGoesOn) {
    Recorder rec;
    // Only copy and prop are present, so the other tables are handed a missing element. Each logs
    // that and leaves the ones after it to load.
    pool.loadFromXml(
        "<basedata><copy><item id=\"3\" hp=\"900\"/></copy><prop><item id=\"1\" price=\"100\"/></prop>"
        "</basedata>");
    EXPECT_EQ(pool.m_configCopy.getConfigCopyItem(3)->hp, 900);
    EXPECT_EQ(pool.m_configProp.getConfigPropItem(1)->price, 100);
    EXPECT_TRUE(rec.logged("jni/../../Classes/datapool/ConfigCopyProp function:loadFromXml line:"));
    EXPECT_TRUE(rec.logged("jni/../../Classes/datapool/ConfigMonster function:loadFromXml line:"));
    // The blank before "function:" matters: ConfigCopyProp does log here, and a search for
    // "ConfigCopy" alone would match its line.
    EXPECT_FALSE(rec.logged("jni/../../Classes/datapool/ConfigCopy function:"));
    // The user data and the views were built after the tables.
    EXPECT_EQ(pool.m_userData.getScoreMap().count(3), 1u);
}

TEST_F(DataPoolFrame, TextTableReadsItemsWithACapitalI) {
    // The four rows cover the rules in turn: id 2 is replaced by its later duplicate, the row
    // without an id lands on 0, and the lower-case item with id 3 is skipped.
    pool.loadFromTextData(
        "<Language><Item id=\"2\" dsp=\"Start\"/><Item dsp=\"zero\"/><item id=\"3\" dsp=\"x\"/>"
        "<Item id=\"2\" dsp=\"Begin\"/></Language>");
    ASSERT_NE(pool.m_configText.getText(2), nullptr);
    EXPECT_STREQ(pool.m_configText.getText(2), "Begin");
    EXPECT_STREQ(pool.m_configText.getText(0), "zero");
    EXPECT_EQ(pool.m_configText.getText(3), nullptr);
}

// ---- common table rules

TEST(ConfigTables, LaterDuplicateWinsAndAMissingIdIsZero) {
    Fragment f("<copy><item id=\"4\" hp=\"100\"/><item hp=\"7\"/><item id=\"4\" hp=\"200\" "
               "name=\"second\"/></copy>");
    ConfigCopy copies;
    copies.loadFromXml(f.root());
    // Three rows give two entries, since id 4 occurs twice and the row without an id is stored
    // under 0. Asserting the size first keeps the lookups below from following a null row.
    ASSERT_EQ(copies.m_items.size(), 2u);
    EXPECT_EQ(copies.getConfigCopyItem(4)->hp, 200);
    EXPECT_EQ(copies.getConfigCopyItem(4)->name, "second");
    EXPECT_EQ(copies.getConfigCopyItem(0)->hp, 7);
    EXPECT_EQ(copies.getConfigCopyItem(4)->gem_num, 0); // absent attribute
    EXPECT_EQ(copies.getConfigCopyItem(4)->desp, "");
    EXPECT_EQ(copies.getConfigCopyItem(99), nullptr);
}

TEST(ConfigTables, ReloadingReplacesRowsAndANullElementKeepsThem) {
    ConfigProp props;
    Fragment first("<prop><item id=\"1\" price=\"5\"/><item id=\"2\"/></prop>");
    props.loadFromXml(first.root());
    Fragment second("<prop><item id=\"3\" price=\"9\"/></prop>");
    // A reload starts from an empty table and does not merge: row 1 of the first document is gone
    // although the second says nothing about it.
    props.loadFromXml(second.root());
    EXPECT_EQ(props.getConfigPropItem(1), nullptr);
    EXPECT_EQ(props.getConfigPropItem(3)->price, 9);
    engine::setLogEcho(false);
    // A missing element differs from an empty one: it only logs, and the rows of the last load
    // stay. Echo is off around the call to keep that line out of the test output.
    props.loadFromXml(nullptr);
    engine::setLogEcho(true);
    EXPECT_EQ(props.getConfigPropItem(3)->price, 9);
}

TEST(ConfigTables, ListsAreInAscendingIdWhateverTheDocumentOrder) {
    Fragment copyXml(
        "<copy><item id=\"9\" map_id=\"2\"/><item id=\"3\" map_id=\"2\"/><item id=\"5\" map_id=\"1\"/>"
        "<item id=\"1\" map_id=\"2\"/></copy>");
    ConfigCopy copies;
    copies.loadFromXml(copyXml.root());
    std::vector<int> ids;
    // Rows 9, 3 and 1 belong to map 2 and come back as 1, 3, 9, while row 5 is left out as part of
    // map 1.
    for (const ConfigCopyItem* row : copies.getConfigCopyItemList(2)) {
        ids.push_back(row->id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 9}));
    EXPECT_EQ(copies.getAllCopyItemId(), (std::vector<int>{1, 3, 5, 9}));

    Fragment waveXml(
        "<copywave><item id=\"8\" copy_id=\"1\" copy_wave_index=\"1\"/>"
        "<item id=\"2\" copy_id=\"1\" copy_wave_index=\"2\"/><item id=\"5\" copy_id=\"0\"/></copywave>");
    ConfigCopyWave waves;
    waves.loadFromXml(waveXml.root());
    const auto list = waves.getConfigCopyWaveItemList(1);
    ASSERT_EQ(list.size(), 2u);
    // The wave with index 1 is row 8 and the one with index 2 is row 2, so sorting by index would
    // give the opposite order.
    EXPECT_EQ(list[0]->id, 2); // by id, not by index
    EXPECT_EQ(list[1]->id, 8);
    EXPECT_TRUE(waves.getConfigCopyWaveItemList(7).empty());

    Fragment monsterXml(
        "<wavemonster><item id=\"6\" wave_id=\"2\" monster_id=\"10\" row_index=\"3\"/>"
        "<item id=\"4\" wave_id=\"2\" monster_id=\"2\"/><item id=\"5\" wave_id=\"3\"/></wavemonster>");
    ConfigWaveMonster monsters;
    monsters.loadFromXml(monsterXml.root());
    const auto wave2 = monsters.getWaveMonsterItemList(2);
    ASSERT_EQ(wave2.size(), 2u);
    // Row 4 comes before row 6 although the document lists it later, so its monster 2 is first.
    // Row 5 belongs to wave 3 and is left out.
    EXPECT_EQ(wave2[0]->monster_id, 2);
    EXPECT_EQ(wave2[1]->row_index, 3);

    Fragment skillXml(
        "<copyskill><item id=\"14\" copy_id=\"1\" skill_id=\"9\"/><item id=\"11\" copy_id=\"1\" "
        "skill_id=\"15\"/><item id=\"12\" copy_id=\"2\" skill_id=\"6\"/></copyskill>");
    ConfigCopySkill skills;
    skills.loadFromXml(skillXml.root());
    const auto copy1 = skills.getConfigCopySkillItemList(1);
    ASSERT_EQ(copy1.size(), 2u);
    // Row 11 precedes row 14, which puts skill 15 before skill 9. The row ids therefore decide the
    // order of a copy's skills, and the skill order rule further down depends on that.
    EXPECT_EQ(copy1[0]->skill_id, 15);
    EXPECT_EQ(copy1[1]->skill_id, 9);
    EXPECT_TRUE(skills.getConfigCopySkillItemList(3).empty());
}

TEST(ConfigTables, ConstantsTakeTheLaterValueAndUnknownKeysGiveMinusOne) {
    Fragment f("<const><item id=\"A\" value=\"4\"/><item id=\"B\"/><item id=\"A\" value=\"6\"/></const>");
    ConfigConst consts;
    consts.loadFromXml(f.root());
    EXPECT_EQ(consts.getConst("A"), 6);
    // A key without a value reads as 0 and an unknown key as -1, so a caller can tell the two
    // apart as long as no constant is itself -1.
    EXPECT_EQ(consts.getConst("B"), 0);
    EXPECT_EQ(consts.getConst("C"), -1);
}

TEST(ConfigTables, CopyWaveTimeIsReadAsAnIntegerAndStoredAsFloat) {
    Fragment f("<copywave><item id=\"1\" copy_id=\"1\" copy_wave_time=\"2.5\"/>"
               "<item id=\"2\" copy_id=\"1\" copy_wave_time=\"soon\"/></copywave>");
    ConfigCopyWave waves;
    waves.loadFromXml(f.root());
    const auto list = waves.getConfigCopyWaveItemList(1);
    // The text is scanned as an integer first, so "2.5" stops at the dot, and the 2 is then
    // widened to 2.0. A wave time can hold whole numbers only, whatever the type of the field
    // suggests.
    EXPECT_FLOAT_EQ(list[0]->copy_wave_time, 2.0f);
    EXPECT_FLOAT_EQ(list[1]->copy_wave_time, 0.0f);
}

TEST(ConfigTables, ShopSizeAndMapLookupByRowId) {
    // An empty shop element is a table that is present with no rows. Size and list must both cope
    // with that.
    Fragment shopXml("<shop/>");
    ConfigStore shop;
    shop.loadFromXml(shopXml.root());
    EXPECT_EQ(shop.getSize(), 0u);
    EXPECT_TRUE(shop.getConfigStoreItemList().empty());

    Fragment mapXml("<map><item id=\"2\" name=\"B\" prev_id=\"1\"/><item id=\"1\" name=\"A\"/></map>");
    ConfigMap maps;
    maps.loadFromXml(mapXml.root());
    EXPECT_EQ(maps.getConfigMapItem(2)->name, "B");
    EXPECT_EQ(maps.getConfigMapItem(3), nullptr);
    ASSERT_EQ(maps.getConfigMapItemList().size(), 2u);
    EXPECT_EQ(maps.getConfigMapItemList()[0]->name, "A");
}

// ---- monsters, skills, statuses

TEST(MonsterTable, NumberAttributesKeepFractionsAndIntegerAttributesLoseThem) {
    // The same "1.5" in several attributes shows which of them are scanned as integers: hp, speed
    // and aggression keep 1, while interval keeps the fraction.
    Fragment f("<monster><item id=\"1\" hp=\"1.5\" speed=\"1.5\" aggression=\"1.5\" interval=\"1.5\" "
               "atk_pos=\"0.75\" boss=\"0.0\" atk_tex3=\"\"/><item id=\"2\" boss=\"0.5\" "
               "atk_tex3=\"m_gob_atk (3).png\"/></monster>");
    ConfigMonster monsters;
    monsters.loadFromXml(f.root());
    const ConfigMonsterItem* one = monsters.getConfigMonsterItem(1);
    EXPECT_EQ(one->hp, 1);
    EXPECT_EQ(one->speed, 1);
    EXPECT_EQ(one->aggression, 1);
    EXPECT_FLOAT_EQ(one->interval, 1.5f);
    EXPECT_FLOAT_EQ(one->atk_pos, 0.75f);
    EXPECT_FALSE(one->boss);
    EXPECT_TRUE(one->atk_tex3.empty());
    // boss is scanned as a float and compared with zero, so 0.5 is true and 0.0 is false. The
    // group flag in the next test is scanned as an integer and behaves differently for fractions.
    EXPECT_TRUE(monsters.getConfigMonsterItem(2)->boss);
    EXPECT_EQ(monsters.getConfigMonsterItem(2)->atk_tex3, "m_gob_atk (3).png");

    Fragment skills(
        "<monsterSkill><item id=\"3\" cool_time=\"1.5\" aggression=\"499.9\" callMonsterId=\"2\"/>"
        "</monsterSkill>");
    ConfigMonsterSkill monsterSkills;
    monsterSkills.loadFromXml(skills.root());
    EXPECT_EQ(monsterSkills.getConfigMonsterSkillItem(3)->cool_time, 1);
    // The fraction is cut off and not rounded: 499.9 gives 499, not 500.
    EXPECT_EQ(monsterSkills.getConfigMonsterSkillItem(3)->aggression, 499);
    EXPECT_EQ(monsterSkills.getConfigMonsterSkillItem(3)->callMonsterId, 2);
}

TEST(MonsterTable, GroupIsAnIntegerFlagAndStatusDurationsKeepTheirSign) {
    Fragment f("<spriteskill><item id=\"9\" group=\"2\" cool_time=\"1.5\"/><item id=\"1\" group=\"0\"/>"
               "<item id=\"6\" group=\"0.9\"/></spriteskill>");
    ConfigSpriteSkill skills;
    skills.loadFromXml(f.root());
    // Any nonzero integer sets the flag, so 2 counts as true just as 1 would.
    EXPECT_TRUE(skills.getConfigSpriteSkillItem(9)->group);
    EXPECT_EQ(skills.getConfigSpriteSkillItem(9)->cool_time, 1);
    EXPECT_FALSE(skills.getConfigSpriteSkillItem(1)->group);
    EXPECT_FALSE(skills.getConfigSpriteSkillItem(6)->group); // "0.9" reads as the integer 0

    Fragment s("<spriteskillstatus><item id=\"1\" type=\"4\" param1=\"-1\"/><item id=\"2\" type=\"2\"/>"
               "</spriteskillstatus>");
    ConfigSpriteSkillStatus statuses;
    statuses.loadFromXml(s.root());
    // The sign must survive loading: -1 is a value of its own, different from the 0 that an absent
    // param1 gives.
    EXPECT_EQ(statuses.getSpriteSkillStatusItem(1)->param1, -1);
    EXPECT_EQ(statuses.getSpriteSkillStatusItem(2)->param1, 0);
    EXPECT_EQ(statuses.getSpriteSkillStatusItem(3), nullptr);
}

// ---- star rule and copy chain

TEST(StarRule, TwoStarsNeedTheHigherWallAndTheShorterTimeAndThreeAlsoTheThirdTime) {
    // Copy 1: the two-star limits are the tighter ones; copy 2: the one-star limits are. three_star_hp is
    // set high in both and never consulted.
    Fragment f("<copy><item id=\"1\" one_star_sec=\"120\" two_star_sec=\"90\" three_star_sec=\"60\" "
               "one_star_hp=\"300\" two_star_hp=\"500\" three_star_hp=\"900\"/>"
               "<item id=\"2\" one_star_sec=\"70\" two_star_sec=\"100\" three_star_sec=\"50\" "
               "one_star_hp=\"800\" two_star_hp=\"400\" three_star_hp=\"990\"/></copy>");
    ConfigCopy copies;
    copies.loadFromXml(f.root());
    // nextafter gives the nearest float above the limit, here about 60.000004. It shows that the
    // times are compared exactly, with no tolerance and no rounding to whole seconds.
    const float justOver60 = std::nextafter(60.0f, 100.0f); // a few microseconds past the limit
    const float justOver70 = std::nextafter(70.0f, 100.0f);
    struct Case {
        int copy;
        unsigned hp;
        float seconds;
        int stars;
        bool wall, time, third; ///< the limits missed
    };
    // The effective limits take the stricter value of each pair. Copy 1 needs a wall of max(300,
    // 500) = 500 within min(120, 90) = 90 seconds, copy 2 a wall of max(800, 400) = 800 within
    // min(70, 100) = 70 seconds. The third star then needs 60 or 50 seconds. That third limit is
    // marked as missed only when the second star was won, so 121 seconds on copy 1 sets time but
    // not third.
    const Case cases[] = {
        {1, 500, 60.0f, 3, false, false, false},     // every limit met exactly
        {1, 500, justOver60, 2, false, false, true}, // just past the third-star time
        {1, 500, 90.0f, 2, false, false, true},      // two-star time exactly
        {1, 500, 90.01f, 1, false, true, false},     // past the two-star time, inside the one-star time
        {1, 499, 10.0f, 1, true, false, false},      // one point short of the two-star wall
        {1, 300, 10.0f, 1, true, false, false},      // the one-star wall alone is not enough
        {1, 1000, 121.0f, 1, false, true, false},    // an untouched wall past every time limit
        {1, 0, 0.0f, 1, true, false, false},         // a win is a win
        {2, 800, 50.0f, 3, false, false, false},     // the one-star wall is the higher one
        {2, 799, 50.0f, 1, true, false, false},      // the two-star wall alone is not enough
        {2, 800, 70.0f, 2, false, false, true},      // the one-star time is the shorter one
        {2, 800, justOver70, 1, false, true, false}, // inside the two-star time, past the one-star time
        {2, 400, justOver70, 1, true, true, false},  // both limits of the second star missed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "copy " << c.copy << ", " << c.hp << " hp, " << c.seconds << " s");
        // The rule is asked twice, once by copy id through the table and once with the goals taken
        // from the row, so the two ways cannot drift apart unnoticed.
        EXPECT_EQ(base::getWinStarNum(copies, c.hp, c.seconds, c.copy), c.stars);
        const base::StarGoals goals =
            base::starGoals(*copies.getConfigCopyItem(static_cast<unsigned>(c.copy)));
        EXPECT_EQ(base::starsWithin(goals, c.hp, c.seconds), c.stars);
        // The missed limits explain the star count: wall or twoStarTime leaves one star,
        // threeStarTime alone leaves two, and none of them means three.
        const base::MissedStars missed = base::missedStars(goals, c.hp, c.seconds);
        EXPECT_EQ(missed.wall, c.wall);
        EXPECT_EQ(missed.twoStarTime, c.time);
        EXPECT_EQ(missed.threeStarTime, c.third);
    }
    // Zero stars stands for a copy that is not in the table. A won copy that is known gets at
    // least one, even with 0 hp left.
    EXPECT_EQ(base::getWinStarNum(copies, 500, 10.0f, 3), 0); // unknown copy
}

TEST(CopyChain, NextCopyFollowsPrevIdAndTheLowestIdWinsAFork) {
    Fragment f(
        "<copy><item id=\"1\" map_id=\"1\"/><item id=\"7\" prev_id=\"1\"/><item id=\"4\" prev_id=\"1\"/>"
        "<item id=\"2\" prev_id=\"4\"/></copy>");
    ConfigCopy copies;
    copies.loadFromXml(f.root());
    // Copies 7 and 4 both name copy 1 as the one before them, and the lower id 4 is taken. The
    // chain then goes on to 2, so ids need not rise along it, and copy 7 is not reached.
    EXPECT_EQ(copies.getNextCopyId(1), 4);
    EXPECT_EQ(copies.getNextCopyId(4), 2);
    EXPECT_TRUE(copies.isExistNextCopy(4));
    EXPECT_FALSE(copies.isExistNextCopy(2)); // the end of the chain
    EXPECT_FALSE(copies.isExistNextCopy(7));
    EXPECT_EQ(copies.getMapId(1), 1);
    // An unknown copy gives map 0 and no failure, so a caller must treat 0 as "no map".
    EXPECT_EQ(copies.getMapId(42), 0);
}

// ---- level rules

TEST(LevelRules, CopySkillsMustFollowTheBarOrderFifteenSixOneNine) {
    // Copy 1 skips 6; copy 3 lists 6 before 15 by row id although the document lists 15 first; copy 2 is
    // right with a beginning of the order.
    const std::string doc =
        "<basedata><copyskill>"
        "<item id=\"11\" copy_id=\"1\" skill_id=\"15\"/><item id=\"12\" copy_id=\"1\" skill_id=\"1\"/>"
        "<item id=\"21\" copy_id=\"2\" skill_id=\"15\"/><item id=\"22\" copy_id=\"2\" skill_id=\"6\"/>"
        "<item id=\"32\" copy_id=\"3\" skill_id=\"15\"/><item id=\"31\" copy_id=\"3\" skill_id=\"6\"/>"
        "</copyskill></basedata>";
    engine::setLogEcho(false);
    // The two nulls leave out the optional inputs, the picture frame names and the list for notes.
    const std::vector<LevelProblem> problems = checkLevelData(doc, nullptr, nullptr);
    engine::setLogEcho(true);
    std::vector<std::string> found;
    for (const LevelProblem& p : problems) {
        // The document holds nothing but copy skills, so problems under other rules may turn up as
        // well. They are passed over here.
        if (p.rule == "skill_order") {
            // Only the part before " where" is compared, which keeps the test independent of the
            // rest of the wording. If that word is absent, find gives npos and the whole message
            // is kept.
            found.push_back(p.message.substr(0, p.message.find(" where")));
        }
    }
    // Copy 1 has skill 1 where 6 is due. Copy 3 is read by row id, so row 31 with skill 6 comes
    // first, where 15 is due. Its second place is off too, but one line per copy is reported, for
    // the first wrong place.
    EXPECT_EQ(found, (std::vector<std::string>{"copy 1: skill 1 in place 2", "copy 3: skill 6 in place 1"}));
}

// ---- the shipped documents

TEST(ShippedData, PassesEveryLevelRule) {
    const std::string text = readSourceFile("assets/basedata.xml");
    // A missing file reads as empty text, so this stops the test with a clear cause before the
    // checker is run on nothing.
    ASSERT_FALSE(text.empty());
    const std::set<std::string> frames = parseManifestFrames(readSourceFile("assets/manifest"));
    std::vector<std::string> notes;
    engine::setLogEcho(false);
    const std::vector<LevelProblem> problems = checkLevelData(text, &frames, &notes);
    engine::setLogEcho(true);
    for (const LevelProblem& p : problems) {
        // ADD_FAILURE does not end the test, so one run lists every problem found in the shipped
        // data with its line and rule.
        ADD_FAILURE() << "line " << p.line << " [" << p.rule << "] " << p.message;
    }
}

TEST_F(DataPoolFrame, ShippedDataChainsCopiesOneToTwentyTwoAndGrowsHarder) {
    pool.loadFromXml(readSourceFile("assets/basedata.xml").c_str());
    std::vector<int> chain;
    // Asking for the copy after 0 finds the start of the chain, because a copy without a prev_id
    // has 0 there. The same 0 as an answer marks the end. The limit of 40 stops the loop if the
    // prev_id values ever form a ring, and the comparison below then fails.
    for (int id = pool.m_configCopy.getNextCopyId(0); id != 0 && chain.size() < 40;
         id = pool.m_configCopy.getNextCopyId(id)) {
        chain.push_back(id);
    }
    std::vector<int> expected;
    for (int id = 1; id <= 22; ++id) {
        expected.push_back(id);
    }
    EXPECT_EQ(chain, expected);
    const ConfigCopyItem* endless = pool.m_configCopy.getConfigCopyItem(kInfiniteCopyId);
    ASSERT_NE(endless, nullptr);
    EXPECT_NE(endless->infinite, 0);
    // The wall and the number of monsters grow from the first copy to the last.
    const ConfigCopyItem* first = pool.m_configCopy.getConfigCopyItem(1);
    const ConfigCopyItem* last = pool.m_configCopy.getConfigCopyItem(22);
    EXPECT_LT(first->hp, last->hp);
    // Counts the monster rows of a copy by way of its waves: the copy id selects the waves, and
    // each wave id selects its monsters. A copy without waves counts as 0.
    auto monstersOf = [this](int copyId) {
        size_t n = 0;
        for (const ConfigCopyWaveItem* wave : pool.m_configCopyWave.getConfigCopyWaveItemList(copyId)) {
            n += pool.m_configWaveMonster.getWaveMonsterItemList(wave->id).size();
        }
        return n;
    };
    EXPECT_LT(monstersOf(1), monstersOf(22));
    // Every monster the endless generator names exists.
    for (int id : {2, 10, 11, 12, 19, 18, 21, 22, 23}) {
        EXPECT_NE(pool.m_configMonster.getConfigMonsterItem(id), nullptr) << "monster " << id;
    }
    // Early copies offer fewer hero skills: the count never drops along the chain and starts above 0.
    size_t skillsBefore = 1;
    for (int id : chain) {
        const size_t skills = pool.m_configCopySkill.getConfigCopySkillItemList(id).size();
        EXPECT_GE(skills, skillsBefore) << "copy " << id;
        skillsBefore = skills;
    }
    // The map list is not a table but is built from them during loadFromXml, so it can be checked
    // without any further call.
    EXPECT_EQ(pool.m_mapDataManager.getMapDataList().size(), 3u);
    pool.loadFromTextData(readSourceFile("assets/basetext.xml").c_str());
    EXPECT_FALSE(pool.m_configText.m_items.empty());
}

// ---- broken documents

// A document the parser reports as broken is as unreadable as one without elements: the error box, and no
// table from it, even from the part before the damage.
TEST_F(DataPoolFrame, ABrokenDocumentShowsTheErrorBoxAndFillsNoTable) {
    struct Case {
        const char* why;
        std::string text;
    };
    // The constant and the copy here are complete and stand before the damage in each case. A
    // loader that filled tables while reading would keep them, and that is what the checks below
    // look for.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<basedata>\n"
                             "  <const><item id=\"GEM_NORMAL_ATK_NUM\" value=\"3\"/></const>\n"
                             "  <copy><item id=\"1\" hp=\"900\"/></copy>\n";
    // In the second case both tables are whole and only the closing basedata tag is missing. In
    // the last one, E7 opens a three-byte UTF-8 character whose other two bytes are not there.
    const std::vector<Case> cases = {
        {"cut off inside a row", head + "  <prop><item id=\"1\" price=\"1"},
        {"cut off after a table", head},
        {"an end tag that does not match", head + "  <prop></shop>\n</basedata>\n"},
        {"cut off inside a character", head + "  <prop><item id=\"1\" name=\"\xE7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new store and a new recorder for each case keep rows and boxes of an earlier case from
        // being counted here.
        DataPool fresh;
        Recorder rec;
        fresh.loadFromXml(c.text.c_str());
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0], "error|静态表读取发生错误");
        EXPECT_TRUE(tablesEmpty(fresh));
        // -1 is the answer for an unknown key, so the constant from the sound part of the document
        // was not kept either.
        EXPECT_EQ(fresh.m_configConst.getConst("GEM_NORMAL_ATK_NUM"), -1);
        EXPECT_TRUE(rec.logged("basedata.xml does not parse")) << "the parser's reason is logged";
    }
    Recorder rec;
    // The first Item is complete and the second is cut off. The text loader follows the same rule
    // and drops both.
    pool.loadFromTextData("<?xml version=\"1.0\"?><Language><Item id=\"1\" dsp=\"Gemwall\"/><Item id=\"2\"");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0], "error|字符配置表读取发生错误");
    EXPECT_TRUE(pool.m_configText.m_items.empty());
}

// Tens of thousands of nested elements would overflow the parser's stack: the game and the level checker
// refuse such a document before parsing, with one line.
TEST_F(DataPoolFrame, ADocumentNestedTooDeepIsRefusedBeforeParsing) {
    std::string deep = "<?xml version=\"1.0\"?>\n<basedata>\n<const>";
    for (int i = 0; i < 40000; ++i) {
        deep += "<x>";
    }
    {
        // The recorder gets a block of its own because its destructor turns the echo back on.
        // Without the block it would end after the setLogEcho calls below and its log listener
        // would still be active during the level check.
        Recorder rec;
        pool.loadFromXml(deep.c_str());
        EXPECT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(rec.logged("basedata.xml is refused: its elements nest deeper than 256 levels (line 3)"));
        EXPECT_TRUE(tablesEmpty(pool));
        pool.loadFromTextData(deep.c_str());
        EXPECT_TRUE(rec.logged("basetext.xml is refused: its elements nest deeper than 256 levels"));
    }
    engine::setLogEcho(false);
    const std::vector<LevelProblem> problems = checkLevelData(deep, nullptr, nullptr);
    engine::setLogEcho(true);
    // Exactly one problem is expected: the refused text is not parsed, so no level rule has
    // anything to report on.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].message,
              "the document is refused: its elements nest deeper than 256 levels (line 3); not parsed");
}

// The document reaches the parser as the caller's text, ending right before an unreadable page: the parser
// must not step past its end over the cut-off character.
TEST_F(DataPoolFrame, ADocumentCutInsideACharacterIsNotReadPastItsEnd) {
    // E7 announces two more bytes, but the text ends right after it. A parser that trusts the
    // announced length would jump three bytes ahead, over the terminator.
    const std::string text =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><basedata><const>abcdefghijklmnop") + '\xE7';
    // The terminator is added by hand so that it is the last readable byte before the guarded
    // page. Stepping past it then crashes the test at once, where an ordinary string would let the
    // overrun go unnoticed.
    test_support::GuardedText guarded(text + '\0');
    // Checked first because the loader accepts null without a box, and the test would otherwise
    // fail on the box count with a misleading reason.
    ASSERT_NE(guarded.data(), nullptr);
    Recorder rec;
    pool.loadFromXml(guarded.data());
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0], "error|静态表读取发生错误");
    EXPECT_TRUE(tablesEmpty(pool));
}
