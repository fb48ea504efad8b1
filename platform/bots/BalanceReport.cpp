// The balance report's sums, its JSON document and its HTML page with hand-written SVG plots.
#include "bots/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "datapool/DataPool.h"
#include "shell/LevelNumbering.h"

namespace bots {
namespace {

using nlohmann::json;

// Colours of the report: one per bot, one tint per plot (the browser test looks for the tints and colours).
constexpr const char* kBeginnerColour = "#2e8b2e";
constexpr const char* kCasualColour = "#d62728";
constexpr const char* kExpertColour = "#1f5fb4";
// The index is the star count, so 1 to 3 pick a colour and entry 0 only keeps the numbering
// straight.
constexpr const char* kStarColours[4] = {"", "#b0703a", "#9aa0a6", "#e0b000"};
// Indexed by plot in page order: 0 win rate, 1 stars, 2 time of a win, 3 wall left.
constexpr const char* kPanelTints[4] = {"#eef4ff", "#fff4e6", "#ecf8ec", "#f8eef8"};
constexpr const char* kLimitColour = "#555555";

// One panel: one bot's values over the grid's 45 levels. The legend sits in the top margin and the guides'
// labels in the right margin, off the data.
constexpr int kPanelWidth = 420;
constexpr int kPanelHeight = 250;
// The margins leave a data area of 420 - 44 - 38 = 338 by 250 - 44 - 34 = 172 units. Frame maps
// levels and values into it, so a change here moves every mark of the panels.
constexpr int kLeft = 44, kRight = 38, kTop = 44, kBottom = 34;

// Text of a number with a set count of decimals, rounded by printf: fixed(61.25, 0) gives "61".
// The buffer holds 63 characters, and snprintf cuts anything longer instead of overrunning it.
std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Works character by character on the input, so the ampersand of an entity it has just written is
// not escaped again. Single quotes pass through unchanged: the result fits element text and
// attributes in double quotes, not attributes in single quotes.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The expert case leaves the switch for the final return, so the function has a value on every
// path. A bot kind added without its own case would be drawn in the expert's colour.
const char* botColour(BotKind bot) {
    switch (bot) {
    case BotKind::Beginner:
        return kBeginnerColour;
    case BotKind::Casual:
        return kCasualColour;
    case BotKind::Expert:
        break;
    }
    return kExpertColour;
}

// Reads the flag from the game data, so the data pool must be loaded before a report is built. A
// copy without a row counts as not endless.
bool isEndless(int copy) {
    const ConfigCopyItem* row =
        DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copy));
    return row != nullptr && row->infinite != 0;
}

// Treats a cell without fights like a missing one, which is why callers can divide by the cell's
// fights once the result is not null. The pointer leads into run.cells and is good only while the
// run lives.
const BalanceCell* findCell(const BalanceRun& run, int copy, bool mineral, BotKind bot) {
    auto it = run.cells.find(BalanceKey(copy, mineral, bot));
    return it == run.cells.end() || it->second.fights == 0 ? nullptr : &it->second;
}

// The bots that played any fight of the run, in report order.
std::vector<BotKind> botsOf(const BalanceRun& run) {
    // The outer loop runs over kAllBots, so the order does not depend on the keys of the cells.
    // The break after the first match keeps a bot from being listed once per cell.
    std::vector<BotKind> out;
    for (BotKind bot : kAllBots) {
        for (const auto& entry : run.cells) {
            if (std::get<2>(entry.first) == bot) {
                out.push_back(bot);
                break;
            }
        }
    }
    return out;
}

// A level's value, with its interval when it is a rate.
struct Point {
    double value = 0;
    // When false, low and high have no meaning and no interval bar is drawn.
    bool interval = false;
    double low = 0, high = 0;
};

using LevelValue = bool (*)(const BalanceCell&, Point*);

// The x axis of the levels and the y axis of a panel.
struct Frame {
    // Must be above zero, as y() divides by it.
    double yMax = 100; ///< top of the y axis
    // Level 1 falls on the left axis at 44 and level 45 on the right edge at 382, with a step of
    // 338 / 44, about 7.7 units. Level 0 is accepted too and gives the place one step left of the
    // axis, which openPanel uses as its origin for the theme borders.
    double x(int level) const {
        const double span = kPanelWidth - kLeft - kRight;
        return kLeft + span * (level - 1) / (kGridLevels - 1);
    }
    // SVG's y grows downwards, so the share is turned over: with yMax 100, the value 0 gives 216,
    // 30 gives 164.4 and 100 gives 44. The clamp draws a value outside the axis on its edge, not
    // over the margins.
    double y(double value) const {
        const double span = kPanelHeight - kTop - kBottom;
        return kTop + span * (1 - std::clamp(value / yMax, 0.0, 1.0));
    }
};

