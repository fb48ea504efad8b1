// Each copy's knobs over quick bot runs: the wall first, by bisection (the smallest wall at which every win
// target of the copy reaches its aim), then the monsters of its waves, four at a time (fewer monsters when
// even the strongest wall loses too often; else the fewest added monsters at which the wall, tuned again,
// leaves the bot under pressure), then the star limits (set from the measured wins, no further fights).
#include "tune/Tuner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "bots/NumberRange.h"
#include "datapool/EndlessTables.h"
#include "tune/TuneData.h"

namespace tune {
namespace {

// What one copy, version and bot came to in a measure.
struct Cell {
    int fights = 0;
    int wins = 0;
    double wallLeft = 0;         ///< sum over the wins of the wall's share left
    double casts = 0;            ///< monster skill casts over every fight
    std::vector<double> winTime; ///< fight clock of each win
    std::vector<int> winHp;      ///< wall left after each win
    std::vector<double> minutes; ///< game minutes each fight lasted

    double winRate() const { return fights > 0 ? 100.0 * wins / fights : 0; }
    double meanWallLeft() const { return wins > 0 ? wallLeft / wins : 0; }
};

using CellKey = std::pair<bool, bots::BotKind>; // mineral version, bot
using Cells = std::map<CellKey, Cell>;

// A target as it applies to one copy: the versions it is about.
struct Goal {
    const Target* target;
    bool mineral;
};

double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
    return values[at];
}

double median(const std::vector<double>& values) {
    return quantile(values, 0.5);
}

// The star rule on a row: every win one star; two need the wall and the time of both steps; three also the
// third time.
int starsOf(const CopyRow& row, int hp, double seconds) {
    if (hp < std::max(row.oneStarHp, row.twoStarHp) || seconds > std::min(row.oneStarSec, row.twoStarSec)) {
        return 1;
    }
    return seconds <= row.threeStarSec ? 3 : 2;
}

// Star shares of a cell's wins (index 1 to 3, percent).
std::vector<double> starShares(const CopyRow& row, const std::vector<const Cell*>& cells) {
    std::vector<double> shares(4, 0);
    int wins = 0;
    for (const Cell* cell : cells) {
        for (size_t i = 0; i < cell->winTime.size(); ++i) {
            shares[static_cast<size_t>(starsOf(row, cell->winHp[i], cell->winTime[i]))] += 1;
            ++wins;
        }
    }
    for (double& share : shares) {
        share = wins > 0 ? 100.0 * share / wins : 0;
    }
    return shares;
}

std::string levelName(int copy, bool mineral) {
    if (copy == kInfiniteCopyId) {
        return "endless";
    }
    return "level " + std::to_string(mineral ? 2 * copy : 2 * copy + 1) + (mineral ? " (mineral)" : "");
}

std::string fixed(double value, int digits) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << value;
    return out.str();
}

constexpr int kMonsterStep = 4; // monsters added a step

class CopyTuner {
public:
    CopyTuner(int copy, std::vector<Goal> goals, const TuneOptions& options, const Measure& measure,
              std::FILE* progress)
        : m_copy(copy), m_goals(std::move(goals)), m_options(options), m_measure(measure),
          m_progress(progress) {
        for (const Goal& goal : m_goals) {
            m_keys.insert({goal.mineral, goal.target->bot});
        }
    }

