// hopspire-sim: the balance simulator. Plays many runs with the autoplayer, headless and as fast as the
// machine allows, and prints how far they got, what ended them and what they collected, per mode and
// character; with --out it keeps every run's line and the replays of the best and the worst run. With
// --shard (or inside a Slurm array task) it plays one share of the runs into a shard folder, and
// `hopspire-sim merge` puts the shards back together as the one whole run would have given them.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_args.h"
#include "app/content_root.h"
#include "app/sim/sim_pool.h"
#include "app/sim/sim_shard.h"
#include "app/sim/sim_summary.h"
#include "engine/assets.h"

#ifndef HOPSPIRE_VERSION
// Stands in when the build defines no version. Simulate prints it for --version and copies it into
// the setup that a shard's record carries.
#define HOPSPIRE_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {
// What the command line asked for. Empty or zero fields mean "not given"; ReadOptionsOf and
// Simulate fill them in later, so read them only after those steps.
struct Options {
    SimSetup setup;
    // 0 means not given: ReadOptionsOf then tries SLURM_CPUS_PER_TASK, and Simulate falls back to
    // one per core.
    int jobs = 0;
    bool json = false;
    std::string out;
    // Empty means the whole simulation is played in this process's own run.
    std::optional<SimShard> shard;
    bool help = false, version = false;
};

const Choice<GameMode> kModes{{GameMode::Arcade, GameMode::Hero}, true};
const Choice<CharacterId> kCharacters{
    {CharacterId::Robin, CharacterId::Molly, CharacterId::Baby, CharacterId::Bird}, true};

// Every option: what it reads into o and what the help says of it.
std::vector<OptionLine> OptionTable(Options& o) {
    // The readers hold a reference to o and write straight into it, so the table must not outlive
    // that Options. Rows with an empty name and a null reader only carry text for the help.
    return {
        {"", "",
         "usage: hopspire-sim [--runs N] [--mode arcade|hero|all] [--character robin|molly|baby|bird|all]\n"
         "                    [--skill weak|typical|strong] [--seed S] [--jobs J] [--json] [--out DIR]\n"
         "                    [--content-dir DIR] [--shard I/N]\n"
         "       hopspire-sim merge DIR... [--json] [--out DIR]\n"
         "\n"
         "Plays runs of the game with an autoplayer that sees only what the screen shows, reacts with a "
         "delay\n"
         "and hops by the player's own input, and prints how far the runs got. Every run starts from fresh\n"
         "progress with every character available at grade 0; the k-th run of each mode and character uses\n"
         "seed S + k, so the figures do not depend on --jobs.\n"
         "\n"
         "options:\n",
         nullptr},
        {"--help", "", "show this text and exit", Switch(o.help)},
        {"--version", "", "show the version and exit", Switch(o.version)},
        {"--runs", "N", "runs per mode and character (default 100)",
         NumberInto<long>(o.setup.runs, 1, 10'000'000, "a number of runs from 1")},
        {"--mode", "M", "arcade, hero or all (default arcade)",
         [&o](ArgReader& r) {
             // A refused value leaves the modes already in the setup untouched.
             auto v = r.Choose(kModes);
             if (v) o.setup.modes = *v;
             return v.has_value();
         }},
        {"--character", "C", "robin, molly, baby, bird or all (default robin)",
         [&o](ArgReader& r) {
             auto v = r.Choose(kCharacters);
             if (v) o.setup.characters = *v;
             return v.has_value();
         }},
        {"--skill", "K", "the autoplayer's skill: weak, typical or strong (default typical)",
         [&o](ArgReader& r) {
             const std::string* v = r.Value("weak, typical or strong");
             if (!v) return false;
             // The name is tested here because Simulate looks it up again and hands the resulting
             // pointer to PlanRuns; an unknown name would give nullptr there.
             if (!SkillNamed(*v)) {
                 r.error = "--skill takes weak, typical or strong, not '" + *v + "'";
                 return false;
             }
             o.setup.skill = *v;
             return true;
         }},
        {"--seed", "S", "seed of the first run (default 1)",
         NumberInto<std::uint64_t>(o.setup.seed, 0, UINT64_MAX, "a whole number")},
        {"--jobs", "J",
         "worker processes (default: SLURM_CPUS_PER_TASK inside a Slurm job, else one per\n"
         "core)",
         NumberInto<int>(o.jobs, 1, 1024, "a number of jobs from 1 to 1024")},
        {"--json", "",
         "print one JSON document per mode and character (a list when several) instead of\n"
         "the summary",
         Switch(o.json)},
        {"--out", "DIR",
         "also write DIR/runs.jsonl (one JSON line per run), DIR/summary.json and the\n"
         "replays of the best and the worst run of each mode and character\n"
         "(DIR/best-MODE-CHARACTER.replay.json, DIR/worst-...; hopspire --replay plays them)",
         TextInto(o.out, "a folder")},
        {"--content-dir", "DIR",
         "read the game's content from DIR (a copy of content/ with changed settings, to\n"
         "compare with scripts/balance-report.sh)",
         TextInto(o.setup.contentDir, "a folder")},
        {"--shard", "I/N",
         "play shard I of N (0 <= I < N): the runs one whole run numbers from I*T/N to\n"
         "(I+1)*T/N - 1 of its T, with the same seeds and lines, into DIR/shard-I-of-N of\n"
         "--out; inside a Slurm array task (SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_COUNT) the\n"
         "task's own shard unless given",
         [&o](ArgReader& r) {
             const std::string* v = r.Value("I/N");
             if (!v) return false;
             // ParseShard puts its complaint straight into the reader's error, so an empty result
             // needs no message added here.
             o.shard = ParseShard(*v, r.error);
             return o.shard.has_value();
         }},
        {"", "",
         "\n"
         "merge DIR... reads shard folders (or folders holding shard-I-of-N folders), checks that they make\n"
         "one whole simulation, every shard once, and prints, and with --out writes, what that one run "
         "would\n"
         "have: the summary, the run lines and the best and worst replays. The speed is the shards' own, as\n"
         "if they ran side by side.\n",
         nullptr},
    };
}

