// hopspire-sim: the balance simulator. Plays many runs with the autoplayer, headless and as fast as the
// machine allows, and prints how far they got, what ended them and what they collected, per mode and
// character; with --out it keeps every run's line and the replays of the best and the worst run.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_args.h"
#include "app/sim/sim_pool.h"
#include "app/sim/sim_summary.h"
#include "engine/assets.h"

#ifndef HOPSPIRE_VERSION
#define HOPSPIRE_VERSION "0.0.0"
#endif

namespace {
struct Options {
    long runs = 100;
    std::vector<GameMode> modes{GameMode::Arcade};
    std::vector<CharacterId> characters{CharacterId::Robin};
    std::string skill = "typical";
    std::uint64_t seed = 1;
    int jobs = 0;
    bool json = false;
    std::string out, contentDir;
    bool help = false, version = false;
};

const Choice<GameMode> kModes{{GameMode::Arcade, GameMode::Hero}, true};
const Choice<CharacterId> kCharacters{
    {CharacterId::Robin, CharacterId::Molly, CharacterId::Baby, CharacterId::Bird}, true};

// Every option: what it reads into o and what the help says of it.
std::vector<OptionLine> OptionTable(Options& o) {
    return {
        {"", "",
         "usage: hopspire-sim [--runs N] [--mode arcade|hero|all] [--character robin|molly|baby|bird|all]\n"
         "                    [--skill weak|typical|strong] [--seed S] [--jobs J] [--json] [--out DIR]\n"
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
         NumberInto<long>(o.runs, 1, 10'000'000, "a number of runs from 1")},
        {"--mode", "M", "arcade, hero or all (default arcade)",
         [&o](ArgReader& r) {
             auto v = r.Choose(kModes);
             if (v) o.modes = *v;
             return v.has_value();
         }},
        {"--character", "C", "robin, molly, baby, bird or all (default robin)",
         [&o](ArgReader& r) {
             auto v = r.Choose(kCharacters);
             if (v) o.characters = *v;
             return v.has_value();
         }},
        {"--skill", "K", "the autoplayer's skill: weak, typical or strong (default typical)",
         [&o](ArgReader& r) {
             const std::string* v = r.Value("weak, typical or strong");
             if (!v) return false;
             if (!SkillNamed(*v)) {
                 r.error = "--skill takes weak, typical or strong, not '" + *v + "'";
                 return false;
             }
             o.skill = *v;
             return true;
         }},
        {"--seed", "S", "seed of the first run (default 1)",
         NumberInto<std::uint64_t>(o.seed, 0, UINT64_MAX, "a whole number")},
        {"--jobs", "J", "worker processes (default: one per core)",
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
        {"--content-dir", "DIR", "read the game's content from DIR", TextInto(o.contentDir, "a folder")},
    };
}

std::string Usage() {
    return HelpOf<Options>(OptionTable);
}

std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
    std::optional<Options> read = ReadInto<Options>(args, OptionTable, "hopspire-sim", error);
    if (!read) return std::nullopt;
    Options& o = *read;
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    std::string error;
    auto options = Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "hopspire-sim: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("hopspire-sim %s\n", HOPSPIRE_VERSION);
        return 0;
    }
    if (!options->contentDir.empty()) engine::Assets::SetRoot(options->contentDir);
    if (!options->out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options->out, ec);
        if (ec || !std::filesystem::is_directory(options->out)) {
            std::fprintf(stderr, "hopspire-sim: cannot make the folder %s (%s)\n", options->out.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }

    const Skill* skill = SkillNamed(options->skill);
    std::vector<SimRunPlan> plans;
    for (GameMode mode : options->modes)
        for (CharacterId character : options->characters)
            for (long k = 0; k < options->runs; ++k) {
                SimRunPlan s;
                s.index = static_cast<long>(plans.size());
                s.seed = options->seed + static_cast<std::uint64_t>(k);
                s.mode = mode;
                s.character = character;
                s.skill = skill;
                s.version = HOPSPIRE_VERSION;
                plans.push_back(s);
            }

    SimPoolOptions pool;
    pool.jobs = options->jobs > 0 ? options->jobs
                                  : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    pool.replayFolder = options->out;
    pool.progress = ::isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    std::vector<SimRunResult> results = RunPool(plans, pool, error);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!error.empty()) {
        std::fprintf(stderr, "hopspire-sim: %s\n", error.c_str());
        return 1;
    }

    std::vector<SimGroup> groups;
    for (GameMode mode : options->modes)
        for (CharacterId character : options->characters) {
            SimGroup g;
            g.mode = mode;
            g.character = character;
            g.skill = options->skill;
            g.seed = options->seed;
            for (const SimRunResult& r : results)
                if (r.mode == mode && r.character == character) {
                    g.runs.push_back(&r);
                    g.cpuSeconds += r.seconds;
                }
            groups.push_back(std::move(g));
        }
    double cpu = 0;
    for (const SimGroup& g : groups) cpu += g.cpuSeconds;
    std::vector<SimFigures> figures;
    std::string docs = groups.size() > 1 ? "[" : "";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        figures.push_back(Figures(groups[i], wall, cpu > 0 ? groups[i].cpuSeconds / cpu : 1));
        if (i > 0) docs += ",";
        docs += GroupJson(groups[i], figures.back());
    }
    if (groups.size() > 1) docs += "]";

    if (!options->out.empty()) {
        std::ofstream runs(std::filesystem::path(options->out) / "runs.jsonl");
        for (const SimRunResult& r : results) runs << RunJsonLine(r) << "\n";
        std::ofstream(std::filesystem::path(options->out) / "summary.json") << docs << "\n";
        if (!runs) {
            std::fprintf(stderr, "hopspire-sim: cannot write %s/runs.jsonl\n", options->out.c_str());
            return 1;
        }
    }
    if (options->json)
        std::printf("%s\n", docs.c_str());
    else
        std::fputs(SummaryText(groups, figures, wall, pool.jobs).c_str(), stdout);
    return 0;
}