// A panel's frame: the tint, the bot's name, the legend line, the axes, the theme borders and the labelled
// guides.
void openPanel(std::ostringstream& svg, const std::string& id, BotKind bot, const char* tint,
               const Frame& frame, const std::string& legend, const std::vector<double>& guides,
               const std::string& unit) {
    // Leaves the svg element open: the caller draws its data into it and then writes the closing
    // tag. SVG paints in document order, so what is written here lies under the data.
    svg << "<svg id=\"" << id << "\" class=\"plot\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
        << kPanelWidth << "\" height=\"" << kPanelHeight << "\" viewBox=\"0 0 " << kPanelWidth << " "
        << kPanelHeight << "\">\n";
    svg << "<rect x=\"0\" y=\"0\" width=\"" << kPanelWidth << "\" height=\"" << kPanelHeight << "\" fill=\""
        << tint << "\"/>\n";
    svg << "<text x=\"" << kLeft << "\" y=\"16\" font-size=\"14\" font-weight=\"bold\" fill=\""
        << botColour(bot) << "\">" << botName(bot) << "</text>\n";
    // The legend goes in as markup, not escaped, because the stars plot passes coloured tspan
    // elements in it. Text with special characters must be escaped by the caller.
    svg << "<text x=\"" << kLeft << "\" y=\"32\" font-size=\"10.5\">" << legend << "</text>\n";
    const double bottom = kPanelHeight - kBottom;
    const double right = kPanelWidth - kRight;
    // Five grid lines at the quarters of the axis. The labels have no decimals, so yMax should be
    // divisible by 4: a top of 100 gives 0, 25, 50, 75 and 100, and a top of 500 gives 0, 125,
    // 250, 375 and 500.
    for (int t = 0; t <= 4; ++t) {
        const double value = frame.yMax * t / 4;
        const double y = frame.y(value);
        svg << "<line x1=\"" << kLeft - 3 << "\" y1=\"" << y << "\" x2=\"" << right << "\" y2=\"" << y
            << "\" stroke=\"#ccc\" stroke-width=\"0.5\"/>\n";
        svg << "<text x=\"" << kLeft - 5 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" font-size=\"10\">"
            << fixed(value, 0) << unit << "</text>\n";
    }
    for (double border : {15.5, 30.5}) {
        // A border lies halfway between two levels, but Frame::x takes a whole level and would cut
        // 15.5 to 15. The place is therefore built from level 0 plus 15.5 steps, which is about
        // 155.4; the border at 30.5 comes to about 270.6.
        const double x = frame.x(0) + (frame.x(2) - frame.x(1)) * border;
        svg << "<line x1=\"" << fixed(x, 1) << "\" y1=\"" << kTop << "\" x2=\"" << fixed(x, 1) << "\" y2=\""
            << bottom << "\" stroke=\"#999\" stroke-width=\"0.6\" stroke-dasharray=\"1 3\"/>\n";
    }
    double lastLabel = 1e9; // guides in ascending order: a label too close to the one below moves up
    for (double guide : guides) {
        const double y = frame.y(guide);
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << right << "\" y2=\"" << y
            << "\" stroke=\"#777\" stroke-dasharray=\"2 3\"/>\n";
        // Keeps labels at least 10 units apart. With the guides 30, 60, 90 and 95, the label of 90
        // sits at 64.7 and that of 95 would sit at 56.1, so it moves up to 54.7. The guide lines
        // themselves stay at their true values. A list out of ascending order would push labels
        // far from their lines.
        const double label = std::min(y + 3.5, lastLabel - 10);
        svg << "<text x=\"" << right + 3 << "\" y=\"" << label << "\" font-size=\"9.5\" fill=\"#555\">"
            << fixed(guide, 0) << unit << "</text>\n";
        lastLabel = label;
    }
    // The axes come after the grid lines and guides so that they are painted over them.
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << right << "\" y2=\"" << bottom
        << "\" stroke=\"#333\"/>\n";
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\"" << bottom
        << "\" stroke=\"#333\"/>\n";
    // A hand-picked list for a grid of 45 levels. It does not follow kGridLevels, so a grid of
    // another size needs a new list here as well as new theme borders above.
    for (int level : {1, 5, 10, 15, 20, 25, 30, 35, 40, 45}) {
        svg << "<text x=\"" << fixed(frame.x(level), 1) << "\" y=\"" << bottom + 13
            << "\" text-anchor=\"middle\" font-size=\"10\">" << level << "</text>\n";
    }
    svg << "<text x=\"" << (kLeft + right) / 2 << "\" y=\"" << kPanelHeight - 6
        << "\" text-anchor=\"middle\" font-size=\"10.5\">level (themes 1 | 2 | 3 split by dots)</text>\n";
}

// A bot's line over the levels: a filled dot on a normal level, an open one on a mineral level, and a bar
// of the 95 % interval where the value is a rate.
void drawLevelLine(std::ostringstream& svg, const BalanceRun& run, const Frame& frame, BotKind bot,
                   const std::string& what, LevelValue value, const char* colour, bool dashed) {
    // Line points and marks are collected in one pass but in two streams, because the line has to
    // be written first. The marks then cover it, and the white filling of a mineral dot hides the
    // line behind it.
    std::ostringstream points;
    std::ostringstream marks;
    for (int level = 1; level <= kGridLevels; ++level) {
        const LevelCopy lc = copyOfLevel(level);
        const BalanceCell* cell = findCell(run, lc.copyId, lc.mineral, bot);
        Point p;
        // A level the bot did not play, or one without a value such as the win time where nothing
        // was won, gets no point. The line then runs straight from the level before to the level
        // after.
        if (cell == nullptr || !value(*cell, &p)) {
            continue;
        }
        // Rounded once to one decimal and used for the line, the bar and the dot alike, so they
        // meet exactly.
        const std::string x = fixed(frame.x(level), 1);
        const std::string y = fixed(frame.y(p.value), 1);
        points << x << "," << y << " ";
        if (p.interval) {
            marks << "<line x1=\"" << x << "\" y1=\"" << fixed(frame.y(p.low), 1) << "\" x2=\"" << x
                  << "\" y2=\"" << fixed(frame.y(p.high), 1) << "\" stroke=\"" << colour
                  << "\" stroke-width=\"1.2\" stroke-opacity=\"0.55\"/>\n";
        }
        // The title element is what a browser shows as a tooltip over the dot. It carries the
        // level, the copy, its version and the value.
        marks << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"2.6\" fill=\""
              << (lc.mineral ? "#fff" : colour) << "\" stroke=\"" << colour
              << "\" stroke-width=\"1.2\"><title>" << escapeHtml(what) << ", level " << level << " (copy "
              << lc.copyId << (lc.mineral ? " mineral" : " normal") << "): " << fixed(p.value, 1);
        if (p.interval) {
            marks << " (95 % interval " << fixed(p.low, 1) << " to " << fixed(p.high, 1) << ")";
        }
        marks << "</title></circle>\n";
    }
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.6\""
        << (dashed ? " stroke-dasharray=\"5 3\"" : "") << " points=\"" << points.str() << "\"/>\n"
        << marks.str();
}

