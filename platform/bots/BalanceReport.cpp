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

namespace bots {
namespace {

using nlohmann::json;

// Colours of the report: one per bot, one tint per plot panel (the browser test looks for the tints).
constexpr const char* kBeginnerColour = "#2e8b2e";
constexpr const char* kCasualColour = "#d62728";
constexpr const char* kExpertColour = "#1f5fb4";
constexpr const char* kStarColours[4] = {"", "#b0703a", "#9aa0a6", "#e0b000"};
constexpr const char* kPanelTints[4] = {"#eef4ff", "#fff4e6", "#ecf8ec", "#f8eef8"};

constexpr int kPlotWidth = 620;  ///< SVG width of one plot
constexpr int kPlotHeight = 330; ///< SVG height of one plot
constexpr int kLeft = 56, kRight = 16, kTop = 34, kBottom = 44;

std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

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

// One line of a plot: a value per copy (copies without a value leave a gap).
struct Series {
    std::string name;             ///< legend text
    std::string colour;           ///< stroke colour
    bool dashed = false;          ///< drawn dashed (mineral versions)
    std::map<int, double> values; ///< copy -> value
};

// The copies on a plot's x axis: every copy of the run that is not the endless one.
std::vector<int> plotCopies(const BalanceRun& run) {
    std::set<int> copies;
    for (const auto& entry : run.cells) {
        const int copy = std::get<0>(entry.first);
        const ConfigCopyItem* row =
            DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copy));
        if (row == nullptr || row->infinite == 0) {
            copies.insert(copy);
        }
    }
    return std::vector<int>(copies.begin(), copies.end());
}

struct Frame {
    std::vector<int> copies; ///< x positions in order
    double yMax = 1;         ///< top of the y axis
    double x(size_t i) const {
        const double span = kPlotWidth - kLeft - kRight;
        return kLeft + (copies.size() <= 1 ? span / 2 : span * static_cast<double>(i) / (copies.size() - 1));
    }
    double y(double value) const {
        const double span = kPlotHeight - kTop - kBottom;
        return kTop + span * (1 - std::clamp(value / yMax, 0.0, 1.0));
    }
};

// The frame of a plot: the tinted panel, the title, the axes with their ticks and the guides.
void openPlot(std::ostringstream& svg, const std::string& id, const std::string& title, const char* tint,
              const Frame& frame, const std::string& yUnit, int yTicks, const std::vector<double>& guides) {
    svg << "<svg id=\"" << id << "\" class=\"plot\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
        << kPlotWidth << "\" height=\"" << kPlotHeight << "\" viewBox=\"0 0 " << kPlotWidth << " "
        << kPlotHeight << "\">\n";
    svg << "<rect x=\"0\" y=\"0\" width=\"" << kPlotWidth << "\" height=\"" << kPlotHeight << "\" fill=\""
        << tint << "\"/>\n";
    svg << "<text x=\"" << kPlotWidth / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"16\" "
        << "font-weight=\"bold\">" << escapeHtml(title) << "</text>\n";
    const double bottom = kPlotHeight - kBottom;
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << kPlotWidth - kRight << "\" y2=\""
        << bottom << "\" stroke=\"#333\"/>\n";
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\"" << bottom
        << "\" stroke=\"#333\"/>\n";
    for (int t = 0; t <= yTicks; ++t) {
        const double value = frame.yMax * t / yTicks;
        const double y = frame.y(value);
        svg << "<line x1=\"" << kLeft - 4 << "\" y1=\"" << y << "\" x2=\"" << kPlotWidth - kRight
            << "\" y2=\"" << y << "\" stroke=\"#ccc\" stroke-width=\"0.5\"/>\n";
        svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" font-size=\"11\">"
            << fixed(value, 0) << yUnit << "</text>\n";
    }
    for (double guide : guides) {
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << frame.y(guide) << "\" x2=\"" << kPlotWidth - kRight
            << "\" y2=\"" << frame.y(guide) << "\" stroke=\"#777\" stroke-dasharray=\"2 3\"/>\n";
    }
    for (size_t i = 0; i < frame.copies.size(); ++i) {
        svg << "<text x=\"" << frame.x(i) << "\" y=\"" << bottom + 16 << "\" text-anchor=\"middle\" "
            << "font-size=\"11\">" << frame.copies[i] << "</text>\n";
    }
    svg << "<text x=\"" << kPlotWidth / 2 << "\" y=\"" << kPlotHeight - 8 << "\" text-anchor=\"middle\" "
        << "font-size=\"12\">copy</text>\n";
}

