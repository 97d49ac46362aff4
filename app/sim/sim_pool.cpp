#include "app/sim/sim_pool.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/sim/sim_summary.h"

namespace {
std::string GroupKey(const SimRunResult& r) {
    return std::string(RunModeWord(r.mode)) + "-" + RunCharacterWord(r.character);
}

// What a worker tells the parent of a run: its run line and the timings.
std::string ResultLine(const SimRunResult& r) {
    nlohmann::ordered_json j = RunFields(r);
    j["seconds"] = r.seconds;
    j["gameSeconds"] = r.gameSeconds;
    return j.dump();
}

SimRunResult ResultFrom(const nlohmann::json& j) {
    SimRunResult r;
    const std::optional<RunRecord> record = RunRecordFromJson(j);
    if (!record) throw nlohmann::json::other_error::create(501, "a worker's run line without its record", &j);
    r.index = j.at("index");
    r.seed = record->seed;
    r.mode = record->mode;
    r.character = record->character;
    r.skill = j.at("skill");
    r.level = record->outcome.level;
    r.diamonds = record->outcome.diamonds;
    r.boxes = record->outcome.boxes;
    r.time = record->outcome.time;
    r.cause = record->outcome.cause;
    r.frames = record->outcome.frames;
    r.hops = j.at("hops");
    r.slips = j.at("slips");
    r.seconds = j.at("seconds");
    r.gameSeconds = j.at("gameSeconds");
    return r;
}

// What one worker keeps of its own runs: the best and the worst of each group with their replays.
struct Extremes {
    std::map<std::string, SimRunResult> best, worst;
    void Offer(const SimRunResult& r) {
        const std::string key = GroupKey(r);
        auto b = best.find(key);
        if (b == best.end() || BetterRun(r, b->second)) best[key] = r;
        auto w = worst.find(key);
        if (w == worst.end() || WorseRun(r, w->second)) worst[key] = r;
    }
};

std::string ReplayFile(const std::string& folder, const char* which, const std::string& key, int job) {
    std::string name = std::string(which) + "-" + key;
    if (job >= 0) name += ".job" + std::to_string(job);
    return (std::filesystem::path(folder) / (name + ".replay.json")).string();
}

void WriteExtremes(const Extremes& e, const std::string& folder, int job) {
    std::string error;
    for (const auto& [key, r] : e.best)
        if (r.replay) r.replay->Save(ReplayFile(folder, "best", key, job), error);
    for (const auto& [key, r] : e.worst)
        if (r.replay) r.replay->Save(ReplayFile(folder, "worst", key, job), error);
}

void DrawProgress(std::size_t done, std::size_t total) {
    constexpr int kWidth = 40;
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu runs", bar.c_str(), done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// The data folder of a worker, named after the simulation's own process.
std::string WorkerFolder(pid_t parent, int job) {
    return (std::filesystem::temp_directory_path() /
            ("hopspire-sim-" + std::to_string(parent) + "-" + std::to_string(job)))
        .string();
}

// One worker's share, reported line by line to `fd`: "S index" as a run starts, "R {...}" when it ends,
// "E index what" when it threw.
void Work(const std::vector<SimRunPlan>& plans, int job, std::atomic<long>& next, int fd,
          const SimPoolOptions& options, pid_t parent) {
    Extremes extremes;
    // Runs go to whichever worker is free next: long runs do not keep the others waiting.
    for (std::size_t i; (i = static_cast<std::size_t>(next.fetch_add(1))) < plans.size();) {
        SimRunPlan plan = plans[i];
        plan.dataFolder = WorkerFolder(parent, job);
        plan.record = !options.replayFolder.empty();
        WriteAll(fd, "S " + std::to_string(plan.index) + "\n");
        try {
            SimRunResult r = RunOne(plan);
            WriteAll(fd, "R " + ResultLine(r) + "\n");
            if (plan.record) extremes.Offer(r);
        } catch (const std::exception& e) {
            std::string what = e.what();
            for (char& c : what)
                if (c == '\n') c = ' ';
            WriteAll(fd, "E " + std::to_string(plan.index) + " " + what + "\n");
        }
    }
    if (!options.replayFolder.empty()) WriteExtremes(extremes, options.replayFolder, job);
}

// Keeps the global best and worst replay of each group among the workers' files.
void PickReplays(const std::vector<SimRunResult>& results, const SimPoolOptions& options,
                 std::map<long, int>& jobOf) {
    Extremes all;
    for (const SimRunResult& r : results) all.Offer(r);
    auto keep = [&](const char* which, const std::map<std::string, SimRunResult>& chosen) {
        for (const auto& [key, r] : chosen) {
            std::error_code ec;
            std::filesystem::rename(ReplayFile(options.replayFolder, which, key, jobOf[r.index]),
                                    ReplayFile(options.replayFolder, which, key, -1), ec);
        }
    };
    keep("best", all.best);
    keep("worst", all.worst);
    for (int j = 0; j < options.jobs; ++j)
        for (const auto& [key, r] : all.best) {
            std::error_code ec;
            std::filesystem::remove(ReplayFile(options.replayFolder, "best", key, j), ec);
            std::filesystem::remove(ReplayFile(options.replayFolder, "worst", key, j), ec);
        }
}
}  // namespace

std::vector<SimRunResult> RunPool(const std::vector<SimRunPlan>& plans, const SimPoolOptions& options,
                                  std::string& error) {
    const int jobs =
        std::max(1, std::min<int>(options.jobs, static_cast<int>(std::max<std::size_t>(1, plans.size()))));
    SimPoolOptions o = options;
    o.jobs = jobs;
    std::vector<std::optional<SimRunResult>> got(plans.size());
    std::map<long, std::size_t> slot;
    for (std::size_t i = 0; i < plans.size(); ++i) slot[plans[i].index] = i;
    std::size_t done = 0;
    if (o.progress) DrawProgress(0, plans.size());

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
        long running = -1;
        bool open = true;
    };
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    const pid_t parent = ::getpid();
    // The next run to take, shared by the workers.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        error = std::string("cannot share memory with the workers: ") + std::strerror(errno);
        return {};
    }
    auto* next = new (shared) std::atomic<long>(0);
    std::fflush(stdout);
    std::fflush(stderr);
    for (int j = 0; j < jobs; ++j) {
        int p[2];
        if (::pipe(p) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return {};
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            return {};
        }
        if (pid == 0) {
            ::close(p[0]);
            for (int k = 0; k < j; ++k) ::close(workers[static_cast<std::size_t>(k)].fd);
            Work(plans, j, *next, p[1], o, parent);
            ::close(p[1]);
            std::_Exit(0);
        }
        ::close(p[1]);
        workers[static_cast<std::size_t>(j)].pid = pid;
        workers[static_cast<std::size_t>(j)].fd = p[0];
    }

    std::vector<std::string> failures;
    std::map<long, int> jobOf;
    auto handle = [&](Worker& w, const std::string& line) {
        if (line.rfind("S ", 0) == 0) {
            w.running = std::stol(line.substr(2));
            jobOf[w.running] = static_cast<int>(&w - workers.data());
        } else if (line.rfind("R ", 0) == 0) {
            SimRunResult r = ResultFrom(nlohmann::json::parse(line.substr(2)));
            w.running = -1;
            if (auto it = slot.find(r.index); it != slot.end()) got[it->second] = std::move(r);
            ++done;
            if (o.progress) DrawProgress(done, plans.size());
        } else if (line.rfind("E ", 0) == 0) {
            w.running = -1;
            failures.push_back("run " + line.substr(2));
        }
    };
    std::size_t open = workers.size();
    while (open > 0) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < workers.size(); ++i)
            if (workers[i].open) {
                fds.push_back({workers[i].fd, POLLIN, 0});
                which.push_back(i);
            }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = workers[which[k]];
            char buf[65536];
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                w.open = false;
                ::close(w.fd);
                --open;
                continue;
            }
            w.buffer.append(buf, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
                handle(w, w.buffer.substr(0, nl));
                w.buffer.erase(0, nl + 1);
            }
        }
    }
    for (Worker& w : workers) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::string how = WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                                  : "status " + std::to_string(WEXITSTATUS(status));
            failures.push_back("a worker stopped (" + how + ")" +
                               (w.running >= 0 ? " in run " + std::to_string(w.running) + " (seed " +
                                                     std::to_string(plans[slot[w.running]].seed) + ")"
                                               : ""));
        }
        std::error_code ec;
        std::filesystem::remove_all(WorkerFolder(parent, static_cast<int>(&w - workers.data())), ec);
    }
    std::vector<SimRunResult> results;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i]) results.push_back(std::move(*got[i]));
    if (error.empty() && !failures.empty()) {
        error = failures.front();
        if (failures.size() > 1) error += " (and " + std::to_string(failures.size() - 1) + " more)";
    }
    if (error.empty() && results.size() != plans.size())
        error = std::to_string(plans.size() - results.size()) + " runs gave no result";
    ::munmap(shared, sizeof(std::atomic<long>));
    if (!o.replayFolder.empty() && error.empty()) PickReplays(results, o, jobOf);
    return results;
}