const std::string kDotLegend = "\u25CF normal level \u25CB mineral level";

// Turns the shares of 0 to 1 into percent for an axis with a top of 100. It has a value for each
// cell that findCell returns, since such a cell holds at least one fight.
bool winPoint(const BalanceCell& c, Point* p) {
    const RateInterval i = wilsonInterval(c.wins, c.fights);
    *p = {100 * c.winRate(), true, 100 * i.low, 100 * i.high};
    return true;
}
// The mean over the won fights only. Without a win there is no mean, and false leaves the level
// out where a 0 would look like an instant win.
bool winSecondsPoint(const BalanceCell& c, Point* p) {
    if (c.wins == 0) {
        return false;
    }
    p->value = c.winSeconds / c.wins;
    return true;
}
// The cell holds the sum of the wall shares over its wins: sums of 0.75 and 0.25 over two wins
// give 50 %. As with the win time, a level without a win has no point.
bool wallLeftPoint(const BalanceCell& c, Point* p) {
    if (c.wins == 0) {
        return false;
    }
    p->value = 100 * c.wallLeft / c.wins;
    return true;
}

// A row of panels, one per bot, under a heading.
template <class Panel>
std::string panelRow(const BalanceRun& run, const std::string& heading, const Panel& panel) {
    // Calls panel once per bot that played and expects a complete svg element back, closing tag
    // included. A run with fewer bots gets a shorter row.
    std::ostringstream out;
    out << "<h2>" << escapeHtml(heading) << "</h2>\n<div class=\"row\">\n";
    for (BotKind bot : botsOf(run)) {
        out << panel(bot);
    }
    out << "</div>\n";
    return out.str();
}

std::string winRatePlot(const BalanceRun& run) {
    return panelRow(run, "Win rate by level (% of fights; all 45 levels, even levels are mineral versions)",
                    [&](BotKind bot) {
                        std::ostringstream svg;
                        const Frame frame{100};
                        // The id is made of the plot's and the bot's name, which keeps it unique
                        // on a page that holds four plots for each bot. The guides are in the
                        // ascending order that openPanel needs.
                        openPanel(svg, std::string("plot-winrate-") + botName(bot), bot, kPanelTints[0],
                                  frame, kDotLegend + ", bar: 95 % interval", {30, 60, 90, 95}, "%");
                        drawLevelLine(svg, run, frame, bot, "win %", winPoint, botColour(bot), false);
                        svg << "</svg>\n";
                        return svg.str();
                    });
}

std::string starsPlot(const BalanceRun& run) {
    return panelRow(run, "Stars by level (% of fights; all 45 levels, even levels are mineral versions)",
                    [&](BotKind bot) {
                        std::ostringstream svg;
                        const Frame frame{100};
                        std::ostringstream legend;
                        legend << "<tspan fill=\"" << kStarColours[1] << "\">\u25A0</tspan> 1 star "
                               << "<tspan fill=\"" << kStarColours[2] << "\">\u25A0</tspan> 2 stars "
                               << "<tspan fill=\"" << kStarColours[3] << "\">\u25A0</tspan> 3 stars "
                               << "(the rest: no win)";
                        openPanel(svg, std::string("plot-stars-") + botName(bot), bot, kPanelTints[1], frame,
                                  legend.str(), {}, "%");
                        // Bars take four fifths of a level's step, about 6.1 of 7.7 units, which
                        // leaves a gap between neighbours.
                        const double width = (frame.x(2) - frame.x(1)) * 0.8;
                        for (int level = 1; level <= kGridLevels; ++level) {
                            const LevelCopy lc = copyOfLevel(level);
                            const BalanceCell* cell = findCell(run, lc.copyId, lc.mineral, bot);
                            if (cell == nullptr) {
                                continue;
                            }
                            // The bars are stacked from one star upwards. With 10 % one star, 20 %
                            // two and 50 % three, they cover 0 to 10, 10 to 30 and 30 to 80, and
                            // the empty 20 % on top are the fights without a win.
                            double base = 0;
                            for (int stars = 1; stars <= 3; ++stars) {
                                const double share = 100.0 * cell->stars[stars] / cell->fights;
                                // The upper edge has the smaller y, so the height below is y(base)
                                // - top. Shares are of the fights, not of the wins, which keeps
                                // the stack within the axis.
                                const double top = frame.y(base + share);
                                svg << "<rect x=\"" << fixed(frame.x(level) - width / 2, 1) << "\" y=\""
                                    << fixed(top, 1) << "\" width=\"" << fixed(width, 1) << "\" height=\""
                                    << fixed(frame.y(base) - top, 1) << "\" fill=\"" << kStarColours[stars]
                                    << "\" stroke=\"" << botColour(bot) << "\" stroke-width=\"0.4\"><title>"
                                    << botName(bot) << ", level " << level << ": " << stars << " star(s) "
                                    << fixed(share, 1) << "%</title></rect>\n";
                                base += share;
                            }
                        }
                        svg << "</svg>\n";
                        return svg.str();
                    });
}