void drawSeries(std::ostringstream& svg, const Frame& frame, const std::vector<Series>& series) {
    int legend = 0;
    for (const Series& s : series) {
        std::ostringstream points;
        std::ostringstream dots;
        for (size_t i = 0; i < frame.copies.size(); ++i) {
            auto it = s.values.find(frame.copies[i]);
            if (it == s.values.end()) {
                continue;
            }
            points << fixed(frame.x(i), 1) << "," << fixed(frame.y(it->second), 1) << " ";
            dots << "<circle cx=\"" << fixed(frame.x(i), 1) << "\" cy=\"" << fixed(frame.y(it->second), 1)
                 << "\" r=\"3.5\" fill=\"" << s.colour << "\"><title>" << escapeHtml(s.name) << ", copy "
                 << frame.copies[i] << ": " << fixed(it->second, 1) << "</title></circle>\n";
        }
        svg << "<polyline fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"2.5\""
            << (s.dashed ? " stroke-dasharray=\"7 4\"" : "") << " points=\"" << points.str() << "\"/>\n"
            << dots.str();
        const int lx = kLeft + 10 + 140 * legend;
        svg << "<line x1=\"" << lx << "\" y1=\"" << kTop + 2 << "\" x2=\"" << lx + 22 << "\" y2=\""
            << kTop + 2 << "\" stroke=\"" << s.colour << "\" stroke-width=\"2.5\""
            << (s.dashed ? " stroke-dasharray=\"7 4\"" : "") << "/>\n";
        svg << "<text x=\"" << lx + 26 << "\" y=\"" << kTop + 6 << "\" font-size=\"11\">"
            << escapeHtml(s.name) << "</text>\n";
        ++legend;
    }
}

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

const BalanceCell* findCell(const BalanceRun& run, int copy, bool mineral, BotKind bot) {
    auto it = run.cells.find(BalanceKey(copy, mineral, bot));
    return it == run.cells.end() || it->second.fights == 0 ? nullptr : &it->second;
}

Series seriesOf(const BalanceRun& run, const std::vector<int>& copies, bool mineral, BotKind bot,
                double (*value)(const BalanceCell&), bool winsOnly) {
    Series s;
    s.name = std::string(botName(bot)) + (mineral ? " (mineral)" : "");
    s.colour = botColour(bot);
    s.dashed = mineral;
    for (int copy : copies) {
        if (const BalanceCell* cell = findCell(run, copy, mineral, bot)) {
            if (!winsOnly || cell->wins > 0) {
                s.values[copy] = value(*cell);
            }
        }
    }
    return s;
}

double winPercent(const BalanceCell& c) {
    return 100 * c.winRate();
}
double winSecondsMean(const BalanceCell& c) {
    return c.wins > 0 ? c.winSeconds / c.wins : 0;
}
double wallLeftPercent(const BalanceCell& c) {
    return c.wins > 0 ? 100 * c.wallLeft / c.wins : 0;
}

std::string winRatePlot(const BalanceRun& run, const std::vector<int>& copies) {
    std::ostringstream svg;
    Frame frame{copies, 100};
    openPlot(svg, "plot-winrate", "Win rate by copy (%)", kPanelTints[0], frame, "", 5, {30, 60, 90, 95});
    std::vector<Series> series;
    for (bool mineral : {false, true}) {
        for (BotKind bot : kAllBots) {
            Series s = seriesOf(run, copies, mineral, bot, winPercent, false);
            if (!s.values.empty()) {
                series.push_back(std::move(s));
            }
        }
    }
    drawSeries(svg, frame, series);
    svg << "</svg>\n";
    return svg.str();
}

