// balance: plays copies x bots x start clocks headless in parallel worker processes and writes the balance
// report (balance.json and balance.html) into a folder.
//
//   balance [--quick] [--seeds N] [--mineral-seeds N] [--copies A-B] [--endless-seeds N]
//           [--bots beginner,casual,expert]
//           [--jobs N] [--first-clock EPOCH] [--max-seconds S] [--endless-max-seconds S] [--out DIR]
//           [--assets DIR] [--records FILE]
//
// The full run: copies 1-22, the three bots, 1000 start clocks each, normal and mineral versions, the endless
// copy; --quick takes 50 start clocks. Exit status 0 on success, 2 on bad usage, 1 when a worker failed.
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "HostNumbers.h"
#include "bots/BalanceReport.h"
#include "bots/BotMatch.h"
#include "bots/NumberRange.h"
#include "bots/WorkerPipe.h"
#include "datapool/DataPool.h"
#include "datapool/EndlessTables.h"
#include "datapool/LoadHelper.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "headless/EngineSetup.h"

namespace {

struct Job {
    int copy;             ///< copy to play
    bool mineral;         ///< its mineral version
    bots::BotKind bot;    ///< who plays
    long long startClock; ///< the fight's start clock
};

struct Options {
    int seeds = 1000;
    int mineralSeeds = -1; // same as seeds
    int endlessSeeds = -1; // a tenth of seeds, at least 10
    int firstCopy = 1;
    int lastCopy = 22;
    std::vector<bots::BotKind> bots{std::begin(bots::kAllBots), std::end(bots::kAllBots)};
    int jobs = 0;
    long long firstClock = 1767225600; // 2026-01-01 00:00:00 UTC
    double maxSeconds = 1800;
    double endlessSeconds = 3600;
    std::string out = "balance-report";
    std::string assets;
    std::string records; // every fight's record as a JSON line ("" for none)
    int shard = 1;       // this shard of the run's fights, from 1
    int shards = 1;      // of this many
};

int usage() {
    std::fprintf(stderr,
                 "usage: balance [--quick] [--seeds N] [--mineral-seeds N] [--copies A-B] "
                 "[--endless-seeds N] [--bots beginner,casual,expert] [--jobs N] [--first-clock EPOCH] "
                 "[--max-seconds S] [--endless-max-seconds S] [--out DIR] [--assets DIR] [--records FILE] "
                 "[--shard K/N]\n"
                 "       balance merge [--out DIR] [--assets DIR] RECORDS...\n");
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
        if (arg == "--quick") {
            o->seeds = 50;
        } else if (arg == "--seeds" && hasValue && parseInt(argv[++i], 1, 100000, &v)) {
            o->seeds = static_cast<int>(v);
        } else if (arg == "--mineral-seeds" && hasValue && parseInt(argv[++i], 0, 100000, &v)) {
            o->mineralSeeds = static_cast<int>(v);
        } else if (arg == "--endless-seeds" && hasValue && parseInt(argv[++i], 0, 100000, &v)) {
            o->endlessSeeds = static_cast<int>(v);
        } else if (arg == "--jobs" && hasValue && parseInt(argv[++i], 1, 256, &v)) {
            o->jobs = static_cast<int>(v);
        } else if (arg == "--first-clock" && hasValue && parseInt(argv[++i], 0, 253402300799LL, &v)) {
            o->firstClock = v;
        } else if (arg == "--max-seconds" && hasValue && parseInt(argv[++i], 1, 86400, &v)) {
            o->maxSeconds = static_cast<double>(v);
        } else if (arg == "--endless-max-seconds" && hasValue && parseInt(argv[++i], 1, 86400, &v)) {
            o->endlessSeconds = static_cast<double>(v);
        } else if (arg == "--copies" && hasValue) {
            if (!bots::parseNumberRange(argv[++i], 1000000, &o->firstCopy, &o->lastCopy)) {
                return false;
            }
        } else if (arg == "--bots" && hasValue) {
            o->bots.clear();
            std::string list = argv[++i];
            size_t start = 0;
            while (start <= list.size()) {
                const size_t comma = list.find(',', start);
                const std::string name =
                    list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                bots::BotKind kind;
                if (!bots::parseBotName(name, &kind)) {
                    return false;
                }
                o->bots.push_back(kind);
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        } else if (arg == "--shard" && hasValue) {
            const std::string text = argv[++i];
            const size_t slash = text.find('/');
            long long k = 0, n = 0;
            if (slash == std::string::npos || !parseInt(text.substr(slash + 1).c_str(), 1, 100000, &n) ||
                !parseInt(text.substr(0, slash).c_str(), 1, n, &k)) {
                return false;
            }
            o->shard = static_cast<int>(k);
            o->shards = static_cast<int>(n);
        } else if (arg == "--out" && hasValue) {
            o->out = argv[++i];
        } else if (arg == "--records" && hasValue) {
            o->records = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            o->assets = argv[++i];
        } else {
            return false;
        }
    }
    if (o->mineralSeeds < 0) {
        o->mineralSeeds = o->seeds;
    }
    if (o->endlessSeeds < 0) {
        o->endlessSeeds = std::max(10, o->seeds / 10);
    }
    if (o->shards > 1 && o->records.empty()) {
        std::fprintf(stderr, "balance: a shard (--shard K/N) writes its fights to --records FILE\n");
        return false;
    }
    return !o->bots.empty();
}

// The endless copy is played with the full range (up to the last copy of the grid) or when the range names
// it.
bool playsEndless(const Options& o) {
    return o.lastCopy >= 22 || (o.firstCopy <= kInfiniteCopyId && kInfiniteCopyId <= o.lastCopy);
}

std::vector<Job> makeJobs(const Options& o) {
    // Start clocks run second by second, so that every phase of the four-second coin is met. The endless
    // fights are the longest: they go first, so that no worker ends the run alone with one of them.
    std::vector<Job> jobs;
    const bool endless =
        o.lastCopy >= 22 || (o.firstCopy <= kInfiniteCopyId && kInfiniteCopyId <= o.lastCopy);
    if (endless) {
        for (int seed = 0; seed < o.endlessSeeds; ++seed) {
            for (bots::BotKind bot : o.bots) {
                jobs.push_back({kInfiniteCopyId, false, bot, o.firstClock + seed});
            }
        }
    }
    const int most = std::max(o.seeds, o.mineralSeeds);
    // Shard K of N plays every N-th fight from the K-th: the long endless fights at the front spread over the
    // shards.
    for (int seed = 0; seed < most; ++seed) {
        for (int copy = o.lastCopy; copy >= o.firstCopy; --copy) {
            if (copy == kInfiniteCopyId) {
                continue; // its fights are the endless ones above
            }
            for (bots::BotKind bot : o.bots) {
                if (seed < o.seeds) {
                    jobs.push_back({copy, false, bot, o.firstClock + seed});
                }
                if (seed < o.mineralSeeds) {
                    jobs.push_back({copy, true, bot, o.firstClock + seed});
                }
            }
        }
    }
    std::vector<Job> shard;
    for (size_t i = static_cast<size_t>(o.shard - 1); i < jobs.size(); i += static_cast<size_t>(o.shards)) {
        shard.push_back(jobs[i]);
    }
    return shard;
}

// The run's settings as the report and a records file's header give them.
bots::RecordsHeader headerOf(const Options& o, size_t fights) {
    bots::RecordsHeader h;
    h.settings.seeds = o.seeds;
    h.settings.mineralSeeds = o.mineralSeeds;
    h.settings.endlessSeeds = playsEndless(o) ? o.endlessSeeds : 0;
    h.settings.firstClock = o.firstClock;
    h.settings.maxSeconds = o.maxSeconds;
    h.settings.endlessSeconds = o.endlessSeconds;
    h.firstCopy = o.firstCopy;
    h.lastCopy = o.lastCopy;
    h.bots = o.bots;
    h.shard = o.shard;
    h.shards = o.shards;
    h.fights = static_cast<long long>(fights);
    return h;
}

// Every copy of the range must be in the game data: a range beyond it is a typing error, not a sweep of
// empty fights (and a huge one would not fit in memory).
bool copiesInData(const Options& o) {
    const ConfigCopy& table = DataPool::shareInstance()->m_configCopy;
    for (int copy = o.firstCopy; copy <= o.lastCopy; ++copy) {
        if (table.getConfigCopyItem(static_cast<unsigned>(copy)) == nullptr) {
            std::string known;
            for (const auto& item : table.m_items) {
                known += (known.empty() ? "" : " ") + std::to_string(item.first);
            }
            std::fprintf(stderr,
                         "balance: copy %d of --copies %d-%d is not in the game data (its copies: %s)\n",
                         copy, o.firstCopy, o.lastCopy, known.c_str());
            return false;
        }
    }
    return true;
}

// Makes the report's folder (not its parents) and checks that a file can be made in it.
bool writableFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "balance: cannot make the report folder '%s': %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::string probe = folder + "/.balance-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        std::fprintf(stderr, "balance: cannot write into the report folder '%s': %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Writes a whole file; false, with a message, when any of it could not be written.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "balance: writing '%s' failed\n", path.c_str());
        return false;
    }
    return true;
}

