// Property lists: reading values and their conversions, the errors (one log line each), writing, brace
// strings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/io/XmlText.h"
#include "support/fresh_engine.h"
#include "support/guarded_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::PlistValue;
using engine_test::LogCapture;
using engine_test::TempDir;

namespace {

// Plist text goes through parsePlist or loadPlist, and the tests compare the values read, the
// nulls returned and the log lines captured on the way. Two checks that come before XML parsing,
// well-formed UTF-8 and nesting depth, are also tested directly through the XmlText functions.
// Trees built by hand are written, parsed and written again to show that nothing is lost. The
// sheet below is used both in memory and as file content in a temporary folder, so a changed value
// such as maxParticles -150 must also change in the tests that expect it.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>zeta.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,40}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{32,44}</string>
        </dict>
        <key>alpha.png</key>
        <dict>
            <key>frame</key><string>{{40,4},{10,10}}</string>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>textureFileName</key><string>jm theme &amp; co.png</string>
        <key>size</key><string>{256,128}</string>
        <key>format</key><integer> 2 </integer>
    </dict>
    <key>maxParticles</key><integer>-150</integer>
    <key>angle</key><real>90.5</real>
    <key>list</key><array><integer>1</integer><string>two</string><array/></array>
    <key>empty</key><string></string>
</dict>
</plist>
)";

// The sheet holds zeta.png before alpha.png on purpose: a dictionary kept in sorted order would
// give the keys the other way round and fail here.
TEST(Plist, ReadsNestedValuesKeepingDictionaryOrder) {
    auto root = engine::parsePlist(kSheet, "sheet.plist");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->isDict());
    const PlistValue* frames = root->get("frames");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ(frames->keyAt(0), "zeta.png"); // document order, not sorted
    EXPECT_EQ(frames->keyAt(1), "alpha.png");
    EXPECT_EQ(frames->keys(), (std::vector<std::string>{"zeta.png", "alpha.png"}));

    const PlistValue* zeta = frames->at(0);
    EXPECT_EQ(zeta->getString("frame"), "{{2,4},{30,40}}");
    EXPECT_TRUE(zeta->getBool("rotated"));
    // The fallback is true, so getting false shows that the stored <false/> was read and not the
    // fallback.
    EXPECT_FALSE(frames->get("alpha.png")->getBool("rotated", true));
    EXPECT_EQ(frames->get("alpha.png")->get("offset"), nullptr);
    EXPECT_EQ(root->get("metadata")->getString("textureFileName"), "jm theme & co.png");
    // The sheet has " 2 " with blanks around the digit. Blanks are accepted in an integer element,
    // while other trailing text such as 12x makes the whole document fail in the bad document
    // test.
    EXPECT_EQ(root->get("metadata")->getInt("format"), 2);
    EXPECT_EQ(root->getInt("maxParticles"), -150);
    EXPECT_FLOAT_EQ(root->getFloat("angle"), 90.5f);
    EXPECT_EQ(root->getInt("missing", 7), 7);
    // The key exists with empty text, so the fallback "x" must not be used. A fallback stands in
    // for an absent key, as with "missing" above.
    EXPECT_EQ(root->getString("empty", "x"), "");

    const PlistValue* list = root->get("list");
    ASSERT_TRUE(list->isArray());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(0)->asInt(), 1);
    EXPECT_EQ(list->at(1)->asString(), "two");
    EXPECT_EQ(list->at(2)->size(), 0u);
    // Index 3 equals the size, one past the last element, and must give null instead of reading
    // outside the array.
    EXPECT_EQ(list->at(3), nullptr);
    EXPECT_EQ(list->get("x"), nullptr) << "an array has no keys";
}

