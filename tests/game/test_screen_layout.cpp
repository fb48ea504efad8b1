// Covers the layout of every screen and popup as the player sees it once it has settled: no two things the
// player reads (labels, buttons, pictures with a caption) overlap, none leaves its popup's frame or the
// 960 x 640 design area, none is cut off by a scrolling view, and no label's text is wider than its box or
// the picture it is drawn on. Each screen is reached through the headless runner and read with its `nodes`
// command. Run only these: game_tests --gtest_filter='*ScreenLayout*'
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace {

using nlohmann::json;

constexpr float kWidth = 960;
constexpr float kHeight = 640;
constexpr float kSlack = 1;             ///< points a box may pass an edge by (scaled art rounds)
constexpr float kLeastTextScale = 0.9f; ///< a font drawn smaller than this share of its size reads too small
constexpr float kEdge = 0.5f; ///< points a backdrop may fall short of the screen's edge by (under a pixel)

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float top() const { return y + h; }
    float area() const { return w * h; }
    bool inside(const Box& outer) const {
        return x >= outer.x - kSlack && y >= outer.y - kSlack && right() <= outer.right() + kSlack &&
               top() <= outer.top() + kSlack;
    }
    bool overlaps(const Box& o) const {
        return std::min(right(), o.right()) - std::max(x, o.x) > kSlack &&
               std::min(top(), o.top()) - std::max(y, o.y) > kSlack;
    }
};