// A worker: takes the next job from the counter the workers share until none is left, and writes one JSON
// line per fight.
[[noreturn]] void runWorker(const std::vector<Job>& jobs, std::atomic<size_t>* next, int fd,
                            const Options& o) {
    for (size_t i = next->fetch_add(1); i < jobs.size(); i = next->fetch_add(1)) {
        const Job& job = jobs[i];
        const double limit = job.copy == kInfiniteCopyId ? o.endlessSeconds : o.maxSeconds;
        bots::FightRecord record = bots::playFight(job.copy, job.mineral, job.bot, job.startClock, limit);
        if (!bots::writeAll(fd, bots::recordToJson(record) + "\n")) {
            _exit(1);
        }
    }
    close(fd);
    _exit(0);
}

// The engine headless and the game data, as every fight and the report need them.
void setUpGame(const std::string& assets) {
    engine::setLogEcho(false);
    gemwall::host::EngineSetup setup;
    setup.assetRoot = assets;
    setup.headless = true;
    gemwall::host::setupEngine(setup);
    // Headless fights draw nothing: no draw list is built at all.
    engine::Director::getInstance().setRenderBackend(nullptr);
    LoadHelper::load();
}

bool writeReport(const bots::BalanceRun& run, const std::string& folder, std::string* paths) {
    const std::string jsonPath = folder + "/balance.json";
    const std::string htmlPath = folder + "/balance.html";
    if (!writeFile(jsonPath, bots::balanceJson(run).dump(1) + "\n") ||
        !writeFile(htmlPath, bots::balanceHtml(run))) {
        return false;
    }
    *paths = jsonPath + " and " + htmlPath;
    return true;
}

