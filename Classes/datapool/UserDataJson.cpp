// JSON text of the player's progress for the script runner.
#include "datapool/UserDataJson.h"

#include "datapool/DataPool.h"
#include "datapool/UserData.h"

namespace {

// Builds the progress dump by appending to one string, with no JSON library. userDataJson writes
// gold, then four maps through appendObject, which takes a small function that turns each map
// value into text, and finally the guide flag. Nothing is escaped, because the names are literals
// and the values are numbers or true and false.
template <class Map, class ValueFn>
void appendObject(std::string& out, const char* key, const Map& map, ValueFn value) {
    out += '"';
    out += key;
    out += "\":{";
    bool first = true;
    for (const auto& entry : map) {
        if (!first) {
            out += ',';
        }
        first = false;
        // Ids are quoted because JSON names must be strings; an empty map gives just {}.
        out += '"' + std::to_string(entry.first) + "\":" + value(entry.second);
    }
    out += '}';
}

} // namespace

std::string userDataJson(const UserData& userData) {
    std::string out = "{\"gold\":" + std::to_string(userData.getGold()) + ',';
    appendObject(out, "props", userData.getPropNumList(), [](unsigned n) { return std::to_string(n); });
    out += ',';
    appendObject(out, "stars", userData.getStarMap(),
                 [](const CopyScore* record) { return std::to_string(record->star); });
    out += ',';
    appendObject(out, "scores", userData.getScoreMap(),
                 [](const CopyScore* record) { return std::to_string(record->score); });
    out += ',';
    appendObject(out, "mineral", userData.getMineralMap(),
                 [](bool won) { return std::string(won ? "true" : "false"); });
    // The std::string makes this a string concatenation; two character pointers cannot be added.
    out += std::string(",\"guide\":") + (userData.getBeginnersGuide() ? "true" : "false");
    out += '}';
    return out;
}

std::string userDataJson() {
    return userDataJson(DataPool::shareInstance()->m_userData);
}