    // Tunes the copy's knobs in `doc` and appends what moved to `report`.
    void run(std::string* doc, std::ostringstream& report) {
        CopyRow before;
        readCopyRow(*doc, m_copy, &before);
        const int monstersBefore = countMonsters(*doc, m_copy);
        const bool endless = m_copy == kInfiniteCopyId;

        Cells cells;
        int added = 0;
        std::string tuned = withWall(*doc, &cells);
        if (!endless && !aimsMet(cells)) {
            // Even the strongest wall loses too often: fewer monsters, a step at a time, until a wall wins.
            for (int count = kMonsterStep; count <= m_options.maxMonsters; count += kMonsterStep) {
                std::string trial = *doc;
                const int moved = addMonsters(&trial, m_copy, -count);
                Cells trialCells;
                trial = withWall(trial, &trialCells);
                tuned = trial;
                cells = trialCells;
                added = moved;
                if (aimsMet(trialCells) || moved > -count) {
                    break;
                }
            }
        } else if (!endless && hasKind(Target::Kind::Wall) && !wallGoalsMet(cells)) {
            // More monsters, a step at a time: the first number at which the retuned wall leaves the bot
            // under pressure. Where none does before the aims fail (the monsters overrun the weaker bots),
            // the number that left the least wall while the aims held.
            double leastLeft = meanWallLeft(cells);
            std::string best = tuned;
            Cells bestCells = cells;
            for (int count = kMonsterStep; count <= m_options.maxMonsters; count += kMonsterStep) {
                std::string trial = *doc;
                const int moved = addMonsters(&trial, m_copy, count);
                Cells trialCells;
                trial = withWall(trial, &trialCells);
                if (!aimsMet(trialCells)) {
                    break;
                }
                if (meanWallLeft(trialCells) < leastLeft) {
                    leastLeft = meanWallLeft(trialCells);
                    best = trial;
                    bestCells = trialCells;
                    added = moved;
                }
                if (wallGoalsMet(trialCells) || moved < count) {
                    break;
                }
            }
            tuned = best;
            cells = bestCells;
        }
        if (!endless) {
            setStars(&tuned, cells);
        }
        *doc = tuned;

        CopyRow after;
        readCopyRow(*doc, m_copy, &after);
        report << (endless ? std::string("endless copy") : "copy " + std::to_string(m_copy)) << ": wall "
               << before.hp << " -> " << after.hp;
        if (!endless) {
            report << ", monsters " << monstersBefore << " -> " << countMonsters(*doc, m_copy)
                   << (added != 0 ? " (" + std::string(added > 0 ? "+" : "") + std::to_string(added) + ")"
                                  : "")
                   << ", star seconds " << before.oneStarSec << "/" << before.twoStarSec << "/"
                   << before.threeStarSec << " -> " << after.oneStarSec << "/" << after.twoStarSec << "/"
                   << after.threeStarSec << ", star walls " << before.oneStarHp << "/" << before.twoStarHp
                   << " -> " << after.oneStarHp << "/" << after.twoStarHp;
        }
        report << "\n";
        describe(after, cells, report);
    }

private:
    bool hasKind(Target::Kind kind) const {
        return std::any_of(m_goals.begin(), m_goals.end(),
                           [&](const Goal& g) { return g.target->kind == kind; });
    }

    Cells play(const std::string& doc) {
        std::vector<Job> jobs;
        const bool endless = m_copy == kInfiniteCopyId;
        const int seeds = endless ? m_options.endlessSeeds : m_options.seeds;
        for (const CellKey& key : m_keys) {
            for (int seed = 0; seed < seeds; ++seed) {
                jobs.push_back({m_copy, key.first, key.second, m_options.firstClock + seed,
                                endless ? m_options.endlessSeconds : m_options.maxSeconds});
            }
        }
        const std::vector<bots::FightRecord> records = m_measure(doc, jobs);
        Cells cells;
        for (size_t i = 0; i < records.size() && i < jobs.size(); ++i) {
            const bots::FightRecord& r = records[i];
            Cell& cell = cells[{jobs[i].mineral, jobs[i].bot}];
            ++cell.fights;
            cell.minutes.push_back(r.seconds / 60);
            for (int cast : r.casts) {
                cell.casts += cast;
            }
            if (r.won) {
                ++cell.wins;
                cell.wallLeft += r.wallMax > 0 ? static_cast<double>(r.wallHp) / r.wallMax : 0;
                cell.winTime.push_back(r.seconds);
                cell.winHp.push_back(r.wallHp);
            }
        }
        if (m_progress) {
            CopyRow row;
            readCopyRow(doc, m_copy, &row);
            std::fprintf(m_progress, "tune: copy %d wall %d monsters %d:", m_copy, row.hp,
                         countMonsters(doc, m_copy));
            for (const auto& entry : cells) {
                std::fprintf(m_progress, " %s%s %.0f%%", bots::botName(entry.first.second),
                             entry.first.first ? "/mineral" : "", entry.second.winRate());
            }
            std::fprintf(m_progress, "\n");
            std::fflush(m_progress);
        }
        return cells;
    }

