// The balance report: fight records summed up by copy, version and bot, written as JSON and as one
// self-contained HTML page with SVG plots.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "bots/BotMatch.h"

namespace bots {

// A 95 % interval of a rate of k in n (Wilson's score interval: it stays inside 0 to 1 and is honest at 0 and
// at n out of n, where the normal approximation gives a width of 0). 0 to 1 for no fights.
struct RateInterval {
    double low = 0;
    double high = 1;
};
RateInterval wilsonInterval(long long k, long long n);

// What the fights of one copy, version and bot came to.
struct BalanceCell {
    int fights = 0;                                 ///< fights played
    int wins = 0;                                   ///< fights won (the endless copy: the wall fell)
    int timeouts = 0;                               ///< fights that reached the time limit
    int wallLosses = 0;                             ///< fights lost when the wall fell
    int mineralLosses = 0;                          ///< fights lost when the minerals reached the top
    long long moves = 0;                            ///< swaps made, summed
    long long skills = 0;                           ///< skill buttons tapped, summed
    long long props = 0;                            ///< prop buttons tapped, summed
    int stars[4] = {};                              ///< wins by stars (index 1 to 3)
    double winSeconds = 0;                          ///< sum of the fight clock over the wins
    double wallLeft = 0;                            ///< sum over the wins of the wall's share left (0 to 1)
    double score = 0;                               ///< sum of scores
    double gold = 0;                                ///< sum of gold earned
    double seconds = 0;                             ///< sum of the fight clock over every fight
    int minWave = 0;                                ///< fewest waves reached (the endless copy)
    int maxWave = 0;                                ///< most waves reached
    double waves = 0;                               ///< sum of waves reached
    std::array<long long, kSkillKinds + 1> casts{}; ///< monster skill casts by kind

    void add(const FightRecord& record);
    double winRate() const { return fights > 0 ? static_cast<double>(wins) / fights : 0; }
};

// Key: copy, mineral version, bot.
using BalanceKey = std::tuple<int, bool, BotKind>;

// The whole run. What the report shows depends only on the fights and these settings, never on how the
// run was cut up or how long it took, so shards merged give the report of one run.
struct BalanceRun {
    std::map<BalanceKey, BalanceCell> cells; ///< every measured combination
    int seeds = 0;                           ///< start clocks per normal copy and bot
    int mineralSeeds = 0;                    ///< start clocks per mineral copy and bot
    int endlessSeeds = 0;                    ///< start clocks of the endless copy per bot
    long long firstClock = 0;                ///< the first start clock
    double maxSeconds = 0;                   ///< game seconds allowed a fight
    double endlessSeconds = 0;               ///< game seconds allowed an endless fight

    void add(const FightRecord& record) {
        cells[BalanceKey(record.copy, record.mineral, record.bot)].add(record);
    }
    // Adds the records by copy, version, bot and start clock, whatever order they came in: the sums are of
    // doubles, so the report would otherwise depend on which worker finished which fight first.
    void addInFightOrder(std::vector<FightRecord> records);
};

// The first line of a records file: the run's settings, which of its shards the file holds and how many
// fights that shard plays, so that the shards' files can be merged into the report one run would give, and a
// missing or cut-short shard is found.
struct RecordsHeader {
    BalanceRun settings;       ///< the run's settings (no cells)
    int firstCopy = 0;         ///< the copy range
    int lastCopy = 0;          ///<
    std::vector<BotKind> bots; ///< who played, in the run's order
    int shard = 1;             ///< this shard, from 1
    int shards = 1;            ///< of this many
    long long fights = 0;      ///< fights this shard plays
};
std::string headerToJson(const RecordsHeader& header);
bool headerFromJson(const std::string& line, RecordsHeader* header);
// The settings that must agree for two shards to belong to one run (everything but the shard and its fights).
bool sameRun(const RecordsHeader& a, const RecordsHeader& b);

// One record as a line of JSON (the workers' messages), and back; false for a line that is not one.
std::string recordToJson(const FightRecord& record);
bool recordFromJson(const std::string& line, FightRecord* record);

// The grid's levels (1 to 45): each plays a copy in one version.
constexpr int kGridLevels = 45;

// The monster-skill kinds (1 to 7) that the monsters of a copy's waves, and those they call, can cast; empty
// for the endless copy (its waves are made during the fight).
std::vector<int> casterKinds(int copy);

// The report's JSON document: the copies, the grid's levels, and the run's settings.
nlohmann::json balanceJson(const BalanceRun& run);
// The report's HTML page: plots of win rate, stars, time and wall left by level, one panel per bot, then the
// tables of the levels, the endless copy and the casters; no script, no link outside the page.
std::string balanceHtml(const BalanceRun& run);

} // namespace bots