Box boxOf(const json& value) {
    return Box{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

std::string show(const Box& b) {
    std::ostringstream out;
    out << "[" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "]";
    return out.str();
}

// The caption the generator paints into each picture that has one, by picture name.
const std::map<std::string, std::string>& pictureCaptions() {
    static const std::map<std::string, std::string> captions = [] {
        std::map<std::string, std::string> out;
        std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/manifest");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::vector<std::string> fields;
            std::istringstream split(line);
            std::string field;
            while (std::getline(split, field, '|')) {
                fields.push_back(field);
            }
            const size_t open = fields.size() >= 4 ? fields[3].find('"') : std::string::npos;
            if (open != std::string::npos) {
                const size_t start = fields[1].find_first_not_of(' ');
                const size_t end = fields[1].find_last_not_of(' ');
                out[fields[1].substr(start, end - start + 1)] =
                    fields[3].substr(open + 1, fields[3].rfind('"') - open - 1);
            }
        }
        return out;
    }();
    return captions;
}

struct Node {
    std::string kind;
    std::string name; ///< frame or text
    Box box;
    json popup;
    json raw;
    std::string describe() const { return kind + " '" + name + "' " + show(box); }
};

std::vector<Node> readNodes(const json& list) {
    std::vector<Node> nodes;
    for (const json& n : list.at("nodes")) {
        Node node;
        node.kind = n.at("kind").get<std::string>();
        node.name = n.contains("text") ? n["text"].get<std::string>() : n.value("frame", std::string());
        node.box = boxOf(n.at("box"));
        node.popup = n.at("popup");
        node.raw = n;
        nodes.push_back(node);
    }
    return nodes;
}

bool coversScreen(const Node& n) {
    return n.box.w >= kWidth - kSlack && n.box.h >= kHeight - kSlack;
}

bool hasCaption(const Node& n) {
    return n.kind == "label" || pictureCaptions().count(n.name) != 0;
}

// A label drawn wholly on a picture without text of its own (a number on its button, a price on its plate).
bool onPlain(const Node& label, const Node& picture) {
    return label.kind == "label" && !hasCaption(picture) && label.box.inside(picture.box);
}

// Every fault of one settled screen, one line each, naming the screen, the nodes and their boxes.
std::vector<std::string> layoutFaults(const std::string& screen, const std::vector<Node>& all) {
    // What is on top: the topmost popup's nodes, or the screen's own when no popup is open.
    json top;
    for (const Node& n : all) {
        if (!n.popup.is_null()) {
            top = n.popup;
        }
    }
    std::vector<const Node*> shown;
    for (const Node& n : all) {
        if (n.popup == top) {
            shown.push_back(&n);
        }
    }
    // The popup's frame: its largest picture short of a backdrop over the whole screen.
    const Node* frame = nullptr;
    if (!top.is_null()) {
        for (const Node* n : shown) {
            if (n->kind == "sprite" && !coversScreen(*n) &&
                (frame == nullptr || n->box.area() > frame->box.area())) {
                frame = n;
            }
        }
    }
    // What the player reads; backgrounds and frames, whatever they carry, hold the rest.
    std::vector<const Node*> read;
    for (const Node* n : shown) {
        const bool background = n == frame || n->box.area() >= kWidth * kHeight / 4;
        const bool carriesText = n->kind == "button" || hasCaption(*n);
        if (carriesText && !background && !coversScreen(*n)) {
            read.push_back(n);
        }
    }
    std::vector<std::string> faults;
    const Box design{0, 0, kWidth, kHeight};
    // A backdrop (a dimmer, a background: a picture about the screen's size) reaches every edge: a line left
    // bare at one edge shows the screen under it undimmed.
    for (const Node* n : shown) {
        const bool backdrop = n->box.w >= kWidth - 4 && n->box.h >= kHeight - 4;
        if (backdrop && (n->box.x > kEdge || n->box.y > kEdge || n->box.right() < kWidth - kEdge ||
                         n->box.top() < kHeight - kEdge)) {
            faults.push_back(screen + ": backdrop " + n->describe() + " leaves an edge of the screen bare");
        }
    }
    for (size_t i = 0; i < read.size(); ++i) {
        const Node& a = *read[i];
        if (!a.box.inside(design)) {
            faults.push_back(screen + ": " + a.describe() + " leaves the design area");
        }
        if (frame != nullptr && !a.box.inside(frame->box)) {
            faults.push_back(screen + ": " + a.describe() + " leaves its popup's frame " + frame->describe());
        }
        if (a.raw.value("clipped", false)) {
            faults.push_back(screen + ": " + a.describe() + " is cut off by its scrolling view");
        }
        if (a.kind == "label") {
            // Text of a font shrunk to squeeze into its place reads smaller than its neighbours.
            if (a.raw.contains("fontSize") && a.raw.contains("scale") &&
                std::min(a.raw["scale"][0].get<float>(), a.raw["scale"][1].get<float>()) < kLeastTextScale) {
                faults.push_back(screen + ": " + a.describe() + " is drawn shrunk to " +
                                 a.raw["scale"].dump() + " of its font's size");
            }
            const float textWidth = a.raw.value("textWidth", 0.0f);
            if (a.raw.contains("width") && textWidth > a.raw["width"].get<float>() + kSlack) {
                faults.push_back(screen + ": " + a.describe() + " has text " + std::to_string(textWidth) +
                                 " wide in a box " + a.raw["width"].dump() + " wide");
            }
            if (a.raw.contains("place")) {
                const Box place = boxOf(a.raw["place"]);
                Box text = a.box;
                if (textWidth > 0) {
                    text.x = a.box.x + (a.box.w - textWidth) / 2;
                    text.w = textWidth;
                }
                if (text.x < place.x - kSlack || text.right() > place.right() + kSlack) {
                    faults.push_back(screen + ": " + a.describe() + " is wider than the picture it is on " +
                                     show(place));
                } else if (a.box.y < place.y - kSlack || a.box.top() > place.top() + kSlack) {
                    faults.push_back(screen + ": " + a.describe() + " spills off the picture it is on " +
                                     show(place));
                }
            }
        }
        for (size_t j = i + 1; j < read.size(); ++j) {
            const Node& b = *read[j];
            if (a.box.overlaps(b.box) && !onPlain(a, b) && !onPlain(b, a)) {
                faults.push_back(screen + ": " + a.describe() + " overlaps " + b.describe());
            }
        }
    }
    return faults;
}

// The box centre of the first node showing `frame` in a `nodes` list.
bool centreOf(const json& list, const std::string& frame, float* x, float* y) {
    for (const json& n : list.at("nodes")) {
        if (n.value("frame", std::string()) == frame) {
            const Box b = boxOf(n.at("box"));
            *x = b.x + b.w / 2;
            *y = b.y + b.h / 2;
            return true;
        }
    }
    return false;
}

struct Screen {
    const char* name;
    std::string script; ///< reaches the screen and lets it settle
    const char* tapOn;  ///< then taps the centre of this picture ("" none)
    const char* settle; ///< and the script lines after the tap
};

const std::string kFixedDay = "clock 1767225600\nkv text reward_time 1767225600\n";
const std::string kHub =
    kFixedDay + "kv int user_gold 1234\nkv int fdafwqq 3\nkv int starnum1 2\nscene hub\nwait 1\n";
const std::string kWin = kFixedDay +
                         "scene fight 1\nwait 4.5\nhit all 100000 0\nwait 6\nhit all 100000 0\nwait 6\n"
                         "hit all 100000 0\nwait 6\nhit all 100000 0\nwait 6\nhit all 100000 0\nwait 6\n";

// Names the screen in the test's messages.
[[maybe_unused]] void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

class ScreenLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, NothingThePlayerReadsOverlapsOrLeavesItsFrame) {
    const Screen& screen = GetParam();
    std::string script = screen.script + "nodes\n";
    script_test::RunResult first = script_test::run(script);
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_FALSE(first.dumps.empty());
    json list = first.dumps.back();
    if (*screen.tapOn != 0) {
        float x = 0;
        float y = 0;
        ASSERT_TRUE(centreOf(list, screen.tapOn, &x, &y)) << screen.name << ": no " << screen.tapOn;
        std::ostringstream more;
        more << screen.script << "tap " << x << " " << y << "\n" << screen.settle << "nodes\n";
        script_test::RunResult second = script_test::run(more.str());
        ASSERT_EQ(second.status, 0) << second.errors;
        list = second.dumps.back();
    }
    const std::vector<std::string> failing = layoutFaults(screen.name, readNodes(list));
    std::string text;
    for (const std::string& f : failing) {
        text += f + "\n";
    }
    EXPECT_TRUE(failing.empty()) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Road, ScreenLayout,
    ::testing::Values(Screen{"welcome", "scene welcome\nwait 3\n", "", ""},
                      Screen{"help", "scene help\nwait 2\n", "", ""},
                      Screen{"exit", "scene welcome\nwait 1\nkey back\nwait 1\n", "", ""},
                      Screen{"theme", "scene theme\nwait 2\n", "", ""}, Screen{"grid", kHub, "", ""},
                      Screen{"gridendless", kFixedDay + "kv int fdafwqq 46\nscene hub\nwait 1\n", "", ""},
                      Screen{"daily", "clock 1767225600\nkv text reward_time 0\nscene hub\nwait 1\n", "", ""},
                      Screen{"shop", kHub + "tap 190 80\nwait 1\n", "", ""},
                      Screen{"freegold", kHub + "tap 190 80\nwait 1\n", "freeStore1.png", "wait 1\n"},
                      Screen{"fight", "scene fight 1\nwait 6\n", "", ""},
                      Screen{"pause", "scene fight 1\nwait 6\n", "jmpausebtn1.png", "wait 1\n"},
                      Screen{"win", kWin, "", ""},
                      Screen{"winnobest", "kv text score1 999999999\n" + kWin, "", ""},
                      Screen{"loss", "scene fight 1\nwait 2\nwall 99999\nwait 3\n", "", ""},
                      Screen{"guide", "scene fight 1 guide\nwait 2\n", "", ""}),
    [](const ::testing::TestParamInfo<Screen>& param) { return std::string(param.param.name); });