std::string timePlot(const BalanceRun& run) {
    // One scale is found before any panel is drawn, so the bots' panels can be compared by eye. It
    // covers the 3-star times and the mean win times of all bots. The start of 60 keeps the axis
    // above zero even without data.
    double top = 60;
    for (int level = 1; level <= kGridLevels; ++level) {
        const LevelCopy lc = copyOfLevel(level);
        if (const ConfigCopyItem* row =
                DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(lc.copyId))) {
            top = std::max(top, static_cast<double>(row->three_star_sec));
        }
        for (BotKind bot : kAllBots) {
            Point p;
            if (const BalanceCell* cell = findCell(run, lc.copyId, lc.mineral, bot)) {
                if (winSecondsPoint(*cell, &p)) {
                    top = std::max(top, p.value);
                }
            }
        }
    }
    // Rounds up to a full hundred: 60 becomes 100, 430 becomes 500, and 500 stays as it is.
    const Frame frame{std::ceil(top / 100) * 100};
    return panelRow(
        run,
        "Time of a win by level (mean game seconds over the wins; all 45 levels, even levels are mineral)",
        [&](BotKind bot) {
            std::ostringstream svg;
            openPanel(svg, std::string("plot-time-") + botName(bot), bot, kPanelTints[2], frame,
                      kDotLegend + ", grey dashes: the 3-star time", {}, "");
            // The 3-star time is a property of the copy, so a copy's normal and mineral levels
            // show the same limit. This line is written before the bot's own and so lies under it.
            std::ostringstream limit;
            for (int level = 1; level <= kGridLevels; ++level) {
                if (const ConfigCopyItem* row = DataPool::shareInstance()->m_configCopy.getConfigCopyItem(
                        static_cast<unsigned>(copyOfLevel(level).copyId))) {
                    limit << fixed(frame.x(level), 1) << "," << fixed(frame.y(row->three_star_sec), 1) << " ";
                }
            }
            svg << "<polyline fill=\"none\" stroke=\"" << kLimitColour
                << "\" stroke-width=\"1.2\" stroke-dasharray=\"5 3\" points=\"" << limit.str() << "\"/>\n";
            drawLevelLine(svg, run, frame, bot, "seconds of a win", winSecondsPoint, botColour(bot), false);
            svg << "</svg>\n";
            return svg.str();
        });
}

std::string wallPlot(const BalanceRun& run) {
    return panelRow(
        run, "Wall left after a win by level (% of its hit points; all 45 levels, even levels are mineral)",
        [&](BotKind bot) {
            std::ostringstream svg;
            const Frame frame{100};
            openPanel(svg, std::string("plot-wall-") + botName(bot), bot, kPanelTints[3], frame, kDotLegend,
                      {40, 60, 80}, "%");
            drawLevelLine(svg, run, frame, bot, "wall left %", wallLeftPoint, botColour(bot), false);
            svg << "</svg>\n";
            return svg.str();
        });
}

// Gives 0 where there is no win, as the table and the JSON need a number in that place; the plot
// leaves such a level out instead.
double winSecondsMeanOf(const BalanceCell& c) {
    return c.wins > 0 ? c.winSeconds / c.wins : 0;
}

// The rate and its 95 % interval are shares of 0 to 1, not percent. The inner pair of numbers
// becomes a JSON array because its first element is not a string. Without fights the rate is 0 and
// the interval is the default one.
json rateJson(long long k, long long n) {
    const RateInterval i = wilsonInterval(k, n);
    return {{"rate", n > 0 ? static_cast<double>(k) / n : 0}, {"interval", {i.low, i.high}}};
}

json perFight(double sum, int fights) {
    return fights > 0 ? sum / fights : 0;
}

// Endless copies and the others share the counters but not the key names: in an endless cell, wins
// counts the fights in which the wall fell. A reader of the JSON has to look for wallFell there,
// not for wins.
json cellJson(const BalanceCell& c, bool endless) {
    json out;
    out["fights"] = c.fights;
    if (endless) {
        // An endless fight never ends in a win: it ends when the wall falls, or at the time limit.
        out["wallFell"] = c.wins;
        out["wallFellRate"] = rateJson(c.wins, c.fights);
        out["survivedToTimeLimit"] = c.timeouts;
        out["survivedToTimeLimitRate"] = rateJson(c.timeouts, c.fights);
    } else {
        out["wins"] = c.wins;
        out["winRate"] = c.winRate();
        out["winInterval"] = {wilsonInterval(c.wins, c.fights).low, wilsonInterval(c.wins, c.fights).high};
        out["timeouts"] = c.timeouts;
        out["timeoutRate"] = rateJson(c.timeouts, c.fights);
        out["losses"] = {{"wall", c.wallLosses}, {"minerals", c.mineralLosses}};
        out["lossRates"] = {{"wall", rateJson(c.wallLosses, c.fights)},
                            {"minerals", rateJson(c.mineralLosses, c.fights)}};
        json stars = json::object();
        json starRates = json::object();
        for (int n = 1; n <= 3; ++n) {
            // Shares of all fights, not of the wins: 2 fights with three stars among 10 fights and
            // 4 wins give 0.2.
            stars[std::to_string(n)] = c.fights ? 1.0 * c.stars[n] / c.fights : 0;
            starRates[std::to_string(n)] = rateJson(c.stars[n], c.fights);
        }
        out["stars"] = stars;
        out["starRates"] = starRates;
        out["threeStarFights"] = c.stars[3];
        out["winSeconds"] = winSecondsMeanOf(c);
        // A share of 0 to 1, while the page shows the same mean in percent.
        out["wallLeft"] = c.wins ? c.wallLeft / c.wins : 0;
    }
    out["seconds"] = perFight(c.seconds, c.fights);
    out["score"] = perFight(c.score, c.fights);
    out["gold"] = perFight(c.gold, c.fights);
    out["waves"] = {{"mean", perFight(c.waves, c.fights)}, {"min", c.minWave}, {"max", c.maxWave}};
    out["movesPerFight"] = perFight(static_cast<double>(c.moves), c.fights);
    out["skillsPerFight"] = perFight(static_cast<double>(c.skills), c.fights);
    out["propsPerFight"] = perFight(static_cast<double>(c.props), c.fights);
    // Made as objects at once, because a plain json value is null: a cell without a single cast
    // then gives an empty object. Kinds that were not cast are left out.
    json casts = json::object();
    json castsPerFight = json::object();
    for (int kind = 1; kind <= kSkillKinds; ++kind) {
        const long long n = c.casts[static_cast<size_t>(kind)];
        if (n > 0) {
            casts[std::to_string(kind)] = n;
            castsPerFight[std::to_string(kind)] = perFight(static_cast<double>(n), c.fights);
        }
    }
    out["casts"] = casts;
    out["castsPerFight"] = castsPerFight;
    return out;
}