    // Every win target is above its floor, and each bot's win rates over the copy's versions reach
    // their aims on average (so the normal and the mineral version sit on either side of their curves);
    // every endless target reaches its aim.
    bool aimsMet(const Cells& cells) const {
        std::map<bots::BotKind, double> above;
        for (const Goal& goal : m_goals) {
            const Cell& cell = cells.at({goal.mineral, goal.target->bot});
            if (goal.target->kind == Target::Kind::Win) {
                if (cell.winRate() < goal.target->floor) {
                    return false;
                }
                above[goal.target->bot] += cell.winRate() - goal.target->aim;
            }
            if (goal.target->kind == Target::Kind::Endless && median(cell.minutes) < goal.target->aim) {
                return false;
            }
        }
        return std::all_of(above.begin(), above.end(), [](const auto& entry) { return entry.second >= 0; });
    }

    // The mean over the wall targets of the wall share left after a win.
    double meanWallLeft(const Cells& cells) const {
        double sum = 0;
        int count = 0;
        for (const Goal& goal : m_goals) {
            if (goal.target->kind == Target::Kind::Wall) {
                sum += cells.at({goal.mineral, goal.target->bot}).meanWallLeft();
                ++count;
            }
        }
        return count > 0 ? sum / count : 0;
    }

    bool wallGoalsMet(const Cells& cells) const {
        for (const Goal& goal : m_goals) {
            if (goal.target->kind == Target::Kind::Wall &&
                cells.at({goal.mineral, goal.target->bot}).meanWallLeft() > goal.target->high) {
                return false;
            }
        }
        return true;
    }

    // The document with the copy's smallest wall (in steps of 10) at which every aim is met, within the wall
    // range of the wall it has (the wall stays when even the smallest wins as well); `cells` gets the measure
    // at that wall.
    std::string withWall(const std::string& doc, Cells* cells) {
        CopyRow row;
        readCopyRow(doc, m_copy, &row);
        const auto at = [&](int hp) {
            std::string trial = doc;
            setWall(&trial, m_copy, hp);
            return trial;
        };
        const auto round10 = [](double hp) {
            return std::max(10, static_cast<int>(std::lround(hp / 10)) * 10);
        };
        if (!hasKind(Target::Kind::Win) && !hasKind(Target::Kind::Endless)) {
            *cells = play(doc);
            return doc;
        }
        Cells first = play(doc);
        int low = 0;
        int high = 0;
        Cells highCells;
        if (aimsMet(first)) {
            high = row.hp;
            highCells = first;
            low = round10(row.hp / m_options.wallRange);
            if (aimsMet(play(at(low)))) {
                // The wall does not decide the fights: it stays.
                *cells = first;
                return doc;
            }
        } else {
            low = row.hp;
            high = round10(row.hp * m_options.wallRange);
            highCells = play(at(high));
            if (!aimsMet(highCells)) {
                *cells = highCells;
                return at(high);
            }
        }
        while (high > low * (1 + m_options.wallStep)) {
            const int mid = round10(std::sqrt(static_cast<double>(low) * high));
            if (mid <= low || mid >= high) {
                break;
            }
            Cells midCells = play(at(mid));
            if (aimsMet(midCells)) {
                high = mid;
                highCells = midCells;
            } else {
                low = mid;
            }
        }
        *cells = highCells;
        return at(high);
    }