std::string starsPlot(const BalanceRun& run, const std::vector<int>& copies) {
    std::ostringstream svg;
    Frame frame{copies, 100};
    openPlot(svg, "plot-stars", "Stars by copy (share of fights; beginner, casual, expert from the left)",
             kPanelTints[1], frame, "%", 5, {});
    const double span = kPlotWidth - kLeft - kRight;
    constexpr int kBars = static_cast<int>(std::size(kAllBots));
    const double barWidth = std::clamp(span / std::max<size_t>(copies.size(), 1) / (kBars + 0.6), 2.0, 12.0);
    for (size_t i = 0; i < copies.size(); ++i) {
        int side = 0;
        for (BotKind bot : kAllBots) {
            const BalanceCell* cell = findCell(run, copies[i], false, bot);
            const double x = frame.x(i) + (side - kBars / 2.0) * (barWidth + 0.5);
            ++side;
            if (cell == nullptr) {
                continue;
            }
            double base = 0;
            for (int stars = 1; stars <= 3; ++stars) {
                const double share = 100.0 * cell->stars[stars] / cell->fights;
                const double top = frame.y(base + share);
                const double height = frame.y(base) - top;
                svg << "<rect x=\"" << fixed(x, 1) << "\" y=\"" << fixed(top, 1) << "\" width=\""
                    << fixed(barWidth, 1) << "\" height=\"" << fixed(height, 1) << "\" fill=\""
                    << kStarColours[stars] << "\" stroke=\"" << botColour(bot)
                    << "\" stroke-width=\"0.6\"><title>" << botName(bot) << ", copy " << copies[i] << ": "
                    << stars << " star(s) " << fixed(share, 1) << "%</title></rect>\n";
                base += share;
            }
        }
    }
    for (int stars = 1; stars <= 3; ++stars) {
        const int lx = kLeft + 10 + 90 * (stars - 1);
        svg << "<rect x=\"" << lx << "\" y=\"" << kTop - 4 << "\" width=\"14\" height=\"10\" fill=\""
            << kStarColours[stars] << "\"/><text x=\"" << lx + 18 << "\" y=\"" << kTop + 6
            << "\" font-size=\"11\">" << stars << " star" << (stars > 1 ? "s" : "") << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

std::string timePlot(const BalanceRun& run, const std::vector<int>& copies) {
    double top = 60;
    std::vector<Series> series;
    for (BotKind bot : kAllBots) {
        series.push_back(seriesOf(run, copies, false, bot, winSecondsMean, true));
        for (const auto& v : series.back().values) {
            top = std::max(top, v.second);
        }
    }
    Series limit;
    limit.name = "3-star time";
    limit.colour = "#555555";
    limit.dashed = true;
    for (int copy : copies) {
        if (const ConfigCopyItem* row =
                DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(copy))) {
            limit.values[copy] = row->three_star_sec;
            top = std::max(top, static_cast<double>(row->three_star_sec));
        }
    }
    series.push_back(limit);
    std::ostringstream svg;
    Frame frame{copies, std::ceil(top / 100) * 100};
    openPlot(svg, "plot-time", "Time of a win by copy (mean seconds)", kPanelTints[2], frame, "", 5, {});
    drawSeries(svg, frame, series);
    svg << "</svg>\n";
    return svg.str();
}

std::string wallPlot(const BalanceRun& run, const std::vector<int>& copies) {
    std::ostringstream svg;
    Frame frame{copies, 100};
    openPlot(svg, "plot-wall", "Wall left after a win by copy (% of its hit points)", kPanelTints[3], frame,
             "", 5, {});
    std::vector<Series> series;
    for (BotKind bot : kAllBots) {
        series.push_back(seriesOf(run, copies, false, bot, wallLeftPercent, true));
    }
    drawSeries(svg, frame, series);
    svg << "</svg>\n";
    return svg.str();
}

json cellJson(const BalanceCell& c) {
    json out;
    out["fights"] = c.fights;
    out["wins"] = c.wins;
    out["winRate"] = c.winRate();
    out["timeouts"] = c.timeouts;
    out["stars"] = {{"1", c.fights ? 1.0 * c.stars[1] / c.fights : 0},
                    {"2", c.fights ? 1.0 * c.stars[2] / c.fights : 0},
                    {"3", c.fights ? 1.0 * c.stars[3] / c.fights : 0}};
    out["threeStarFights"] = c.stars[3];
    out["winSeconds"] = winSecondsMean(c);
    out["seconds"] = c.fights ? c.seconds / c.fights : 0;
    out["wallLeft"] = c.wins ? c.wallLeft / c.wins : 0;
    out["score"] = c.fights ? c.score / c.fights : 0;
    out["gold"] = c.fights ? c.gold / c.fights : 0;
    out["waves"] = {{"mean", c.fights ? c.waves / c.fights : 0}, {"min", c.minWave}, {"max", c.maxWave}};
    json casts = json::object();
    for (int kind = 1; kind <= kSkillKinds; ++kind) {
        if (c.casts[static_cast<size_t>(kind)] > 0) {
            casts[std::to_string(kind)] = c.casts[static_cast<size_t>(kind)];
        }
    }
    out["casts"] = casts;
    return out;
}

} // namespace

void BalanceCell::add(const FightRecord& r) {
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
    if (r.won) {
        ++wins;
        if (r.stars >= 1 && r.stars <= 3) {
            ++stars[r.stars];
        }
        winSeconds += r.seconds;
        wallLeft += r.wallMax > 0 ? static_cast<double>(r.wallHp) / r.wallMax : 0;
    }
    for (size_t kind = 1; kind < casts.size(); ++kind) {
        casts[kind] += r.casts[kind];
    }
}

void BalanceRun::addInFightOrder(std::vector<FightRecord> records) {
    auto key = [](const FightRecord& r) { return std::make_tuple(r.copy, r.mineral, r.bot, r.startClock); };
    std::sort(records.begin(), records.end(),
              [&](const FightRecord& a, const FightRecord& b) { return key(a) < key(b); });
    for (const FightRecord& record : records) {
        add(record);
    }
}

