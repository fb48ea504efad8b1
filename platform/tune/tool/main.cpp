// balance-tune: moves the knobs of each copy (its wall, the monsters of its waves, its star limits) until
// the bots meet the targets of a target file, and writes the tuned game data and a report of what moved.
//
//   balance-tune --targets FILE [--data FILE] [--out FILE] [--report FILE] [--seeds N] [--endless-seeds N]
//                [--jobs N] [--first-clock EPOCH] [--copies A-B] [--wall-range F] [--max-monsters N]
//                [--max-seconds S] [--endless-max-seconds S] [--assets DIR]
//
// The same targets, data and clocks give the same output whatever the number of workers. Exit status 0 on
// success, 2 on bad usage, 1 when a file cannot be read or written or a worker failed.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "HostNumbers.h"
#include "bots/NumberRange.h"
#include "datapool/DataPool.h"
#include "datapool/LoadHelper.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "headless/EngineSetup.h"
#include "tune/Measure.h"
#include "tune/Tuner.h"

namespace {

struct Options {
    std::string targets;
    std::string data; // "" for the assets' basedata.xml
    std::string out = "balance-tune/basedata.xml";
    std::string report = "balance-tune/report.txt";
    std::string assets;
    int jobs = 8;
    tune::TuneOptions tune;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: balance-tune --targets FILE [--data FILE] [--out FILE] [--report FILE] "
        "[--seeds N] [--endless-seeds N] [--jobs N] [--first-clock EPOCH] [--copies A-B] "
        "[--wall-range F] [--max-monsters N] [--max-seconds S] [--endless-max-seconds S] [--assets DIR]\n");
    return 2;
}

bool parseInt(const char* text, long long low, long long high, long long* value) {
    return gemwall::host::parseIntegerIn(std::string(text), low, high, value);
}

bool parseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long v = 0;
        if (!hasValue) {
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--targets") {
            o->targets = value;
        } else if (arg == "--data") {
            o->data = value;
        } else if (arg == "--out") {
            o->out = value;
        } else if (arg == "--report") {
            o->report = value;
        } else if (arg == "--assets") {
            o->assets = value;
        } else if (arg == "--wall-range" && parseInt(value, 2, 100, &v)) {
            o->tune.wallRange = static_cast<double>(v);
        } else if (arg == "--max-monsters" && parseInt(value, 1, 1000, &v)) {
            o->tune.maxMonsters = static_cast<int>(v);
        } else if (arg == "--seeds" && parseInt(value, 1, 100000, &v)) {
            o->tune.seeds = static_cast<int>(v);
        } else if (arg == "--endless-seeds" && parseInt(value, 1, 100000, &v)) {
            o->tune.endlessSeeds = static_cast<int>(v);
        } else if (arg == "--jobs" && parseInt(value, 1, 256, &v)) {
            o->jobs = static_cast<int>(v);
        } else if (arg == "--first-clock" && parseInt(value, 0, 253402300799LL, &v)) {
            o->tune.firstClock = v;
        } else if (arg == "--max-seconds" && parseInt(value, 1, 86400, &v)) {
            o->tune.maxSeconds = static_cast<double>(v);
        } else if (arg == "--endless-max-seconds" && parseInt(value, 1, 86400, &v)) {
            o->tune.endlessSeconds = static_cast<double>(v);
        } else if (arg == "--copies") {
            if (!bots::parseNumberRange(value, 1000, &o->tune.firstCopy, &o->tune.lastCopy)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return !o->targets.empty();
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    // The file's folder is made when it is missing (one level, as the balance tool does).
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        return usage();
    }
    if (options.assets.empty()) {
        options.assets = gemwall::host::defaultAssetRoot(argv[0]);
    }
    if (options.data.empty()) {
        options.data = options.assets + "/basedata.xml";
    }
    std::string targetText;
    std::string doc;
    if (!readFile(options.targets, &targetText)) {
        std::fprintf(stderr, "balance-tune: cannot read targets '%s'\n", options.targets.c_str());
        return 1;
    }
    if (!readFile(options.data, &doc)) {
        std::fprintf(stderr, "balance-tune: cannot read game data '%s'\n", options.data.c_str());
        return 1;
    }
    std::vector<tune::Target> targets;
    std::string error;
    if (!tune::parseTargets(targetText, &targets, &error)) {
        std::fprintf(stderr, "balance-tune: %s: %s\n", options.targets.c_str(), error.c_str());
        return 1;
    }
    engine::setLogEcho(false);
    gemwall::host::EngineSetup setup;
    setup.assetRoot = options.assets;
    setup.headless = true;
    gemwall::host::setupEngine(setup);
    engine::Director::getInstance().setRenderBackend(nullptr);
    LoadHelper::load();
    if (!DataPool::shareInstance()->loadTablesFromXml(doc.c_str())) {
        std::fprintf(stderr, "balance-tune: '%s' is not game data\n", options.data.c_str());
        return 1;
    }
    const tune::TuneResult result =
        tune::tuneCopies(doc, targets, options.tune, tune::forkedMeasure(options.jobs), stderr);
    if (!writeFile(options.out, result.doc) || !writeFile(options.report, result.report)) {
        std::fprintf(stderr, "balance-tune: cannot write '%s' or '%s'\n", options.out.c_str(),
                     options.report.c_str());
        return 1;
    }
    std::fputs(result.report.c_str(), stdout);
    std::printf("balance-tune: wrote %s and %s\n", options.out.c_str(), options.report.c_str());
    return 0;
}