// The buttons standing side by side in a popup share one size, whichever sheet their pictures come from: a
// picture borrowed from another screen is brought to its neighbours' size.
TEST(ScreenLayoutButtons, ARowOfPopupButtonsSharesOneSize) {
    const struct {
        const char* popup;
        std::string script;
        std::vector<std::string> row;
    } rows[] = {
        {"loss",
         "scene fight 1\nwait 2\nwall 99999\nwait 3\n",
         {"jmmenubtn1.png", "jmmorebtn1.png", "jmrestartbtn1.png"}},
        {"win", kWin, {"jmmenubtn1.png", "jmrestartbtn1.png", "jmnextbtn1.png"}},
        {"pause",
         "scene fight 1\nwait 6\nkey escape\nwait 1\n",
         {"jmmenubtn1.png", "jmrestartbtn1.png", "jmresumebtn1.png"}},
    };
    for (const auto& r : rows) {
        const script_test::RunResult run = script_test::run(r.script + "nodes\n");
        ASSERT_EQ(run.status, 0) << r.popup << ": " << run.errors;
        std::vector<Box> boxes;
        for (const Node& n : readNodes(run.dumps.back())) {
            if (n.kind == "button" && !n.popup.is_null() &&
                std::find(r.row.begin(), r.row.end(), n.name) != r.row.end()) {
                boxes.push_back(n.box);
            }
        }
        ASSERT_EQ(boxes.size(), r.row.size()) << r.popup;
        for (const Box& b : boxes) {
            EXPECT_NEAR(b.w, boxes[0].w, kSlack)
                << r.popup << ": " << show(b) << " beside " << show(boxes[0]);
            EXPECT_NEAR(b.h, boxes[0].h, kSlack)
                << r.popup << ": " << show(b) << " beside " << show(boxes[0]);
            EXPECT_NEAR(b.y, boxes[0].y, kSlack)
                << r.popup << ": " << show(b) << " beside " << show(boxes[0]);
        }
    }
}

