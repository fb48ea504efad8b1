// The store keys of the user data (Classes/datapool/UserData.h) and the settings manager
// (Classes/shell/QelUserDefaultManager.h), and how a mistyped one is matched to the nearest.
#include "StoreKeys.h"

#include <algorithm>
#include <cctype>

#include "shell/QelUserDefaultManager.h"

namespace gemwall::host {
namespace {

// Whether `key` is `pattern` with its "%d" replaced by a decimal id.
bool matches(const std::string& pattern, const std::string& key) {
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) {
        return pattern == key;
    }
    const std::string prefix = pattern.substr(0, at);
    const std::string suffix = pattern.substr(at + 2);
    if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    size_t first = prefix.size();
    const size_t last = key.size() - suffix.size();
    if (key[first] == '-') {
        ++first;
    }
    if (first == last) {
        return false;
    }
    return std::all_of(key.begin() + static_cast<long>(first), key.begin() + static_cast<long>(last),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The digits at the end of `key` ("" when there are none).
std::string trailingId(const std::string& key) {
    size_t start = key.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(key[start - 1]))) {
        --start;
    }
    return key.substr(start);
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The spelling distance between a and b when it is below limit; otherwise some value of at least limit (the
// search stops once every cell of a row has reached it: the distance can only grow from there).
size_t editDistance(const std::string& a, const std::string& b, size_t limit) {
    const size_t lengthGap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (lengthGap >= limit) {
        return lengthGap; // every edit path inserts or deletes at least the difference in length
    }
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        size_t rowLeast = row[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            rowLeast = std::min(rowLeast, row[j]);
        }
        if (rowLeast >= limit) {
            return rowLeast;
        }
    }
    return row[b.size()];
}

} // namespace

const std::vector<StoreKey>& storeKeys() {
    static const std::vector<StoreKey> keys = {
        {"user_gold", "int", "user data", "gold the player holds"},
        {"prop_%d", "int", "user data", "props held of the prop id (a negative count reads as 0)"},
        {"%d", "text", "user data", "stars (0-3) won on the copy id"},
        {"score%d", "text", "user data", "best score of the copy id"},
        {"MineraL%d", "bool", "user data", "the copy id's mineral version was won"},
        {"reward_time", "text", "user data",
         "start of the local day of the last daily reward (decimal seconds since 1970, 64-bit; an older "
         "int value reads the same; 0 never)"},
        {"reward_grant", "text", "user data",
         "moment of the last daily reward (decimal seconds since 1970; 0 or absent: unknown)"},
        {"endless_best", "int", "user data",
         "most waves an endless fight survived (a negative count reads as 0)"},
        {"bg", "bool", "user data", "background music stopped"},
        {"effect", "bool", "user data", "sound effects stopped"},
        {"begin_guide", "bool", "user data", "the beginner's guide was seen"},
        {"user_score", "float", "user data", "score of the last fight"},
        {"highest_score", "float", "user data", "highest score of any fight"},
        {QelUserDefaultManager::kKeySoundEffectOn, "bool", "settings", "sound effects on"},
        {QelUserDefaultManager::kKeyMusicOn, "bool", "settings", "music on"},
        {QelUserDefaultManager::kKeyUnlockedLevel, "int", "settings",
         "highest unlocked level number (from 1)"},
        {QelUserDefaultManager::kKeyStarFormat, "int", "settings",
         "stars shown on the level number's grid cell"},
    };
    return keys;
}

const StoreKey* findStoreKey(const std::string& key) {
    for (const StoreKey& entry : storeKeys()) {
        if (matches(entry.name, key)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string closestStoreKey(const std::string& key) {
    const std::string id = trailingId(key).empty() ? "1" : trailingId(key);
    // The game's keys are short: past 32 characters a key resembles none of them more, and the spelling
    // distance would cost its length times theirs for every key of the table.
    const std::string wanted = lower(key.substr(0, 32));
    std::string best;
    size_t bestScore = static_cast<size_t>(-1);
    for (const StoreKey& entry : storeKeys()) {
        std::string name = entry.name;
        const size_t at = name.find("%d");
        if (at != std::string::npos) {
            name.replace(at, 2, id);
        }
        const std::string candidate = lower(name);
        if (candidate == trailingId(candidate)) {
            continue; // the bare-id key ("%d") resembles every short word; it is never the suggestion
        }
        // A key that holds the word, or is held by it ("gold" in "user_gold"), beats any spelling distance.
        // Only a distance below the best so far matters; past it the exact figure is not needed.
        size_t score = editDistance(wanted, candidate, bestScore);
        const size_t shorter = std::min(candidate.size(), wanted.size());
        const bool holds =
            candidate.find(wanted) != std::string::npos || wanted.find(candidate) != std::string::npos;
        if (holds && shorter >= 3) {
            score = std::min(score, (std::max(candidate.size(), wanted.size()) - shorter) / 2);
        }
        if (score < bestScore) {
            bestScore = score;
            best = name;
        }
    }
    return best;
}

} // namespace gemwall::host