TEST(Plist, ConvertsBetweenKinds) {
    struct Case {
        PlistValue value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // Each row gives one value and what the four accessors must return. Reals lose their fraction
    // towards zero, so -3.7 becomes -3 and not -4. Strings are read as numbers where they start
    // with one, after leading blanks, and " 3.7" still comes back with its blank. "YES" is true
    // although its number is 0, while "abc" is 0 and false. An array converts to zero, false and
    // no text instead of failing.
    const std::vector<Case> cases = {
        {PlistValue::makeInteger(42), 42, 42.0, true, "42"},
        {PlistValue::makeInteger(0), 0, 0.0, false, "0"},
        {PlistValue::makeInteger(5000000000LL), 2147483647, 5e9, true, "5000000000"}, // clamped to int
        {PlistValue::makeReal(3.7), 3, 3.7, true, "3.7"},
        {PlistValue::makeReal(-3.7), -3, -3.7, true, "-3.7"},
        {PlistValue::makeString("12"), 12, 12.0, true, "12"},
        {PlistValue::makeString(" 3.7"), 3, 3.7, true, " 3.7"},
        {PlistValue::makeString("abc"), 0, 0.0, false, "abc"},
        {PlistValue::makeString("YES"), 0, 0.0, true, "YES"},
        {PlistValue::makeString("0"), 0, 0.0, false, "0"},
        {PlistValue::makeBool(true), 1, 1.0, true, "true"},
        {PlistValue::makeBool(false), 0, 0.0, false, "false"},
        {PlistValue::makeArray(), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Plist, ReportsEachBadDocumentWithNullAndExactlyOneLineNamingIt) {
    struct Case {
        const char* why;
        std::string xml;
    };
    // The rows mix broken XML with well-formed XML of the wrong shape. The root must be a dict, or
    // a plist holding one, so an array fails in either place. Numbers must be complete: 12x is not
    // cut to 12, and an empty real does not become 0.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"broken XML", "<plist><dict><key>a</key><string>x</dict></plist>"},
        {"text without tags", "just words"},
        {"root is neither plist nor dict", "<array><string>x</string></array>"},
        {"plist holding an array", "<plist><array/></plist>"},
        {"empty plist", "<plist/>"},
        {"key without a value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without a key", "<plist><dict><string>x</string></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>"},
        {"bad real", "<plist><dict><key>a</key><real></real></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><number>1</number></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new capture for each document keeps the count of one from including lines of earlier
        // cases.
        LogCapture log;
        EXPECT_EQ(engine::parsePlist(c.xml, "bad-one.plist"), nullptr);
        // This is an ASSERT because the next line reads lines[0], which must exist.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("bad-one.plist"), std::string::npos) << log.lines[0];
    }
}

// The document that made the parser read past the end of its buffer: 32 bytes ending in the lead byte of a
// three-byte character.
const std::string kCutCharacter = std::string("<plist><string>abcdefghijklmnop") + '\xE7';

TEST(Plist, TextCutInsideACharacterOrNotUtf8IsRefusedWithOneClearLine) {
    // Guards the length that the buffer overrun depends on: 7 bytes of <plist>, 8 of <string>, 16
    // letters and the lead byte make 32. Editing the text must keep that sum.
    ASSERT_EQ(kCutCharacter.size(), 32u);
    struct Case {
        const char* why;
        std::string xml;
    };
    // The first three texts are also unclosed XML. Since the expected message is the one about
    // UTF-8, the encoding must be checked before the XML structure is judged.
    const std::vector<Case> cases = {
        {"cut after a lead byte", kCutCharacter},
        {"cut after two of three bytes", "<plist><dict><key>k</key><string>\xE6\x97"},
        {"cut after three of four bytes", "<plist><dict><key>k</key><string>\xF0\x9F\x98"},
        {"a stray continuation byte", "<plist><dict><key>\x80</key><string>x</string></dict></plist>"},
        {"an overlong form", "<plist><dict><key>\xC0\xAF</key><string>x</string></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Without a terminator, right before an unreadable page: a read past the end faults.
        test_support::GuardedText guarded(c.xml);
        ASSERT_NE(guarded.data(), nullptr);
        LogCapture log;
        // Both overloads are run, pointer with length on the guarded copy and std::string on the
        // plain one. Each logs one line, hence the two expected below.
        EXPECT_EQ(engine::parsePlist(guarded.data(), guarded.size(), "cut.plist"), nullptr);
        EXPECT_EQ(engine::parsePlist(c.xml, "cut.plist"), nullptr);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[0].find("\"cut.plist\": not UTF-8 text"), std::string::npos) << log.lines[0];
    }
    // The counterpart to the refusals: characters of two, three and four bytes must pass
    // unchanged, in a key as well as in a value.
    auto good =
        engine::parsePlist("<plist><dict><key>\xC3\xBCn\xC3\xAF</key><string>\xE6\x97\xA5\xF0\x9F\x98\x80"
                           "</string></dict></plist>",
                           "good.plist");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getString("\xC3\xBCn\xC3\xAF"), "\xE6\x97\xA5\xF0\x9F\x98\x80");
}

TEST(XmlText, FindsTheFirstByteThatIsNotWellFormedUtf8) {
    struct Case {
        std::string text;
        size_t expected;
    };
    const size_t none = std::string::npos;
    // The expected number is the offset where the bad sequence starts, not the byte at which
    // decoding stops: in "ab\xE6\x41\x41" the lead byte at 2 lacks its continuation at 3, and the
    // answer is 2. The letters after it are written \x41 because a plain A would be taken into the
    // hex escape. Overlong means that a shorter form exists: C1 BF would decode to 7F, which fits
    // one byte. F4 90 80 80 would be U+110000, one past the last code point.
    const std::vector<Case> cases = {
        {"plain", none},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", none}, // two, three and four bytes
        {"\xEF\xBB\xBF<a/>", none},                     // a byte order mark
        {"ab\xE6\x97", 2},                              // cut off
        {"ab\xE6\x41\x41", 2},                          // continuation missing
        {"\x80", 0},                                    // stray continuation
        {"a\xC1\xBF", 1},                               // overlong two bytes
        {"\xE0\x80\xAF", 0},                            // overlong three bytes
        {"\xED\xA0\x80", 0},                            // surrogate
        {"\xF4\x90\x80\x80", 0},                        // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},                        // never used
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::findInvalidUtf8(c.text.data(), c.text.size()), c.expected) << c.text;
    }
}

// The pad is what keeps the parser inside its buffer: straight from an unpadded buffer it reads past the end
// (the guard page makes that a fault), through parseXmlText it stops with an error.
TEST(XmlText, ThePaddedCopyKeepsTheParserInsideTheText) {
    // Leaves one, two or three bytes of a character that needs at least one more, so the parser
    // meets the end of the text in the middle of a character.
    for (const char* cut : {"\xE7", "\xE6\x97", "\xF0\x9F\x98"}) {
        const std::string text = "<plist><string>abcdefghijklmnop" + std::string(cut);
        test_support::GuardedText guarded(text);
        ASSERT_NE(guarded.data(), nullptr);
        TiXmlDocument doc;
        // The guarded text has no terminator and ends at the unreadable page, so reaching the next
        // line already shows that nothing past its end was read.
        engine::parseXmlText(doc, guarded.data(), guarded.size(), TIXML_ENCODING_UTF8);
        EXPECT_TRUE(doc.Error());
    }
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The block runs in a child process, so the fault does not end the test run. This text does
    // have a terminator and still overruns: 0xE7 announces three bytes, but only itself and the
    // terminator are left before the guard page. With the threadsafe style the child runs this
    // test again from its start, the loop above included.
    EXPECT_DEATH(
        {
            test_support::GuardedText unpadded(kCutCharacter + '\0');
            TiXmlDocument doc;
            doc.Parse(unpadded.data(), nullptr, TIXML_ENCODING_UTF8);
        },
        "");
}

// Elements n deep: <a><a>...</a></a>.
std::string nested(int n, const char* name = "a") {
    // Built with loops and not by recursion, so that 40,000 levels use no call stack here.
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += std::string("<") + name + ">";
    }
    for (int i = 0; i < n; ++i) {
        text += std::string("</") + name + ">";
    }
    return text;
}