// Returns markup, so the result must not be escaped. For 8 of 10 the cell reads 80.0 with (49-94)
// in small type behind it.
std::string percentWithInterval(long long k, long long n) {
    const RateInterval i = wilsonInterval(k, n);
    return fixed(n > 0 ? 100.0 * k / n : 0, 1) + " <small>(" + fixed(100 * i.low, 0) + "-" +
           fixed(100 * i.high, 0) + ")</small>";
}

// Lists kind:casts per fight for the kinds that were cast, so 5 casts of kind 2 in 10 fights read
// "2:0.50". It divides by the fights without a check; callers pass only cells that hold at least
// one.
std::string castsText(const BalanceCell& c) {
    std::string out;
    for (int kind = 1; kind <= kSkillKinds; ++kind) {
        const long long n = c.casts[static_cast<size_t>(kind)];
        if (n > 0) {
            out += (out.empty() ? "" : " ") + std::to_string(kind) + ":" + fixed(1.0 * n / c.fights, 2);
        }
    }
    return out;
}

std::string kindsText(const std::vector<int>& kinds) {
    std::string out;
    for (int kind : kinds) {
        out += (out.empty() ? "" : " ") + std::to_string(kind);
    }
    return out.empty() ? "none" : out;
}

std::string levelTable(const BalanceRun& run) {
    std::ostringstream html;
    html
        << "<h2>Levels</h2>\n<p>Percentages of fights, with the 95 % interval in brackets; casts, skills and "
        << "props are per fight.</p>\n"
        << "<table><tr><th>level</th><th>copy</th><th>version</th><th>bot</th><th>fights</th><th>win %</th>"
        << "<th>1★ %</th><th>2★ %</th><th>3★ %</th><th>lost: wall %</th><th>lost: minerals %</th>"
        << "<th>time limit %</th><th>win s</th><th>wall left %</th><th>skills</th><th>props</th>"
        << "<th>monster casts by kind</th></tr>\n";
    for (int level = 1; level <= kGridLevels; ++level) {
        const LevelCopy lc = copyOfLevel(level);
        // Runs over all bots and skips those without a cell, so each level has its rows together
        // in report order. Once findCell has given a cell, the divisions by fights below have a
        // divisor above zero.
        for (BotKind bot : kAllBots) {
            const BalanceCell* c = findCell(run, lc.copyId, lc.mineral, bot);
            if (c == nullptr) {
                continue;
            }
            html << "<tr><td>" << level << "</td><td>" << lc.copyId << "</td><td>"
                 << (lc.mineral ? "mineral" : "normal") << "</td><td>" << botName(bot) << "</td><td>"
                 << c->fights << "</td><td>" << percentWithInterval(c->wins, c->fights) << "</td>";
            for (int stars = 1; stars <= 3; ++stars) {
                html << "<td>" << percentWithInterval(c->stars[stars], c->fights) << "</td>";
            }
            html << "<td>" << percentWithInterval(c->wallLosses, c->fights) << "</td><td>"
                 << percentWithInterval(c->mineralLosses, c->fights) << "</td><td>"
                 << percentWithInterval(c->timeouts, c->fights) << "</td><td>"
                 << fixed(winSecondsMeanOf(*c), 1) << "</td><td>"
                 << fixed(c->wins ? 100 * c->wallLeft / c->wins : 0, 1) << "</td><td>"
                 << fixed(1.0 * c->skills / c->fights, 2) << "</td><td>"
                 << fixed(1.0 * c->props / c->fights, 2) << "</td><td>" << castsText(*c) << "</td></tr>\n";
        }
    }
    html << "</table>\n";
    return html.str();
}