// `balance merge [--out DIR] [--assets DIR] RECORDS...`: the records files of a run's shards (or of a whole
// run) become the report that run would have written. Every shard of the run must be there once, with all
// its fights.
int mergeMain(int argc, char** argv) {
    std::string out = "balance-report";
    std::string assets;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        return usage();
    }
    std::vector<bots::FightRecord> records;
    std::vector<bots::RecordsHeader> headers;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string line;
        bots::RecordsHeader header;
        if (!in || !std::getline(in, line) || !bots::headerFromJson(line, &header)) {
            std::fprintf(stderr, "balance merge: '%s' is not a records file of the balance tool\n",
                         file.c_str());
            return 1;
        }
        if (!headers.empty() && !bots::sameRun(headers.front(), header)) {
            std::fprintf(stderr, "balance merge: '%s' belongs to another run than '%s'\n", file.c_str(),
                         files.front().c_str());
            return 1;
        }
        for (size_t h = 0; h < headers.size(); ++h) {
            if (headers[h].shard == header.shard) {
                std::fprintf(stderr, "balance merge: '%s' and '%s' are both shard %d/%d\n", files[h].c_str(),
                             file.c_str(), header.shard, header.shards);
                return 1;
            }
        }
        long long count = 0;
        int lineNumber = 1;
        while (std::getline(in, line)) {
            ++lineNumber;
            bots::FightRecord record;
            if (!bots::recordFromJson(line, &record)) {
                std::fprintf(stderr, "balance merge: %s:%d is not a fight record\n", file.c_str(),
                             lineNumber);
                return 1;
            }
            records.push_back(record);
            ++count;
        }
        if (count != header.fights) {
            std::fprintf(stderr, "balance merge: '%s' holds %lld of the %lld fights of shard %d/%d\n",
                         file.c_str(), count, header.fights, header.shard, header.shards);
            return 1;
        }
        headers.push_back(header);
    }
    if (static_cast<int>(headers.size()) != headers.front().shards) {
        std::string missing;
        for (int k = 1; k <= headers.front().shards; ++k) {
            bool found = false;
            for (const bots::RecordsHeader& h : headers) {
                found = found || h.shard == k;
            }
            if (!found) {
                missing += (missing.empty() ? "" : " ") + std::to_string(k);
            }
        }
        std::fprintf(stderr, "balance merge: shards missing of %d: %s\n", headers.front().shards,
                     missing.c_str());
        return 1;
    }
    setUpGame(assets.empty() ? gemwall::host::defaultAssetRoot(argv[0]) : assets);
    if (!writableFolder(out)) {
        return 1;
    }
    bots::BalanceRun run = headers.front().settings;
    const size_t fights = records.size();
    run.addInFightOrder(std::move(records));
    std::string paths;
    if (!writeReport(run, out, &paths)) {
        return 1;
    }
    std::printf("balance merge: %zu fights of %zu shard(s); wrote %s\n", fights, headers.size(),
                paths.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "merge") {
        return mergeMain(argc, argv);
    }
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        return usage();
    }
    if (options.assets.empty()) {
        options.assets = gemwall::host::defaultAssetRoot(argv[0]);
    }
    setUpGame(options.assets);
    if (!copiesInData(options)) {
        return 2;
    }
    // Where the results go is checked before the sweep: a sweep whose results cannot be written is time lost.
    std::ofstream records;
    if (!options.records.empty()) {
        records.open(options.records, std::ios::out | std::ios::trunc);
        if (!records) {
            std::fprintf(stderr, "balance: cannot write the records file '%s': %s\n", options.records.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // A shard writes only its records: the report comes from merging every shard's records.
    const bool report = options.shards == 1;
    if (report && !writableFolder(options.out)) {
        return 1;
    }
    const std::vector<Job> jobs = makeJobs(options);
    if (records.is_open()) {
        records << bots::headerToJson(headerOf(options, jobs.size())) << "\n";
    }
    int workers = options.jobs > 0 ? options.jobs : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));

    // The job counter lives in memory shared with the workers.
    void* shared =
        mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("balance: mmap");
        return 1;
    }
    std::atomic<size_t>* next = new (shared) std::atomic<size_t>(0);

    const auto begin = std::chrono::steady_clock::now();
    std::vector<pollfd> pipes;
    std::vector<pid_t> children;
    std::vector<std::string> pending;
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("balance: pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("balance: fork");
            return 1;
        }
        if (pid == 0) {
            close(fds[0]);
            for (const pollfd& p : pipes) {
                close(p.fd);
            }
            runWorker(jobs, next, fds[1], options);
        }
        close(fds[1]);
        pipes.push_back({fds[0], POLLIN, 0});
        children.push_back(pid);
        pending.emplace_back();
    }

    bots::BalanceRun run = headerOf(options, jobs.size()).settings;
    std::vector<bots::FightRecord> played;
    played.reserve(jobs.size());
    size_t done = 0;
    size_t open = pipes.size();
    auto lastProgress = begin;
    bool bad = false;
    while (open > 0) {
        if (poll(pipes.data(), pipes.size(), 500) < 0) {
            continue;
        }
        for (size_t w = 0; w < pipes.size(); ++w) {
            if (pipes[w].fd < 0 || !(pipes[w].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[65536];
            const ssize_t n = read(pipes[w].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(pipes[w].fd);
                pipes[w].fd = -1;
                --open;
                continue;
            }
            pending[w].append(buffer, static_cast<size_t>(n));
            size_t newline = 0;
            while ((newline = pending[w].find('\n')) != std::string::npos) {
                bots::FightRecord record;
                if (records.is_open()) {
                    records << pending[w].substr(0, newline) << "\n";
                }
                if (bots::recordFromJson(pending[w].substr(0, newline), &record)) {
                    played.push_back(record);
                    ++done;
                } else {
                    bad = true;
                }
                pending[w].erase(0, newline + 1);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress > std::chrono::milliseconds(500) || open == 0) {
            lastProgress = now;
            const double elapsed = std::chrono::duration<double>(now - begin).count();
            const double eta = done > 0 ? elapsed * (static_cast<double>(jobs.size()) / done - 1) : 0;
            std::fprintf(stderr, "\rbalance: %zu/%zu fights, %d workers, %.0f s, about %.0f s left   ", done,
                         jobs.size(), workers, elapsed, eta);
            std::fflush(stderr);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            bad = true;
        }
    }
    run.addInFightOrder(std::move(played));
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fprintf(stderr, "\n");
    if (records.is_open()) {
        records.close();
        if (records.fail()) {
            std::fprintf(stderr, "balance: writing the records file '%s' failed\n", options.records.c_str());
            bad = true;
        }
    }
    std::string paths = options.records;
    if (report && !writeReport(run, options.out, &paths)) {
        return 1;
    }
    std::printf("balance: %zu fights in %.1f s with %d workers; wrote %s\n", done, wallSeconds, workers,
                paths.c_str());
    if (bad || done != jobs.size()) {
        std::fprintf(stderr, "balance: %zu of %zu fights reported\n", done, jobs.size());
        return 1;
    }
    return 0;
}