TEST(XmlText, NestingPastTheLimitIsFoundWhatEverSitsBetweenTheTags) {
    const int limit = engine::kXmlDepthLimit;
    const struct {
        const char* what;
        std::string text;
        int line; // where the limit is passed, 0 never
    } cases[] = {
        {"exactly the limit", nested(limit), 0},
        {"one level more", nested(limit + 1), 1},
        {"siblings are not nesting",
         [] {
             std::string t = "<r>";
             for (int i = 0; i < 1000; ++i) {
                 t += "<a/><b x='1'></b>";
             }
             return t + "</r>";
         }(),
         0},
        {"the line of the level that passes", "<r>\n\n" + nested(limit), 3},
        {"markup inside comments, CDATA, attributes and declarations counts for nothing",
         "<?xml version='1.0'?><!DOCTYPE plist><r a='<b>' c=\"/>\"><!-- " + nested(limit + 5) +
             " --><![CDATA[" + nested(limit + 5) + "]]></r>",
         0},
        {"40,000 levels", nested(40000), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::lineWhereXmlNestsPast(c.text.data(), c.text.size(), limit), c.line) << c.what;
    }
}

TEST(Plist, ADocumentNestedTooDeepIsRefusedWithOneLineBeforeParsing) {
    // Apart from its depth the document has nothing wrong with its tags: they are all closed in
    // order, so the refusal must come from the nesting.
    const std::string deep = "<plist><dict><key>a</key>" + nested(40000, "array") + "</dict></plist>";
    LogCapture log;
    EXPECT_EQ(engine::parsePlist(deep, "deep.plist"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("deep.plist"), std::string::npos) << log.lines[0];
    // The number is spelled out in the message, so a change of kXmlDepthLimit needs this text
    // changed too.
    EXPECT_NE(log.lines[0].find("nest deeper than 256 levels"), std::string::npos) << log.lines[0];
}

TEST(Plist, AcceptsABareDictionaryRoot) {
    auto root = engine::parsePlist("<dict><key>k</key><integer>3</integer></dict>", "bare");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getInt("k"), 3);
}

