#include "app/sim/sim_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/sim/sim_summary.h"

namespace {
// What a worker tells the parent of a run: its run line and the timings.
std::string ResultLine(const SimRunResult& r) {
    nlohmann::ordered_json j = RunFields(r);
    j["seconds"] = r.seconds;
    j["gameSeconds"] = r.gameSeconds;
    return j.dump();
}

SimRunResult ResultFrom(const nlohmann::json& j) {
    SimRunResult r = RunFromFields(j);
    r.seconds = j.at("seconds");
    r.gameSeconds = j.at("gameSeconds");
    return r;
}

// What one worker keeps of its own runs: the best and the worst of each group with their replays.
using Extremes = SimExtremes;

// A job of 0 or more gives a worker's own file, such as "best-hero-molly.job2.replay.json"; -1
// gives the final name without the job part. Separate names keep workers from writing over each
// other.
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
    // Whole-number division rounds down, so the bar fills completely just at the end: 3 of 8 runs
    // give 40 * 3 / 8 = 15 marks. With no runs at all it is drawn full, which also avoids dividing
    // by zero.
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    // The carriage return draws over the previous bar; the newline follows once the last run is
    // counted.
    std::fprintf(stderr, "\r[%s] %zu/%zu runs", bar.c_str(), done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// A write to a pipe may take only part of the text or be interrupted by a signal, so it goes on
// from where it stopped. False means the rest could not be written.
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

// Where the workers keep their runs' saved files: memory (/dev/shm) where there is one and no TMPDIR says
// otherwise. A run saves its settings and progress a few times, each written whole and synced, and every
// run starts from an emptied folder: on a disk that costs a run more than its start-up scene.
std::filesystem::path WorkerRoot() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (!std::getenv("TMPDIR") && std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0)
        return shm;
    return std::filesystem::temp_directory_path();
}

// The data folder of a worker, named after the simulation's own process.
std::string WorkerFolder(pid_t parent, int job) {
    static const std::filesystem::path root = WorkerRoot();
    return (root / ("hopspire-sim-" + std::to_string(parent) + "-" + std::to_string(job))).string();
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
        // Sent before the run begins, so that if the process dies the parent already knows which
        // run it was in.
        WriteAll(fd, "S " + std::to_string(plan.index) + "\n");
        try {
            SimRunResult r = RunOne(plan);
            WriteAll(fd, "R " + ResultLine(r) + "\n");
            // Only recorded runs are offered, since the extremes serve nothing but the saving of
            // replays.
            if (plan.record) extremes.Offer(r);
        } catch (const std::exception& e) {
            // A newline in the message would split it into two lines, and the parent would not
            // recognise the second. The worker then carries on with the next run.
            std::string what = e.what();
            for (char& c : what)
                if (c == '\n') c = ' ';
            WriteAll(fd, "E " + std::to_string(plan.index) + " " + what + "\n");
        }
    }
    // Written after the worker's last run and before its pipe closes, so the files are in place
    // when the parent sees the end of the pipe.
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
            // Renaming drops the job part of the name, and takes the place of a file of that name
            // from an earlier simulation.
            std::filesystem::rename(ReplayFile(options.replayFolder, which, key, jobOf[r.index]),
                                    ReplayFile(options.replayFolder, which, key, -1), ec);
        }
    };
    keep("best", all.best);
    keep("worst", all.worst);
    // The winners have been renamed by now, so what still carries a job number lost and can go.
    // Walking the best keys covers the worst files too, as both maps have the same groups.
    for (int j = 0; j < options.jobs; ++j)
        for (const auto& [key, r] : all.best) {
            std::error_code ec;
            std::filesystem::remove(ReplayFile(options.replayFolder, "best", key, j), ec);
            std::filesystem::remove(ReplayFile(options.replayFolder, "worst", key, j), ec);
        }
}
}  // namespace

namespace {
// The simulation's side of its workers: it forks them, hears their lines, waits for them and gathers what
// they reported. Every problem is kept as one line; the first one is the pool's error.
class Pool {
  public:
    Pool(const std::vector<SimRunPlan>& plans, const SimPoolOptions& options) : plans_(plans), o_(options) {
        o_.jobs = std::max(
            1, std::min<int>(options.jobs, static_cast<int>(std::max<std::size_t>(1, plans.size()))));
        got_.resize(plans.size());
        for (std::size_t i = 0; i < plans.size(); ++i) slot_[plans[i].index] = i;
    }
    ~Pool() {
        if (shared_ != MAP_FAILED) ::munmap(shared_, sizeof(std::atomic<long>));
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Forks the workers, each with its pipe; false (and the error) when one cannot be started. The
    // workers started before it are still heard and waited for.
    bool Start();
    // Reads the workers' lines until every pipe has closed.
    void Listen();
    // After a failed start: the workers already started are stopped, for Reap to wait for.
    void Abandon() {
        for (Worker& w : workers_) {
            ::close(w.fd);
            w.open = false;
            ::kill(w.pid, SIGKILL);
        }
    }
    // Waits for every worker, notes those that did not end well, and removes their data folders.
    void Reap();
    // The runs' results in the order of the plans, or nothing with the error; keeps the best and worst
    // replays when asked.
    std::vector<SimRunResult> Results(std::string& error);

  private:
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
        long running = -1;  // the index of the run under way
        bool open = true;
    };
    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    void Hear(Worker& w, const std::string& line);
    void ReadFrom(Worker& w);
    int JobOf(const Worker& w) const { return static_cast<int>(&w - workers_.data()); }