std::string recordToJson(const FightRecord& r) {
    json j = {{"copy", r.copy},         {"mineral", r.mineral}, {"bot", botName(r.bot)},
              {"clock", r.startClock},  {"won", r.won},         {"lost", r.lost},
              {"timedOut", r.timedOut}, {"stars", r.stars},     {"seconds", r.seconds},
              {"wallHp", r.wallHp},     {"wallMax", r.wallMax}, {"score", r.score},
              {"gold", r.goldEarned},   {"wave", r.wave},       {"moves", r.moves},
              {"skills", r.skills},     {"props", r.props},     {"casts", r.casts}};
    return j.dump();
}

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
        r->casts = j.at("casts").get<std::array<int, kSkillKinds + 1>>();
    } catch (const json::exception&) {
        return false;
    }
    return true;
}

json balanceJson(const BalanceRun& run) {
    json out;
    out["seeds"] = run.seeds;
    out["mineralSeeds"] = run.mineralSeeds;
    out["firstClock"] = run.firstClock;
    out["workers"] = run.workers;
    out["maxSeconds"] = run.maxSeconds;
    out["endlessSeconds"] = run.endlessSeconds;
    out["wallSeconds"] = std::round(run.wallSeconds * 10) / 10;
    json copies = json::object();
    for (const auto& entry : run.cells) {
        const int copy = std::get<0>(entry.first);
        const bool mineral = std::get<1>(entry.first);
        const BotKind bot = std::get<2>(entry.first);
        copies[std::to_string(copy)][mineral ? "mineral" : "normal"][botName(bot)] = cellJson(entry.second);
    }
    out["copies"] = copies;
    return out;
}

std::string balanceHtml(const BalanceRun& run) {
    const std::vector<int> copies = plotCopies(run);
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         << "<title>gemwall balance</title>\n<style>\n"
         << "body{font-family:sans-serif;margin:16px;color:#222;background:#fff}\n"
         << ".plots{display:grid;grid-template-columns:repeat(2," << kPlotWidth << "px);gap:12px}\n"
         << "table{border-collapse:collapse;margin-top:16px;font-size:12px}\n"
         << "td,th{border:1px solid #bbb;padding:2px 6px;text-align:right}\n"
         << "</style></head><body>\n";
    html << "<h1>gemwall balance</h1>\n<p>" << run.seeds
         << " start clocks per copy and bot (mineral versions: " << run.mineralSeeds << "), from clock "
         << run.firstClock << "; " << run.workers << " worker processes; " << fixed(run.wallSeconds, 1)
         << " s.</p>\n";
    html << "<div class=\"plots\">\n"
         << winRatePlot(run, copies) << starsPlot(run, copies) << timePlot(run, copies)
         << wallPlot(run, copies) << "</div>\n";
    html << "<table><tr><th>copy</th><th>version</th><th>bot</th><th>fights</th><th>win %</th><th>1★ %</th>"
         << "<th>2★ %</th><th>3★ %</th><th>win s</th><th>wall left %</th><th>score</th><th>gold</th>"
         << "<th>waves</th><th>casts by kind</th></tr>\n";
    for (const auto& entry : run.cells) {
        const BalanceCell& c = entry.second;
        std::string casts;
        for (int kind = 1; kind <= kSkillKinds; ++kind) {
            if (c.casts[static_cast<size_t>(kind)] > 0) {
                casts += (casts.empty() ? "" : " ") + std::to_string(kind) + ":" +
                         std::to_string(c.casts[static_cast<size_t>(kind)]);
            }
        }
        const double n = std::max(1, c.fights);
        html << "<tr><td>" << std::get<0>(entry.first) << "</td><td>"
             << (std::get<1>(entry.first) ? "mineral" : "normal") << "</td><td>"
             << botName(std::get<2>(entry.first)) << "</td><td>" << c.fights << "</td><td>"
             << fixed(100 * c.winRate(), 1) << "</td><td>" << fixed(100 * c.stars[1] / n, 1) << "</td><td>"
             << fixed(100 * c.stars[2] / n, 1) << "</td><td>" << fixed(100 * c.stars[3] / n, 1) << "</td><td>"
             << fixed(winSecondsMean(c), 1) << "</td><td>" << fixed(wallLeftPercent(c), 1) << "</td><td>"
             << fixed(c.score / n, 0) << "</td><td>" << fixed(c.gold / n, 0) << "</td><td>"
             << fixed(c.waves / n, 1) << " (" << c.minWave << "-" << c.maxWave << ")</td><td>" << casts
             << "</td></tr>\n";
    }
    html << "</table>\n</body></html>\n";
    return html.str();
}

} // namespace bots