std::string endlessTable(const BalanceRun& run) {
    std::ostringstream html;
    // The heading and the table's head are written only when the first endless cell turns up. A
    // run without endless fights yields an empty string and the page has no such section.
    bool any = false;
    for (const auto& entry : run.cells) {
        // Cells without fights must be skipped here, because this loop walks the map directly, not
        // through findCell, and the row divides by the fights.
        if (!isEndless(std::get<0>(entry.first)) || entry.second.fights == 0) {
            continue;
        }
        if (!any) {
            html << "<h2>The endless copy</h2>\n<p>An endless fight is never won: it ends when the wall "
                    "falls, "
                 << "or when it reaches the time limit of " << fixed(run.endlessSeconds, 0)
                 << " s with the wall standing.</p>\n"
                 << "<table><tr><th>copy</th><th>bot</th><th>fights</th><th>wall fell %</th>"
                 << "<th>survived to the limit %</th><th>waves survived</th><th>game s</th><th>skills</th>"
                 << "<th>props</th><th>monster casts by kind</th></tr>\n";
            any = true;
        }
        const BalanceCell& c = entry.second;
        html << "<tr><td>" << std::get<0>(entry.first) << "</td><td>" << botName(std::get<2>(entry.first))
             << "</td><td>" << c.fights << "</td><td>" << percentWithInterval(c.wins, c.fights) << "</td><td>"
             << percentWithInterval(c.timeouts, c.fights) << "</td><td>" << fixed(c.waves / c.fights, 1)
             << " (" << c.minWave << "-" << c.maxWave << ")</td><td>" << fixed(c.seconds / c.fights, 0)
             << "</td><td>" << fixed(1.0 * c.skills / c.fights, 2) << "</td><td>"
             << fixed(1.0 * c.props / c.fights, 2) << "</td><td>" << castsText(c) << "</td></tr>\n";
    }
    if (any) {
        html << "</table>\n";
    }
    return html.str();
}

std::string casterTable(const BalanceRun& run) {
    // The keys hold a copy once per version and bot; the set reduces them to one row per copy in
    // ascending order.
    std::set<int> copies;
    for (const auto& entry : run.cells) {
        copies.insert(std::get<0>(entry.first));
    }
    const std::vector<BotKind> bots = botsOf(run);
    std::ostringstream html;
    html << "<h2>Casters</h2>\n<p>The monster-skill kinds that the monsters of each copy (and the monsters "
         << "they call) can cast, and the casts per fight by kind in its normal version.</p>\n"
         << "<table><tr><th>copy</th><th>caster kinds</th>";
    for (BotKind bot : bots) {
        html << "<th>" << botName(bot) << "</th>";
    }
    html << "</tr>\n";
    for (int copy : copies) {
        // Whether the copy is endless is asked first, so the wave tables are read only for copies
        // whose monsters are listed there.
        html << "<tr><td>" << copy << "</td><td>"
             << (isEndless(copy) ? std::string("made during the fight") : kindsText(casterKinds(copy)))
             << "</td>";
        for (BotKind bot : bots) {
            // Asks for the normal version only. If just the mineral version was played, the copy
            // keeps its row but the casts stay blank.
            const BalanceCell* c = findCell(run, copy, false, bot);
            html << "<td>" << (c != nullptr ? castsText(*c) : std::string()) << "</td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n";
    return html.str();
}

} // namespace

// Adds one fight to the cell. Everything but the counts and the wave range is kept as a sum, so
// readers divide: winSeconds and wallLeft by the wins, the other sums by the fights.
void BalanceCell::add(const FightRecord& r) {
    // The first fight sets the minimum whatever the field held before. This test has to come
    // before fights is counted up, or the first fight would be compared with the starting value.
    if (fights == 0 || r.wave < minWave) {
        minWave = r.wave;
    }
    maxWave = std::max(maxWave, r.wave);
    ++fights;
    waves += r.wave;
    seconds += r.seconds;
    score += r.score;
    gold += r.goldEarned;
    if (r.timedOut) {
        ++timeouts;
    }
    if (r.lost) {
        // The wall standing at a loss: the minerals reached the top of the board.
        ++(r.wallHp > 0 ? mineralLosses : wallLosses);
    }
    moves += r.moves;
    skills += r.skills;
    props += r.props;
    if (r.won) {
        ++wins;
        // The star count is used as an index, so a count outside 1 to 3 is not stored. The fight
        // still counts as a win.
        if (r.stars >= 1 && r.stars <= 3) {
            ++stars[r.stars];
        }
        winSeconds += r.seconds;
        // Adds the share of the wall left: 300 of 400 hit points add 0.75. A fight without a wall
        // maximum adds 0 and avoids the division by zero.
        wallLeft += r.wallMax > 0 ? static_cast<double>(r.wallHp) / r.wallMax : 0;
    }
    // Kinds are numbered from 1 and index the array directly, so entry 0 is passed over.
    for (size_t kind = 1; kind < casts.size(); ++kind) {
        casts[kind] += r.casts[kind];
    }
}

// Workers finish fights in a changing order, and sums of doubles depend on that order: 0.1 + 0.2 +
// 0.3 differs in its last digit from 0.3 + 0.2 + 0.1. Sorting by copy, version, bot and start
// clock first gives the same report for any number of workers, and for merged shards too.
void BalanceRun::addInFightOrder(std::vector<FightRecord> records) {
    auto key = [](const FightRecord& r) { return std::make_tuple(r.copy, r.mineral, r.bot, r.startClock); };
    std::sort(records.begin(), records.end(),
              [&](const FightRecord& a, const FightRecord& b) { return key(a) < key(b); });
    for (const FightRecord& record : records) {
        add(record);
    }
}

// The keys here must match those recordFromJson asks for; two differ from their fields, clock and
// gold. The bot is stored by name. dump() without an indent gives a single line, which the worker
// pipe and the records files rely on to tell fights apart.
std::string recordToJson(const FightRecord& r) {
    json j = {{"copy", r.copy},         {"mineral", r.mineral}, {"bot", botName(r.bot)},
              {"clock", r.startClock},  {"won", r.won},         {"lost", r.lost},
              {"timedOut", r.timedOut}, {"stars", r.stars},     {"seconds", r.seconds},
              {"wallHp", r.wallHp},     {"wallMax", r.wallMax}, {"score", r.score},
              {"gold", r.goldEarned},   {"wave", r.wave},       {"moves", r.moves},
              {"skills", r.skills},     {"props", r.props},     {"casts", r.casts}};
    return j.dump();
}

// Everything sits under one key, "balance", which a fight record does not have. That is how
// headerFromJson tells a header from a record when a file lacks its first line.
std::string headerToJson(const RecordsHeader& h) {
    json bots = json::array();
    for (BotKind bot : h.bots) {
        bots.push_back(botName(bot));
    }
    const BalanceRun& s = h.settings;
    const json j = {{"balance",
                     {{"seeds", s.seeds},
                      {"mineralSeeds", s.mineralSeeds},
                      {"endlessSeeds", s.endlessSeeds},
                      {"firstClock", s.firstClock},
                      {"maxSeconds", s.maxSeconds},
                      {"endlessSeconds", s.endlessSeconds},
                      {"copies", {h.firstCopy, h.lastCopy}},
                      {"bots", bots},
                      {"shard", h.shard},
                      {"shards", h.shards},
                      {"fights", h.fights}}}};
    return j.dump();
}

// Reads what headerToJson wrote. On false the header may be partly filled, so the caller must not
// use it.
bool headerFromJson(const std::string& line, RecordsHeader* h) {
    // With exceptions turned off, broken text gives a discarded value instead of a throw.
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("balance")) {
        return false;
    }
    // at() throws on a missing key and get() on a wrong type; both end in the catch below, so a
    // damaged header is reported as false.
    try {
        const json& b = j.at("balance");
        BalanceRun& s = h->settings;
        s.seeds = b.at("seeds").get<int>();
        s.mineralSeeds = b.at("mineralSeeds").get<int>();
        s.endlessSeeds = b.at("endlessSeeds").get<int>();
        s.firstClock = b.at("firstClock").get<long long>();
        s.maxSeconds = b.at("maxSeconds").get<double>();
        s.endlessSeconds = b.at("endlessSeconds").get<double>();
        h->firstCopy = b.at("copies").at(0).get<int>();
        h->lastCopy = b.at("copies").at(1).get<int>();
        // Cleared first, so that a header used twice does not gather the bots of both lines.
        h->bots.clear();
        for (const json& name : b.at("bots")) {
            BotKind bot;
            if (!parseBotName(name.get<std::string>(), &bot)) {
                return false;
            }
            h->bots.push_back(bot);
        }
        h->shard = b.at("shard").get<int>();
        h->shards = b.at("shards").get<int>();
        h->fights = b.at("fights").get<long long>();
    } catch (const json::exception&) {
        return false;
    }
    // A shard number must lie in 1 to shards. The merge relies on this: it turns down a shard that
    // comes twice, so as many headers as shards means that none is missing.
    return h->shards >= 1 && h->shard >= 1 && h->shard <= h->shards && h->fights >= 0;
}