// Gives each test its own folder: fire.plist in a subfolder of the asset root that is only a
// search path, a broken file in the root, and a readable one outside it. FileUtils is pointed
// there after the base class has set up, and the base class is torn down before the folder is
// released.
class PlistFileTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        m_tmp = std::make_unique<TempDir>("plist");
        ASSERT_TRUE(m_tmp->ok());
        base = m_tmp->path();
        // Must come before the writes, since an ofstream does not create missing folders and would
        // fail without a word.
        fs::create_directories(base / "root" / "iphone");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(base / "root" / "iphone" / "fire.plist") << kSheet;
        std::ofstream(base / "root" / "broken.plist") << "<plist><dict>";
        // Holds the good sheet, so a null for ../outside.plist must come from its place outside
        // the root and not from its content.
        std::ofstream(base / "outside.plist") << kSheet;
        engine::FileUtils::getInstance().setAssetRoots({(base / "root").string()});
        engine::FileUtils::getInstance().setSearchPaths({"iphone"});
    }
    void TearDown() override {
        FreshEngineTest::TearDown();
        m_tmp.reset();
    }
    std::unique_ptr<TempDir> m_tmp; // owns the temporary folder
    fs::path base;                  // temporary folder with the asset root "root"
};

// The name has no folder, so it is found only because "iphone" is set as a search path under the
// root.
TEST_F(PlistFileTest, LoadsThroughTheSearchPaths) {
    auto root = engine::loadPlist("fire.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getInt("maxParticles"), -150);
}

TEST_F(PlistFileTest, ALoadGivesItsOwnTreeOfTheFilesCurrentText) {
    // Loading the same file again is served without a second parse; what a caller changes in its tree and
    // what is written to the file since must both show.
    auto first = engine::loadPlist("fire.plist");
    ASSERT_NE(first, nullptr);
    // Changes only the first tree. If loads shared one tree, the second would show 1 instead of
    // -150.
    first->set("maxParticles", PlistValue::makeInteger(1));
    auto again = engine::loadPlist("fire.plist");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getInt("maxParticles"), -150);
    std::ofstream(base / "root" / "iphone" / "fire.plist")
        << "<plist><dict><key>maxParticles</key><integer>9</integer></dict></plist>";
    // No call tells the loader about the rewrite; it has to notice the new text itself, or -150
    // would come back.
    auto edited = engine::loadPlist("fire.plist");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->getInt("maxParticles"), 9);
}

TEST_F(PlistFileTest, MissingRefusedOrBrokenFilesGiveNullAndOneLineNamingThem) {
    struct Case {
        std::string name;
        size_t linesOnTheSecondCall; // a missing or refused name is logged once; a broken file every time
    };
    // For nothing.plist the two calls log 1 and then 0 lines, for broken.plist 1 and 1.
    const std::vector<Case> cases = {{"nothing.plist", 0}, {"../outside.plist", 0}, {"broken.plist", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t call = 0; call < 2; ++call) {
            // A capture for each call, so the second count does not include the line of the first.
            LogCapture log;
            EXPECT_EQ(engine::loadPlist(c.name), nullptr);
            ASSERT_EQ(log.lines.size(), call == 0 ? 1u : c.linesOnTheSecondCall);
            // The second call may rightly log nothing, and then there is no line to look at.
            if (!log.lines.empty()) {
                EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
            }
        }
    }
}