    const std::vector<SimRunPlan>& plans_;
    SimPoolOptions o_;
    std::vector<std::optional<SimRunResult>> got_;
    std::map<long, std::size_t> slot_;  // run index -> place in the plans
    std::size_t done_ = 0;
    std::vector<Worker> workers_;
    const pid_t parent_ = ::getpid();
    void* shared_ = MAP_FAILED;  // the next run to take, shared by the workers
    std::vector<std::string> failures_;
    std::map<long, int> jobOf_;  // run index -> the worker that ran it
    std::string error_;
};

bool Pool::Start() {
    if (o_.progress) DrawProgress(0, plans_.size());
    shared_ =
        ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared_ == MAP_FAILED) {
        Fail(std::string("cannot share memory with the workers: ") + std::strerror(errno));
        return false;
    }
    auto* next = new (shared_) std::atomic<long>(0);
    std::fflush(stdout);
    std::fflush(stderr);
    workers_.reserve(static_cast<std::size_t>(o_.jobs));
    for (int j = 0; j < o_.jobs; ++j) {
        int p[2];
        if (::pipe(p) != 0) {
            Fail(std::string("cannot make a pipe: ") + std::strerror(errno));
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            Fail(std::string("cannot start a worker: ") + std::strerror(errno));
            ::close(p[0]);
            ::close(p[1]);
            return false;
        }
        if (pid == 0) {
            ::close(p[0]);
            for (const Worker& w : workers_) ::close(w.fd);
            Work(plans_, j, *next, p[1], o_, parent_);
            ::close(p[1]);
            std::_Exit(0);
        }
        ::close(p[1]);
        workers_.push_back(Worker{pid, p[0], {}, -1, true});
    }
    return true;
}

void Pool::Hear(Worker& w, const std::string& line) {
    if (line.rfind("S ", 0) == 0) {
        w.running = std::stol(line.substr(2));
        jobOf_[w.running] = JobOf(w);
    } else if (line.rfind("R ", 0) == 0) {
        SimRunResult r = ResultFrom(nlohmann::json::parse(line.substr(2)));
        w.running = -1;
        if (auto it = slot_.find(r.index); it != slot_.end()) got_[it->second] = std::move(r);
        ++done_;
        if (o_.progress) DrawProgress(done_, plans_.size());
    } else if (line.rfind("E ", 0) == 0) {
        w.running = -1;
        failures_.push_back("run " + line.substr(2));
    }
}

void Pool::ReadFrom(Worker& w) {
    char buf[65536];
    const ssize_t n = ::read(w.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
        w.open = false;
        ::close(w.fd);
        return;
    }
    w.buffer.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
        Hear(w, w.buffer.substr(0, nl));
        w.buffer.erase(0, nl + 1);
    }
}

void Pool::Listen() {
    while (true) {
        std::vector<pollfd> fds;
        std::vector<Worker*> which;
        for (Worker& w : workers_)
            if (w.open) {
                fds.push_back({w.fd, POLLIN, 0});
                which.push_back(&w);
            }
        if (fds.empty()) return;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            Fail(std::string("poll failed: ") + std::strerror(errno));
            // Nobody listens any more: a worker's next line ends it, and Reap waits for that.
            for (Worker* w : which) {
                w->open = false;
                ::close(w->fd);
            }
            return;
        }
        for (std::size_t k = 0; k < fds.size(); ++k)
            if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*which[k]);
    }
}

void Pool::Reap() {
    for (Worker& w : workers_) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::string how = WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                                  : "status " + std::to_string(WEXITSTATUS(status));
            failures_.push_back("a worker stopped (" + how + ")" +
                                (w.running >= 0 ? " in run " + std::to_string(w.running) + " (seed " +
                                                      std::to_string(plans_[slot_[w.running]].seed) + ")"
                                                : ""));
        }
        std::error_code ec;
        std::filesystem::remove_all(WorkerFolder(parent_, JobOf(w)), ec);
    }
}

std::vector<SimRunResult> Pool::Results(std::string& error) {
    std::vector<SimRunResult> results;
    for (std::optional<SimRunResult>& r : got_)
        if (r) results.push_back(std::move(*r));
    if (error_.empty() && !failures_.empty()) {
        error_ = failures_.front();
        if (failures_.size() > 1) error_ += " (and " + std::to_string(failures_.size() - 1) + " more)";
    }
    if (error_.empty() && results.size() != plans_.size())
        error_ = std::to_string(plans_.size() - results.size()) + " runs gave no result";
    error = error_;
    if (!o_.replayFolder.empty() && error.empty()) PickReplays(results, o_, jobOf_);
    return results;
}
}  // namespace

std::vector<SimRunResult> RunPool(const std::vector<SimRunPlan>& plans, const SimPoolOptions& options,
                                  std::string& error) {
    Pool pool(plans, options);
    const bool started = pool.Start();
    if (started)
        pool.Listen();
    else
        pool.Abandon();
    pool.Reap();
    std::vector<SimRunResult> results = pool.Results(error);
    if (!started) return {};
    return results;
}