    // Star limits from the measured wins of each star target's bot: the two-star wall at most the wall that
    // four wins in five keep, the two-star time at least the time of nearly every win, and the three-star
    // time the longest that keeps the three-star share at the target less a margin.
    void setStars(std::string* doc, const Cells& cells) {
        std::set<const Target*> done;
        for (const Goal& goal : m_goals) {
            if (goal.target->kind != Target::Kind::Stars || !done.insert(goal.target).second) {
                continue; // one pass a target: both versions together
            }
            std::vector<const Cell*> pooled;
            std::vector<double> times;
            std::vector<double> hps;
            for (const auto& entry : cells) {
                if (entry.first.second != goal.target->bot || !covers(goal.target, entry.first.first)) {
                    continue;
                }
                pooled.push_back(&entry.second);
                times.insert(times.end(), entry.second.winTime.begin(), entry.second.winTime.end());
                hps.insert(hps.end(), entry.second.winHp.begin(), entry.second.winHp.end());
            }
            if (times.empty()) {
                continue;
            }
            CopyRow row;
            readCopyRow(*doc, m_copy, &row);
            row.twoStarHp = std::min(row.twoStarHp, static_cast<int>(quantile(hps, 0.2)));
            row.oneStarHp = std::min(row.oneStarHp, row.twoStarHp);
            row.threeStarHp = std::max(row.threeStarHp, row.twoStarHp);
            row.twoStarSec = std::max(row.twoStarSec, static_cast<int>(std::ceil(quantile(times, 0.98))));
            row.oneStarSec = std::max(row.oneStarSec, row.twoStarSec);
            const double aim3 = goal.target->high - 10;
            int best = 1;
            for (int t = 1; t <= row.twoStarSec; ++t) {
                row.threeStarSec = t;
                const bool under = std::all_of(pooled.begin(), pooled.end(), [&](const Cell* cell) {
                    return starShares(row, {cell})[3] <= aim3;
                });
                if (under) {
                    best = t;
                }
            }
            row.threeStarSec = best;
            writeCopyRow(doc, m_copy, row);
        }
    }

    // The target has a level on the copy's version.
    bool covers(const Target* target, bool mineral) const {
        return std::any_of(m_goals.begin(), m_goals.end(),
                           [&](const Goal& g) { return g.target == target && g.mineral == mineral; });
    }

    void describe(const CopyRow& row, const Cells& cells, std::ostringstream& report) const {
        for (const Goal& goal : m_goals) {
            const Target& t = *goal.target;
            const Cell& cell = cells.at({goal.mineral, t.bot});
            std::string what;
            bool met = true;
            switch (t.kind) {
            case Target::Kind::Win:
                met = cell.winRate() >= t.low && cell.winRate() <= t.high;
                what = "win " + fixed(cell.winRate(), 1) + " % (" + fixed(t.low, 0) + "-" + fixed(t.high, 0) +
                       ")";
                break;
            case Target::Kind::Wall:
                met = cell.meanWallLeft() <= t.high;
                what = "wall left " + fixed(cell.meanWallLeft(), 2) + " (at most " + fixed(t.high, 2) + ")";
                break;
            case Target::Kind::Stars: {
                const std::vector<double> shares = starShares(row, {&cell});
                met = shares[3] <= t.high && shares[2] >= t.low;
                what = "3 stars " + fixed(shares[3], 1) + " % (at most " + fixed(t.high, 0) + "), 2 stars " +
                       fixed(shares[2], 1) + " % (at least " + fixed(t.low, 0) + ")";
                break;
            }
            case Target::Kind::Endless:
                met = median(cell.minutes) >= t.low && median(cell.minutes) <= t.high;
                what = "wall falls after " + fixed(median(cell.minutes), 1) + " min (median; " +
                       fixed(t.low, 0) + "-" + fixed(t.high, 0) + ")";
                break;
            case Target::Kind::Casts:
                met = cell.fights > 0 && cell.casts / cell.fights >= t.low;
                what = "casts " + fixed(cell.fights > 0 ? cell.casts / cell.fights : 0, 2) +
                       " a fight (at least " + fixed(t.low, 2) + ")";
                break;
            }
            report << "  " << levelName(m_copy, goal.mineral) << " " << bots::botName(t.bot) << ": " << what
                   << (met ? "" : "  NOT MET") << "\n";
        }
    }