// The shard number and the fight count are left out, as they differ between the shards of one run.
// The bots must match in order too, because makeJobs deals the fights to the shards in that order.
bool sameRun(const RecordsHeader& a, const RecordsHeader& b) {
    const BalanceRun& x = a.settings;
    const BalanceRun& y = b.settings;
    return x.seeds == y.seeds && x.mineralSeeds == y.mineralSeeds && x.endlessSeeds == y.endlessSeeds &&
           x.firstClock == y.firstClock && x.maxSeconds == y.maxSeconds &&
           x.endlessSeconds == y.endlessSeconds && a.firstCopy == b.firstCopy && a.lastCopy == b.lastCopy &&
           a.bots == b.bots && a.shards == b.shards;
}

// The counterpart of recordToJson. Any missing key, wrong type or unknown bot gives false and may
// leave the record half filled; both callers then drop it.
bool recordFromJson(const std::string& line, FightRecord* r) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return false;
    }
    try {
        r->copy = j.at("copy").get<int>();
        r->mineral = j.at("mineral").get<bool>();
        if (!parseBotName(j.at("bot").get<std::string>(), &r->bot)) {
            return false;
        }
        r->startClock = j.at("clock").get<long long>();
        r->won = j.at("won").get<bool>();
        r->lost = j.at("lost").get<bool>();
        r->timedOut = j.at("timedOut").get<bool>();
        r->stars = j.at("stars").get<int>();
        r->seconds = j.at("seconds").get<double>();
        r->wallHp = j.at("wallHp").get<int>();
        r->wallMax = j.at("wallMax").get<int>();
        r->score = j.at("score").get<double>();
        r->goldEarned = j.at("gold").get<int>();
        r->wave = j.at("wave").get<int>();
        r->moves = j.at("moves").get<int>();
        r->skills = j.at("skills").get<int>();
        r->props = j.at("props").get<int>();
        // The list must have an entry for index 0 as well as for each kind; a shorter one throws
        // and the record is refused.
        r->casts = j.at("casts").get<std::array<int, kSkillKinds + 1>>();
    } catch (const json::exception&) {
        return false;
    }
    return true;
}