// `nodes` lists what is seen: a hidden switch is left out, a popup's nodes name it, and the pages of the
// carousel are cut by its view or, scrolled out of it, left out.
TEST(ScreenLayoutNodes, ListWhatIsSeenWithTheirPopupAndClip) {
    const script_test::RunResult run =
        script_test::run("scene welcome\nwait 1\nnodes\nkey back\nwait 1\nnodes\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), 2u);
    const auto find = [](const json& list, const std::string& frame) {
        for (const json& n : list.at("nodes")) {
            if (n.value("frame", std::string()) == frame) {
                return n;
            }
        }
        return json();
    };
    EXPECT_FALSE(find(run.dumps[0], "jmmusicon.png").is_null());
    EXPECT_TRUE(find(run.dumps[0], "jmmusicoff.png").is_null()) << "hidden while the music plays";
    EXPECT_EQ(find(run.dumps[0], "jmplaybtn1.png")["kind"], "button");
    EXPECT_EQ(find(run.dumps[0], "jmplaybtn1.png")["box"], json({360, 250, 240, 100}));
    EXPECT_EQ(find(run.dumps[1], "exit/exitgamebtn1.png")["popup"], "LayerExitGame");
    EXPECT_TRUE(find(run.dumps[1], "jmplaybtn1.png")["popup"].is_null());

    const script_test::RunResult drag =
        script_test::run("scene theme\nwait 1\nnodes\ndown 480 300\nmove 80 300\nnodes\n");
    ASSERT_EQ(drag.status, 0) << drag.errors;
    EXPECT_FALSE(find(drag.dumps[0], "jmthemebg1.png").contains("clipped"));
    EXPECT_TRUE(find(drag.dumps[0], "jmthemebg2_lock.png").is_null()) << "a page out of the view";
    EXPECT_EQ(find(drag.dumps[1], "jmthemebg1.png").value("clipped", false), true);
    EXPECT_EQ(find(drag.dumps[1], "jmthemebg2_lock.png").value("clipped", false), true);
}

// The titles painted into pictures read as the text table names them.
TEST(ScreenTexts, TitlesReadAsTheTextTableNamesThem) {
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/basetext.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto text = [&xml](int id) {
        std::smatch match;
        const std::regex item("<Item id=\"" + std::to_string(id) + "\" dsp=\"([^\"]*)\"");
        return std::regex_search(xml, match, item) ? match[1].str()
                                                   : std::string("(no text ") + std::to_string(id) + ")";
    };
    const struct {
        const char* picture;
        int textId;
    } titles[] = {{"jmtitle.png", 1}, {"jmselectmodel.png", 5}, {"jmselectlevel.png", 9}};
    for (const auto& title : titles) {
        ASSERT_EQ(pictureCaptions().count(title.picture), 1u) << title.picture;
        EXPECT_EQ(pictureCaptions().at(title.picture), text(title.textId)) << title.picture;
    }
}

// The checks themselves, on small made-up screens: each fault is found and named, and a tidy screen passes.
TEST(ScreenLayoutRules, EachFaultIsFoundAndNamed) {
    const auto node = [](const char* kind, const char* name, Box b, json popup = nullptr) {
        json n = {{"kind", kind}, {"box", {b.x, b.y, b.w, b.h}}, {"popup", popup}};
        n[std::string(kind) == "label" ? "text" : "frame"] = name;
        return n;
    };
    const auto with = [](json n, const json& more) {
        n.update(more);
        return n;
    };
    struct Case {
        const char* what;
        json nodes;
        std::string fault; ///< part of the only fault, "" for none
    };
    const Case cases[] = {
        {"tidy",
         json::array({node("button", "a.png", {10, 10, 50, 20}), node("label", "x", {100, 10, 20, 20})}), ""},
        {"two buttons overlap",
         json::array({node("button", "a.png", {10, 10, 50, 20}), node("button", "b.png", {40, 15, 50, 20})}),
         "button 'a.png' [10, 10, 50, 20] overlaps button 'b.png' [40, 15, 50, 20]"},
        {"touching edges are no overlap",
         json::array({node("button", "a.png", {10, 10, 50, 20}), node("button", "b.png", {60, 10, 50, 20})}),
         ""},
        {"a label off the top", json::array({node("label", "Hi", {10, 630, 40, 20})}),
         "leaves the design area"},
        {"a button leaves its popup's frame",
         json::array({node("sprite", "jmbg.png", {0, 0, 960, 640}, "P"),
                      node("sprite", "f.png", {100, 100, 400, 300}, "P"),
                      node("button", "ok.png", {200, 80, 100, 40}, "P")}),
         "button 'ok.png' [200, 80, 100, 40] leaves its popup's frame sprite 'f.png' [100, 100, 400, 300]"},
        {"a dimmer a point short of the right edge",
         json::array({node("sprite", "dim.png", {-1, 0, 960, 640}, "P"),
                      node("sprite", "f.png", {100, 100, 400, 300}, "P")}),
         "backdrop sprite 'dim.png' [-1, 0, 960, 640] leaves an edge of the screen bare"},
        {"a dimmer past every edge",
         json::array({node("sprite", "dim.png", {-3, -2, 966, 645}, "P"),
                      node("sprite", "f.png", {100, 100, 400, 300}, "P")}),
         ""},
        {"a font shrunk to fit",
         json::array(
             {with(node("label", "long", {10, 10, 300, 15}), {{"fontSize", 18}, {"scale", {0.8, 0.8}}})}),
         "is drawn shrunk to [0.8,0.8] of its font's size"},
        {"what lies under the popup is not read",
         json::array({node("button", "a.png", {10, 10, 50, 20}), node("button", "b.png", {10, 10, 50, 20}),
                      node("sprite", "f.png", {100, 100, 400, 300}, "P")}),
         ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults = layoutFaults("made-up", readNodes(json{{"nodes", c.nodes}}));
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.what;
            EXPECT_EQ(faults[0].rfind("made-up: ", 0), 0u) << faults[0];
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
        }
    }
    json clipped = node("label", "cut", {10, 10, 40, 20});
    clipped["clipped"] = true;
    json wide = node("label", "a long name", {10, 100, 60, 20});
    wide["textWidth"] = 90;
    wide["width"] = 60;
    json offPlate = node("label", "7", {300, 100, 20, 30});
    offPlate["place"] = {295, 95, 30, 30};
    json onPlate = node("label", "1000", {500, 100, 60, 20});
    onPlate["textWidth"] = 60;
    onPlate["place"] = {505, 95, 50, 30};
    const std::vector<std::string> faults =
        layoutFaults("made-up", readNodes(json{{"nodes", json::array({clipped, wide, offPlate, onPlate})}}));
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_NE(faults[0].find("is cut off"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("text 90"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("label '7' [300, 100, 20, 30] spills off the picture it is on"),
              std::string::npos)
        << faults[2];
    EXPECT_NE(faults[3].find("wider than the picture it is on [505, 95, 50, 30]"), std::string::npos)
        << faults[3];
}

} // namespace