    int m_copy;
    std::vector<Goal> m_goals;
    const TuneOptions& m_options;
    const Measure& m_measure;
    std::FILE* m_progress;
    std::set<CellKey> m_keys;
};

} // namespace

Level levelCopy(int level) {
    if (level <= 1) {
        return {1, false};
    }
    return {level / 2, level % 2 == 0};
}

bool parseTargets(const std::string& text, std::vector<Target>* targets, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) {
            continue;
        }
        Target t;
        t.line = number;
        std::string bot;
        std::string levels;
        const auto fail = [&](const std::string& why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(words >> bot) || !bots::parseBotName(bot, &t.bot)) {
            return fail("no such bot '" + bot + "'");
        }
        std::vector<double> numbers;
        if (kind != "endless") {
            if (!(words >> levels) || !bots::parseNumberRange(levels, std::numeric_limits<int>::max(),
                                                              &t.firstLevel, &t.lastLevel)) {
                return fail("levels '" + levels + "' are not a level or a range A-B");
            }
        }
        double value = 0;
        while (words >> value) {
            numbers.push_back(value);
        }
        if (!words.eof()) {
            return fail("a number was expected");
        }
        const auto count = [&](size_t least, size_t most) {
            return numbers.size() >= least && numbers.size() <= most;
        };
        if (kind == "win" && count(2, 4)) {
            t.kind = Target::Kind::Win;
        } else if (kind == "endless" && count(2, 3)) {
            t.kind = Target::Kind::Endless;
        } else if (kind == "wall" && count(1, 1)) {
            t.kind = Target::Kind::Wall;
            t.high = numbers[0];
        } else if (kind == "stars" && count(2, 2)) {
            t.kind = Target::Kind::Stars;
            t.high = numbers[0];
            t.low = numbers[1];
        } else if (kind == "casts" && count(1, 1)) {
            t.kind = Target::Kind::Casts;
            t.low = numbers[0];
        } else {
            return fail("'" + kind + "' with " + std::to_string(numbers.size()) + " numbers is not a target");
        }
        if (t.kind == Target::Kind::Win || t.kind == Target::Kind::Endless) {
            t.low = numbers[0];
            t.high = numbers[1];
            t.aim = numbers.size() > 2 ? numbers[2] : (t.low + t.high) / 2;
            t.floor = numbers.size() > 3 ? numbers[3] : t.low;
            if (t.low > t.high) {
                return fail("the band's low end is above its high end");
            }
        }
        targets->push_back(t);
    }
    return true;
}

TuneResult tuneCopies(const std::string& doc, const std::vector<Target>& targets, const TuneOptions& options,
                      const Measure& measure, std::FILE* progress) {
    std::map<int, std::vector<Goal>> byCopy;
    for (const Target& t : targets) {
        if (t.kind == Target::Kind::Endless) {
            byCopy[kInfiniteCopyId].push_back({&t, false});
            continue;
        }
        std::set<std::pair<int, bool>> seen;
        for (int level = t.firstLevel; level <= t.lastLevel; ++level) {
            const Level l = levelCopy(level);
            if (seen.insert({l.copy, l.mineral}).second) {
                byCopy[l.copy].push_back({&t, l.mineral});
            }
        }
    }
    TuneResult result;
    result.doc = doc;
    std::ostringstream report;
    for (auto& entry : byCopy) {
        CopyRow row;
        if (entry.first < options.firstCopy || entry.first > options.lastCopy ||
            !readCopyRow(result.doc, entry.first, &row)) {
            continue;
        }
        CopyTuner(entry.first, entry.second, options, measure, progress).run(&result.doc, report);
    }
    result.report = report.str();
    return result;
}

} // namespace tune