// merge's options; its folders are read apart.
struct MergeOptions {
    bool json = false, help = false;
    std::string out;
};
std::vector<OptionLine> MergeTable(MergeOptions& o) {
    // Folders have no row here: Merge takes them out of the arguments before these options are
    // read.
    return {
        {"", "",
         "usage: hopspire-sim merge DIR... [--json] [--out DIR]\n"
         "\n"
         "Merges the shard folders written by hopspire-sim --shard I/N --out DIR (give DIR or the shard\n"
         "folders themselves) into what the one whole run would give.\n"
         "\n"
         "options:\n",
         nullptr},
        {"--help", "", "show this text and exit", Switch(o.help)},
        {"--json", "", "print the JSON documents instead of the summary", Switch(o.json)},
        {"--out", "DIR", "write DIR/runs.jsonl, DIR/summary.json and the best and worst replays",
         TextInto(o.out, "a folder")},
    };
}

// Hands the status back so that a caller can report and return in one statement. Status 2 is for
// arguments or settings that cannot be used, 1 for work that failed on the way.
int Refuse(const std::string& why, int status) {
    std::fprintf(stderr, "hopspire-sim: %s\n", why.c_str());
    return status;
}

bool MakeFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, which is fine here, so
    // success is judged by the error code and by what now stands at the path.
    if (ec || !fs::is_directory(folder)) {
        error = "cannot make the folder " + folder + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

// What a simulation prints and keeps, whole or merged: the JSON documents (one per group), the summary
// for a person, and in `out` the run lines and summary.json.
struct Report {
    std::vector<SimGroup> groups;
    // Simulate measures this around RunPool alone; Merge takes it from the merged shards.
    double wallSeconds = 0;
    int jobs = 1;
};

// Builds the JSON text and, as a by-product, the figures SummaryText needs. It appends one entry
// per group in the groups' order, so figures must come in empty to line up with report.groups. One
// group gives a bare document, two give "[a,b]".
std::string Documents(const Report& report, std::vector<SimFigures>& figures) {
    // The total is needed before the first group's share can be worked out, hence a pass of its
    // own.
    double cpu = 0;
    for (const SimGroup& g : report.groups) cpu += g.cpuSeconds;
    std::string docs = report.groups.size() > 1 ? "[" : "";
    for (std::size_t i = 0; i < report.groups.size(); ++i) {
        const SimGroup& g = report.groups[i];
        // Groups are played in one pool, so each is given a share of the wall time by its CPU
        // time: groups with 30 and 10 CPU seconds get 0.75 and 0.25. With no CPU time recorded the
        // share is 1, which avoids dividing by zero.
        figures.push_back(Figures(g, report.wallSeconds, cpu > 0 ? g.cpuSeconds / cpu : 1));
        if (i > 0) docs += ",";
        docs += GroupJson(g, figures.back());
    }
    if (report.groups.size() > 1) docs += "]";
    return docs;
}

// Replaces whatever the file held. A failed open or write leaves the stream in a failed state, so
// the single check at the end covers them all.
bool WriteLines(const fs::path& file, const std::vector<std::string>& lines, std::string& error) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
    // Flushing before the check brings out errors that buffered text would otherwise hide until
    // the stream closes, such as a full disk.
    if (!out.flush()) error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

// The last step of a whole run, a shard and a merge alike. Files go first, so when one cannot be
// written no figures are printed. An empty `out` writes no files.
int Publish(const Report& report, const std::vector<std::string>& lines, const std::string& out, bool json) {
    std::vector<SimFigures> figures;
    const std::string docs = Documents(report, figures);
    std::string error;
    if (!out.empty() && (!WriteLines(fs::path(out) / "runs.jsonl", lines, error) ||
                         !WriteLines(fs::path(out) / "summary.json", {docs}, error)))
        return Refuse(error, 1);
    // The switch changes standard output only; summary.json holds the JSON documents either way.
    if (json)
        std::printf("%s\n", docs.c_str());
    else
        std::fputs(SummaryText(report.groups, figures, report.wallSeconds, report.jobs).c_str(), stdout);
    return 0;
}

// The options, the Slurm job's own settings where none are given, and their checks.
std::optional<Options> ReadOptionsOf(const std::vector<std::string>& args, std::string& error) {
    std::optional<Options> o = ReadInto<Options>(args, OptionTable, "hopspire-sim", error);
    // Help and version return before the checks below, so they work even where the Slurm settings
    // are unusable.
    if (!o || o->help || o->version) return o;
    if (!o->shard) {
        // No shard is also the normal answer outside an array task, so only a message in error
        // marks a failure. A --shard given by hand skips this and wins over the task's own.
        o->shard = ShardOfArrayTask(std::getenv, error);
        if (!error.empty()) return std::nullopt;
    }
    if (o->jobs == 0)
        if (const char* cpus = std::getenv("SLURM_CPUS_PER_TASK")) {
            // Held to the same range as --jobs. A bad value is refused rather than passed over, so
            // the run does not quietly take another number of workers.
            if (!ParseWhole(std::string(cpus), o->jobs) || o->jobs < 1 || o->jobs > 1024) {
                error =
                    std::string("SLURM_CPUS_PER_TASK is not a number of jobs from 1 to 1024: '") + cpus + "'";
                return std::nullopt;
            }
        }
    if (!o->setup.contentDir.empty() && !fs::is_directory(o->setup.contentDir)) {
        error = "--content-dir: " + o->setup.contentDir + " is not a folder";
        return std::nullopt;
    }
    // Runs are counted per mode and character: 100 runs of 2 modes and 4 characters make 800.
    // Shards divide this total, not the --runs figure.
    const long total = o->setup.runs * static_cast<long>(o->setup.modes.size() * o->setup.characters.size());
    if (o->shard && o->out.empty()) {
        error = "a shard (--shard or a Slurm array task) needs --out DIR, a folder every shard reaches";
        return std::nullopt;
    }
    // With more shards than runs some would have nothing to play: 2 runs in 3 shards give shard 0
    // the range from 0 to 0*2/3 and up to 1*2/3, both 0 in whole numbers.
    if (o->shard && o->shard->count > total) {
        error = "--shard " + std::to_string(o->shard->index) + "/" + std::to_string(o->shard->count) +
                ": more shards than the " + std::to_string(total) + " runs";
        return std::nullopt;
    }
    return o;
}

// A shard's output: its run lines, then its record (last: a folder without one did not finish); its own
// figures are printed, for the task's log.
int KeepShard(const SimSetup& setup, SimShard shard, long first, const Report& report,
              const std::vector<std::string>& lines, const std::string& folder, bool json) {
    std::string error;
    if (!WriteLines(fs::path(folder) / "runs.jsonl", lines, error)) return Refuse(error, 1);
    // The position of the first run and the number of lines place this shard within the whole
    // simulation.
    SimShardRecord record{
        setup, shard, first, static_cast<long>(lines.size()), report.jobs, report.wallSeconds, {}};
    // The order in each pair, CPU seconds then game seconds, must match the one Merge unpacks, and
    // both sides use GroupKey to find the group.
    for (const SimGroup& g : report.groups)
        record.seconds[GroupKey(g.mode, g.character)] = {g.cpuSeconds, g.gameSeconds};
    if (!WriteShardRecord(folder, record, error)) return Refuse(error, 1);
    // The empty folder name makes Publish print only: the run lines are already written, and a
    // shard folder gets no summary.json from here.
    return Publish(report, lines, "", json);
}

int Simulate(const std::vector<std::string>& args) {
    std::string error;
    std::optional<Options> options = ReadOptionsOf(args, error);
    if (!options) return Refuse(error, 2);
    if (options->help) {
        std::fputs(HelpOf<Options>(OptionTable).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("hopspire-sim %s\n", HOPSPIRE_VERSION);
        return 0;
    }
    // A reference into options, so the version set next is also what KeepShard records.
    SimSetup& setup = options->setup;
    setup.version = HOPSPIRE_VERSION;
    // Replaces the root main set, before any run is planned or played.
    if (!setup.contentDir.empty()) engine::Assets::SetRoot(setup.contentDir);

    // A shard keeps a folder of its own under --out; a fresh one, so that nothing of an earlier try stays.
    std::string out = options->out;
    if (options->shard) {
        out = (fs::path(out) / ShardFolderName(*options->shard)).string();
        std::error_code ec;
        fs::remove_all(out, ec);
    }
    if (!out.empty() && !MakeFolder(out, error)) return Refuse(error, 1);

    // A shard also plans the whole simulation and then cuts out its part, which is how its runs
    // keep the seeds they have in the whole.
    std::vector<SimRunPlan> plans = PlanRuns(setup, SkillNamed(setup.skill));
    long first = 0;
    if (options->shard) {
        // The end is exclusive. By the bounds in the help, 100 runs in 3 shards split into 0 to
        // 33, 33 to 66 and 66 to 100, with no run missed or played twice.
        const auto [from, to] = ShardRange(static_cast<long>(plans.size()), *options->shard);
        plans = std::vector<SimRunPlan>(plans.begin() + from, plans.begin() + to);
        first = from;
    }

    SimPoolOptions pool;
    // hardware_concurrency may return 0 when the number of cores is unknown, so at least one
    // worker is asked for.
    pool.jobs = options->jobs > 0 ? options->jobs
                                  : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    pool.replayFolder = out;
    // Progress is wanted only when standard error is a terminal, not when it goes to a log file.
    pool.progress = ::isatty(STDERR_FILENO) != 0;
    // A steady clock, so a change of the system's time during a long simulation cannot distort the
    // figures.
    const auto started = std::chrono::steady_clock::now();
    const std::vector<SimRunResult> results = RunPool(plans, pool, error);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Content errors name files as content/...: say which folder that was.
    if (!error.empty() && !setup.contentDir.empty()) error += " (content/ is " + setup.contentDir + ")";
    if (!error.empty()) return Refuse(error, 1);

    // Takes the pool's number of jobs, since the option may still be 0.
    Report report{GroupRuns(setup, results), wall, pool.jobs};
    if (options->shard) {
        // A shard's groups are those it has runs of: the others have no figures to give.
        std::erase_if(report.groups, [](const SimGroup& g) { return g.runs.empty(); });
    }
    std::vector<std::string> lines;
    for (const SimRunResult& r : results) lines.push_back(RunJsonLine(r));
    if (!options->shard) return Publish(report, lines, out, options->json);
    return KeepShard(setup, *options->shard, first, report, lines, out, options->json);
}

int Merge(const std::vector<std::string>& args) {
    // The folders are the arguments that are neither an option nor --out's value.
    std::vector<std::string> folders, rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Matches a dash at the very start only. A folder whose name begins with one has to be
        // given as ./-name.
        if (args[i].rfind("-", 0) != 0) {
            folders.push_back(args[i]);
            continue;
        }
        rest.push_back(args[i]);
        // The value moves along with --out, or it would be taken for a shard folder: "a b --out c
        // --json" gives the folders a and b and the rest "--out c --json". A trailing --out is
        // passed on alone, for the option reader to deal with.
        if (args[i] == "--out" && i + 1 < args.size()) rest.push_back(args[++i]);
    }
    std::string error;
    std::optional<MergeOptions> o =
        ReadInto<MergeOptions>(rest, MergeTable, "hopspire-sim merge", error, true);
    if (!o) return Refuse(error, 2);
    if (o->help) {
        std::fputs(HelpOf<MergeOptions>(MergeTable).c_str(), stdout);
        return 0;
    }
    if (folders.empty()) return Refuse("merge needs the shard folders (see hopspire-sim merge --help)", 2);
    std::optional<SimMerged> merged = MergeShards(folders, error);
    if (!merged) return Refuse(error, 1);

    Report report{GroupRuns(merged->setup, merged->results), merged->wallSeconds, merged->jobs};
    // The groups are rebuilt from the runs, but their times come from what the shards recorded.
    for (SimGroup& g : report.groups) {
        const auto& [cpu, game] = merged->seconds[GroupKey(g.mode, g.character)];
        g.cpuSeconds = cpu;
        g.gameSeconds = game;
    }
    if (!o->out.empty()) {
        // Checked before anything is written, because Publish would replace the runs.jsonl that
        // KeepShard left in that folder.
        if (fs::exists(fs::path(o->out) / "shard.json"))
            return Refuse("--out " + o->out + " is a shard folder: the merge would write over its runs", 2);
        if (!MakeFolder(o->out, error)) return Refuse(error, 1);
        // Both sets of replays go through one loop. Pointers are paired with the prefixes so that
        // the maps are not copied.
        for (const auto& [which, files] :
             {std::pair{"best", &merged->bestReplay}, {"worst", &merged->worstReplay}})
            for (const auto& [key, file] : *files) {
                const fs::path to = fs::path(o->out) / (std::string(which) + "-" + key + ".replay.json");
                std::error_code ec;
                // Overwriting lets a merge be repeated into the same folder, and the error code
                // turns a failure into a refusal instead of an exception.
                fs::copy_file(file, to, fs::copy_options::overwrite_existing, ec);
                if (ec)
                    return Refuse("cannot copy " + file + " to " + to.string() + " (" + ec.message() + ")",
                                  1);
            }
    }
    return Publish(report, merged->lines, o->out, o->json);
}
}  // namespace

int main(int argc, char** argv) {
    // Set before the arguments are read, so both commands start with a content root; --content-dir
    // may replace it later.
    engine::Assets::SetRoot(DefaultContentRoot(HOPSPIRE_CONTENT_DIR));
    std::vector<std::string> args(argv + 1, argv + argc);
    // "merge" is a command only as the first argument; anywhere else it goes to Simulate with the
    // other arguments.
    if (!args.empty() && args.front() == "merge") return Merge({args.begin() + 1, args.end()});
    return Simulate(args);
}