TEST(Plist, WritesADocumentThatReadsBackTheSame) {
    PlistValue root;
    // Holds characters that mean something in XML, so the writer must escape them for the text to
    // read back.
    root.set("name", PlistValue::makeString("a <b> & \"c\""));
    root.set("count", PlistValue::makeInteger(-7));
    root.set("ratio", PlistValue::makeReal(0.1));
    root.set("on", PlistValue::makeBool(true));
    // The reference is to the array stored inside root, so what is appended through it ends up in
    // the document. It is not used again after the next set on root.
    PlistValue& list = root.set("list", PlistValue::makeArray());
    list.append(PlistValue::makeBool(false));
    list.append(PlistValue::makeDict());
    root.set("count", PlistValue::makeInteger(9)); // replaces in place

    const std::string xml = engine::writePlist(root);
    auto back = engine::parsePlist(xml, "written");
    ASSERT_NE(back, nullptr);
    // "count" stays second although it was set again last: replacing a value keeps the place of
    // its key.
    EXPECT_EQ(back->keys(), (std::vector<std::string>{"name", "count", "ratio", "on", "list"}));
    EXPECT_EQ(back->getString("name"), "a <b> & \"c\"");
    EXPECT_EQ(back->getInt("count"), 9);
    // Compared exactly on purpose. 0.1 has no exact binary form, so a writer using too few digits
    // could read back as a neighbouring double.
    EXPECT_EQ(back->get("ratio")->asDouble(), 0.1) << "reals are written exactly";
    EXPECT_TRUE(back->getBool("on"));
    ASSERT_EQ(back->get("list")->size(), 2u);
    EXPECT_TRUE(back->get("list")->at(1)->isDict());
    // Comparing the whole text also covers what is not checked one by one above, such as the false
    // inside the list.
    EXPECT_EQ(engine::writePlist(*back), xml);
}

TEST(PlistStrings, ParsesBraceStringsAndRejectsMalformedOnes) {
    engine::Vec2 point;
    EXPECT_TRUE(engine::parsePointString("{1.5,-2}", point));
    EXPECT_EQ(point, engine::Vec2(1.5f, -2));
    engine::Size size;
    // Blanks around the braces, the numbers and the comma are accepted.
    EXPECT_TRUE(engine::parseSizeString(" { 32 , 44 } ", size));
    EXPECT_EQ(size, engine::Size(32, 44));
    engine::Rect rect;
    EXPECT_TRUE(engine::parseRectString("{{2,4},{30,40}}", rect));
    EXPECT_EQ(rect, engine::Rect(2, 4, 30, 40));
    engine::Color4F color;
    EXPECT_TRUE(engine::parseColorString("{1,0.5,0,0.25}", color));
    EXPECT_FLOAT_EQ(color.g, 0.5f);
    EXPECT_FLOAT_EQ(color.a, 0.25f);

    // 9 appears in none of the bad strings, so a point half filled before the error was found
    // would show up as a difference.
    const engine::Vec2 untouched(9, 9);
    // Covers missing and extra braces, too few and too many numbers, trailing text and an empty
    // place. "inf" is listed because the C number functions accept it as a number, but a
    // coordinate must be finite.
    for (const char* bad :
         {"", "{1,2", "1,2", "{1,2,3}", "{a,b}", "{1,2}x", "{{1,2}}", "{1,,2}", "{1,inf}"}) {
        SCOPED_TRACE(bad);
        engine::Vec2 p = untouched;
        EXPECT_FALSE(engine::parsePointString(bad, p));
        EXPECT_EQ(p, untouched);
    }
    // A rectangle needs both inner pairs and the comma between them: four numbers in one pair of
    // braces are refused, and so is {{1,2}{3,4}}.
    for (const char* bad : {"{1,2,3,4}", "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(engine::parseRectString(bad, rect));
    }
    // Alpha has to be given; three numbers are not completed with a default.
    EXPECT_FALSE(engine::parseColorString("{1,1,1}", color));
}

} // namespace
