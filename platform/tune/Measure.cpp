// Fights on a tuned document: the tables are loaded from the document text before the fights, so every
// fight (and every forked worker) sees the knobs of the trial.
#include "tune/Measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "bots/BalanceReport.h"
#include "bots/WorkerPipe.h"
#include "datapool/DataPool.h"

namespace tune {
namespace {

// Plays a list of fights and returns one record per job in job order, either in this process or
// spread over forked workers. The parent loads the tables before it forks, so each worker inherits
// them. Worker w plays every count-th job from w on and sends each record through its pipe as a
// line starting with the job's index, which tells the parent where to store it. With 7 jobs and 3
// workers, worker 0 plays jobs 0, 3 and 6, worker 1 plays 1 and 4, and worker 2 plays 2 and 5.
std::vector<bots::FightRecord> playAll(const std::vector<Job>& jobs, size_t first, size_t step,
                                       const std::function<void(size_t, const bots::FightRecord&)>& done) {
    std::vector<bots::FightRecord> records;
    for (size_t i = first; i < jobs.size(); i += step) {
        const Job& j = jobs[i];
        const bots::FightRecord record =
            bots::playFight(j.copy, j.mineral, j.bot, j.startClock, j.maxSeconds);
        if (done) {
            done(i, record);
        }
        records.push_back(record);
    }
    return records;
}

} // namespace

Measure inProcessMeasure() {
    return [](const std::string& doc, const std::vector<Job>& jobs) {
        DataPool::shareInstance()->loadTablesFromXml(doc.c_str());
        return playAll(jobs, 0, 1, {});
    };
}

Measure forkedMeasure(int workers) {
    return [workers](const std::string& doc, const std::vector<Job>& jobs) {
        DataPool::shareInstance()->loadTablesFromXml(doc.c_str());
        std::vector<bots::FightRecord> records(jobs.size());
        // Each slot starts as a timed-out fight of its job and is replaced when the worker's line
        // arrives.
        for (size_t i = 0; i < jobs.size(); ++i) {
            records[i].copy = jobs[i].copy;
            records[i].mineral = jobs[i].mineral;
            records[i].bot = jobs[i].bot;
            records[i].startClock = jobs[i].startClock;
            records[i].timedOut = true;
        }
        // No more workers than jobs, but at least one: 8 workers for 3 jobs become 3.
        const size_t count = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(workers), jobs.size()));
        std::vector<int> pipes;
        std::vector<pid_t> children;
        // Output still buffered here would be copied into each child and could be printed twice.
        std::fflush(nullptr);
        for (size_t w = 0; w < count; ++w) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("balance-tune: pipe");
                break;
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("balance-tune: fork");
                close(fds[0]);
                close(fds[1]);
                break;
            }
            if (pid == 0) {
                close(fds[0]);
                // Read ends inherited from earlier workers are closed, or those pipes would keep a
                // reader after the parent closed its own.
                for (int fd : pipes) {
                    close(fd);
                }
                bool ok = true;
                playAll(jobs, w, count, [&](size_t index, const bots::FightRecord& record) {
                    ok = ok && bots::writeAll(fds[1], std::to_string(index) + " " +
                                                          bots::recordToJson(record) + "\n");
                });
                close(fds[1]);
                // Leaves without running the exit handlers and stream flushes inherited from the
                // parent.
                _exit(ok ? 0 : 1);
            }
            // The parent must drop its write end, otherwise the read loop below would never see
            // the end of the pipe.
            close(fds[1]);
            pipes.push_back(fds[0]);
            children.push_back(pid);
        }
        bool failed = false;
        // Each worker's lines are read to its end in turn: a worker that fills its pipe waits for its turn.
        for (size_t w = 0; w < pipes.size(); ++w) {
            std::string text;
            char buffer[65536];
            ssize_t n = 0;
            while ((n = read(pipes[w], buffer, sizeof buffer)) > 0) {
                text.append(buffer, static_cast<size_t>(n));
            }
            close(pipes[w]);
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line)) {
                const size_t space = line.find(' ');
                const size_t index = std::strtoul(line.c_str(), nullptr, 10);
                bots::FightRecord record;
                // In "12 {...}" the index is 12 and the record follows the first space. Lines
                // without a space, with an index out of range or with an unreadable record are
                // dropped.
                if (space != std::string::npos && index < records.size() &&
                    bots::recordFromJson(line.substr(space + 1), &record)) {
                    records[index] = record;
                }
            }
            int status = 0;
            // Waiting comes after reading, since a child blocked on a full pipe would never exit.
            waitpid(children[w], &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                failed = true;
            }
        }
        if (failed || children.size() < count) {
            // A measure with missing fights would steer the knobs wrong: stop rather than tune on it.
            std::fprintf(stderr, "balance-tune: a worker failed\n");
            std::exit(1);
        }
        return records;
    };
}

} // namespace tune
