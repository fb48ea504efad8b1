// The tuner: reads a target file (what each bot should do on each level), moves each copy's knobs by
// bisection over quick runs of bot fights until the targets are met as far as the knobs allow, and says
// what moved. The fights are played by a measure function the caller gives (in worker processes, or in the
// calling process), so the tuner itself is a pure function of the document, the targets and the clocks.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bots/BotMatch.h"

namespace tune {

// A level of the copy grid: levels 1 and 3 are copy 1, level 2k is copy k's mineral version and level 2k + 1
// its normal version.
struct Level {
    int copy = 0;
    bool mineral = false;
};
Level levelCopy(int level);

// One line of the target file.
struct Target {
    enum class Kind {
        Win,     ///< win rate within [low, high] percent; the wall aims at `aim`, never under `floor`
        Wall,    ///< mean share of the wall left after a win at most `high`
        Stars,   ///< 3-star share of the wins at most `high` percent, 2-star share at least `low` percent
        Endless, ///< median game minutes until the endless wall falls within [low, high]; aims at `aim`
        Casts,   ///< monster skill casts a fight at least `low` (for the copies whose monsters cast)
    };
    Kind kind = Kind::Win;
    bots::BotKind bot = bots::BotKind::Casual;
    int firstLevel = 0; ///< levels the line is about (0 for the endless copy)
    int lastLevel = 0;
    double low = 0;
    double high = 0;
    double aim = 0;
    double floor = 0; ///< a win rate the tuner never accepts less than (the band's low end by default)
    int line = 0;     ///< line in the file
};

// Parses the target file: one target a line, '#' starts a comment.
//   win PERSONA LEVELS LOW HIGH [AIM [FLOOR]]  (percent; AIM defaults to the middle of the band, FLOOR to
//   LOW) wall PERSONA LEVELS MAX                (share of the wall, 0 to 1) stars PERSONA LEVELS MAX3 MIN2
//   (percent of the wins) endless PERSONA LOW HIGH [AIM]         (game minutes) casts PERSONA LEVELS MIN
// LEVELS is a level or a range A-B. False with `error` set (with the line number) on the first bad line.
bool parseTargets(const std::string& text, std::vector<Target>* targets, std::string* error);

// A fight to play.
struct Job {
    int copy = 0;
    bool mineral = false;
    bots::BotKind bot = bots::BotKind::Casual;
    long long startClock = 0;
    double maxSeconds = 0;
};

// Plays the jobs on the game data `doc` and returns their records in job order.
using Measure =
    std::function<std::vector<bots::FightRecord>(const std::string& doc, const std::vector<Job>&)>;

struct TuneOptions {
    int seeds = 60;                    ///< start clocks a copy, version and bot
    int endlessSeeds = 10;             ///< start clocks of the endless copy and bot
    long long firstClock = 1767225600; ///< the first start clock (2026-01-01 00:00 UTC)
    double maxSeconds = 1800;          ///< game seconds allowed a fight
    double endlessSeconds = 3600;      ///< game seconds allowed an endless fight
    int firstCopy = 1;                 ///< copies to tune (the endless copy counts as 25)
    int lastCopy = 25;
    double wallStep = 0.03; ///< the wall's bisection stops within this share
    double wallRange = 4;   ///< the wall moves within its size divided and multiplied by this
    int maxMonsters = 24;   ///< most monsters the tuner adds to a copy
};

struct TuneResult {
    std::string doc;    ///< the tuned document
    std::string report; ///< what moved and what the last runs measured, target by target
};

// Tunes the copies in order (each copy's targets only involve its own knobs). `progress` (may be null) gets
// a line a measure.
TuneResult tuneCopies(const std::string& doc, const std::vector<Target>& targets, const TuneOptions& options,
                      const Measure& measure, std::FILE* progress);

} // namespace tune
