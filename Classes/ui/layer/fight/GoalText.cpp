// The goal texts from the text table's patterns.
#include "ui/layer/fight/GoalText.h"

#include <algorithm>

#include "datapool/ConfigText.h"

namespace goals {

namespace {

// A time limit at or above this (a negative number in the data, read unsigned) is no limit a player can
// miss.
constexpr float kNoTimeLimit = 2147483648.0f;

std::string pattern(const ConfigText& texts, unsigned id) {
    const char* text = texts.getText(id);
    return text != nullptr ? std::string(text) : std::string();
}

std::string secondsText(float seconds) {
    return std::to_string(static_cast<unsigned long long>(seconds));
}

// The rule of a star that needs the wall at least `hp` (0: any) and the time at most `seconds`.
std::string ruleLine(const ConfigText& texts, unsigned hp, float seconds) {
    const bool wall = hp > 0;
    const bool time = seconds < kNoTimeLimit;
    const std::vector<std::pair<std::string, std::string>> values = {{"hp", std::to_string(hp)},
                                                                     {"sec", secondsText(seconds)}};
    if (wall && time) {
        return fill(pattern(texts, kTextWallAndTime), values);
    }
    if (wall) {
        return fill(pattern(texts, kTextWall), values);
    }
    if (time) {
        return fill(pattern(texts, kTextTime), values);
    }
    return pattern(texts, kTextWin);
}

} // namespace

std::string fill(const std::string& pattern, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    size_t at = 0;
    while (at < pattern.size()) {
        bool replaced = false;
        if (pattern[at] == '{') {
            for (const auto& value : values) {
                const std::string key = "{" + value.first + "}";
                if (pattern.compare(at, key.size(), key) == 0) {
                    out += value.second;
                    at += key.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += pattern[at++];
        }
    }
    return out;
}

GoalLines goalLines(const ConfigText& texts, const base::StarGoals& goals, int theme, int level) {
    GoalLines lines;
    lines.level = fill(pattern(texts, kTextLevel),
                       {{"theme", std::to_string(theme)}, {"level", std::to_string(level)}});
    lines.stars[0] = pattern(texts, kTextWin);
    lines.stars[1] = ruleLine(texts, goals.wallHp, goals.twoStarSeconds);
    // Three stars also need the two-star limits: the time shown is the tighter of the two.
    lines.stars[2] = ruleLine(texts, 0, std::min(goals.twoStarSeconds, goals.threeStarSeconds));
    return lines;
}

std::string missedLine(const ConfigText& texts, const base::StarGoals& goals,
                       const base::MissedStars& missed) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"hp", std::to_string(goals.wallHp)},
        {"sec", secondsText(missed.threeStarTime ? goals.threeStarSeconds : goals.twoStarSeconds)}};
    if (missed.wall && missed.twoStarTime) {
        return fill(pattern(texts, kTextMissedBoth), values);
    }
    if (missed.wall) {
        return fill(pattern(texts, kTextMissedWall), values);
    }
    if (missed.twoStarTime) {
        return fill(pattern(texts, kTextMissedTime), values);
    }
    if (missed.threeStarTime) {
        return fill(pattern(texts, kTextMissedThird), values);
    }
    return std::string();
}

} // namespace goals
