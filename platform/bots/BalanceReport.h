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

// What the fights of one copy, version and bot came to.
struct BalanceCell {
    int fights = 0;                                 ///< fights played
    int wins = 0;                                   ///< fights won
    int timeouts = 0;                               ///< fights that reached the time limit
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

// The whole run.
struct BalanceRun {
    std::map<BalanceKey, BalanceCell> cells; ///< every measured combination
    int seeds = 0;                           ///< start clocks per normal copy and bot
    int mineralSeeds = 0;                    ///< start clocks per mineral copy and bot
    long long firstClock = 0;                ///< the first start clock
    double wallSeconds = 0;                  ///< real seconds the run took
    int workers = 0;                         ///< worker processes
    double maxSeconds = 0;                   ///< game seconds allowed a fight
    double endlessSeconds = 0;               ///< game seconds allowed an endless fight

    void add(const FightRecord& record) {
        cells[BalanceKey(record.copy, record.mineral, record.bot)].add(record);
    }
    // Adds the records by copy, version, bot and start clock, whatever order they came in: the sums are of
    // doubles, so the report would otherwise depend on which worker finished which fight first.
    void addInFightOrder(std::vector<FightRecord> records);
};

// One record as a line of JSON (the workers' messages), and back; false for a line that is not one.
std::string recordToJson(const FightRecord& record);
bool recordFromJson(const std::string& line, FightRecord* record);

// The report's JSON document.
nlohmann::json balanceJson(const BalanceRun& run);
// The report's HTML page: plots of win rate, stars, time and wall left by copy, then the table; no script,
// no link outside the page.
std::string balanceHtml(const BalanceRun& run);

} // namespace bots