// The Wilson score interval for k hits in n tries. Unlike the plain p ± z·s it stays sensible near
// 0 and 1: 8 of 10 gives about 0.49 to 0.94, and 0 of 10 gives 0 to about 0.28, not an interval of
// no width. Without tries it returns the default interval.
RateInterval wilsonInterval(long long k, long long n) {
    if (n <= 0) {
        return {};
    }
    constexpr double z = 1.959963984540054; // the normal quantile of 97.5 %
    const double p = static_cast<double>(k) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
    // At k = 0 or k = n a limit falls exactly on 0 or 1, and rounding could carry it just past;
    // the bounds hold it in range.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Starts from the monsters in the copy's wave tables and follows the monsters that their skills
// call, with a work list instead of recursion. The set returns each kind once, in ascending order.
std::vector<int> casterKinds(int copy) {
    DataPool* pool = DataPool::shareInstance();
    std::set<int> kinds;
    std::set<int> seen;
    std::vector<int> monsters;
    for (const ConfigCopyWaveItem* wave :
         pool->m_configCopyWave.getConfigCopyWaveItemList(static_cast<unsigned>(copy))) {
        for (const ConfigWaveMonsterItem* row :
             pool->m_configWaveMonster.getWaveMonsterItemList(static_cast<unsigned>(wave->id))) {
            monsters.push_back(row->monster_id);
        }
    }
    while (!monsters.empty()) {
        const int id = monsters.back();
        monsters.pop_back();
        // Each monster is looked at once. Without this, two monsters that call each other would
        // keep the list from ever running empty.
        if (!seen.insert(id).second) {
            continue;
        }
        const ConfigMonsterItem* monster =
            pool->m_configMonster.getConfigMonsterItem(static_cast<unsigned>(id));
        if (monster == nullptr || monster->skill_id <= 0) {
            continue;
        }
        const ConfigMonsterSkillItem* skill =
            pool->m_configMonsterSkill.getConfigMonsterSkillItem(static_cast<unsigned>(monster->skill_id));
        // Only kinds from 1 to kSkillKinds are reported, the range the casts array can count. A
        // monster whose skill is missing or outside it is passed over, together with any monster
        // that skill would call.
        if (skill == nullptr || skill->id < 1 || skill->id > kSkillKinds) {
            continue;
        }
        kinds.insert(skill->id);
        if (skill->callMonsterId > 0) {
            monsters.push_back(skill->callMonsterId); // the called monsters cast too
        }
    }
    return std::vector<int>(kinds.begin(), kinds.end());
}

// Gives the same cells in two views: by copy, version and bot under "copies", and in grid order
// under "levels".
json balanceJson(const BalanceRun& run) {
    json out;
    out["seeds"] = run.seeds;
    out["mineralSeeds"] = run.mineralSeeds;
    out["endlessSeeds"] = run.endlessSeeds;
    out["firstClock"] = run.firstClock;
    out["maxSeconds"] = run.maxSeconds;
    out["endlessSeconds"] = run.endlessSeconds;
    json bots = json::array();
    for (BotKind bot : botsOf(run)) {
        bots.push_back(botName(bot));
    }
    out["bots"] = bots;
    json copies = json::object();
    for (const auto& entry : run.cells) {
        const int copy = std::get<0>(entry.first);
        const bool mineral = std::get<1>(entry.first);
        const BotKind bot = std::get<2>(entry.first);
        // Creates the copy's object on first use; later cells of the same copy find it again
        // through the text key. These keys sort as text, so copy 10 comes before copy 2 in the
        // file.
        json& row = copies[std::to_string(copy)];
        row[mineral ? "mineral" : "normal"][botName(bot)] = cellJson(entry.second, isEndless(copy));
        // Several cells share a copy's row, so the caster kinds are worked out only for the first
        // of them.
        if (!row.contains("casters")) {
            row["casters"] = isEndless(copy) ? json("made during the fight") : json(casterKinds(copy));
        }
    }
    out["copies"] = copies;
    json levels = json::array();
    for (int level = 1; level <= kGridLevels; ++level) {
        const LevelCopy lc = copyOfLevel(level);
        json row = {{"level", level}, {"copy", lc.copyId}, {"version", lc.mineral ? "mineral" : "normal"}};
        // Each level gets a row even when nobody played it, with an empty object for its bots. The
        // entry at index i is therefore level i + 1.
        json byBot = json::object();
        for (BotKind bot : kAllBots) {
            if (const BalanceCell* cell = findCell(run, lc.copyId, lc.mineral, bot)) {
                byBot[botName(bot)] = cellJson(*cell, false);
            }
        }
        row["bots"] = byBot;
        levels.push_back(row);
    }
    out["levels"] = levels;
    return out;
}

// Builds the page as one string with its styles and SVG inside, so the file can be opened alone.
// The plots come first and the tables after them; the endless section is missing when no such copy
// was played.
std::string balanceHtml(const BalanceRun& run) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         << "<title>gemwall balance</title>\n<style>\n"
         << "body{font-family:sans-serif;margin:16px;color:#222;background:#fff}\n"
         << "h2{font-size:15px;margin:10px 0 4px}\n"
         << ".row{display:flex;gap:10px}\n"
         << "table{border-collapse:collapse;margin-top:8px;font-size:12px}\n"
         << "td,th{border:1px solid #bbb;padding:2px 6px;text-align:right}\n"
         << "</style></head><body>\n";
    html << "<h1>gemwall balance</h1>\n<p>" << run.seeds
         << " start clocks per copy and bot (mineral versions: " << run.mineralSeeds
         << ", the endless copy: " << run.endlessSeeds << "), from clock " << run.firstClock << "; at most "
         << fixed(run.maxSeconds, 0) << " game seconds a fight (endless: " << fixed(run.endlessSeconds, 0)
         << "). The levels follow the grid: level 1 and odd levels play a copy's "
         << "normal version (level 2k + 1 copy k), even levels its mineral version (level 2k copy k).</p>\n";
    html << winRatePlot(run) << starsPlot(run) << timePlot(run) << wallPlot(run);
    html << levelTable(run) << endlessTable(run) << casterTable(run);
    html << "</body></html>\n";
    return html.str();
}

} // namespace bots
