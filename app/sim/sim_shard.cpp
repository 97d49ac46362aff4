/*
 * Cuts one numbered list of runs into consecutive blocks and joins the blocks' output again.
 * PlanRuns fixes which number, seed, mode and character a run has, and both sides depend on it: a
 * shard plays the part of the list that ShardRange gives it, and the merge builds the same list
 * anew to check what it reads. MergeShards finds the folders, reads and compares their records,
 * makes sure every index is there once, then reads the run lines in shard order and looks up the
 * replays. Each step relies on the checks before it, and the first failure ends the merge with its
 * error text.
 */
#include "app/sim/sim_shard.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

// The merge calls this with a null skill, so only number, seed, mode, character and version can be
// compared there. The data folder and the record flag keep their defaults.
std::vector<SimRunPlan> PlanRuns(const SimSetup& setup, const Skill* skill) {
    std::vector<SimRunPlan> plans;
    for (GameMode mode : setup.modes)
        for (CharacterId character : setup.characters)
            for (long k = 0; k < setup.runs; ++k) {
                SimRunPlan s;
                // The size before the push is the run's number, so the numbers run on across
                // groups without a gap.
                s.index = static_cast<long>(plans.size());
                // The seed starts again in each group, so all groups meet the same seeds. With 100
                // runs per group and seed 1, run 150 is k = 50 of the second group and gets seed
                // 51.
                s.seed = setup.seed + static_cast<std::uint64_t>(k);
                s.mode = mode;
                s.character = character;
                s.skill = skill;
                s.version = setup.version;
                plans.push_back(s);
            }
    return plans;
}

// The nesting of the loops must stay that of PlanRuns, so that groups come in the order of their
// run numbers. A group without results is still returned, with no runs and zero times.
std::vector<SimGroup> GroupRuns(const SimSetup& setup, const std::vector<SimRunResult>& results) {
    std::vector<SimGroup> groups;
    for (GameMode mode : setup.modes)
        for (CharacterId character : setup.characters) {
            SimGroup g;
            g.mode = mode;
            g.character = character;
            g.skill = setup.skill;
            g.seed = setup.seed;
            for (const SimRunResult& r : results)
                if (r.mode == mode && r.character == character) {
                    // The group points into the caller's vector, so `results` must outlive the
                    // groups and must not grow while they are in use.
                    g.runs.push_back(&r);
                    g.cpuSeconds += r.seconds;
                    g.gameSeconds += r.gameSeconds;
                }
            groups.push_back(std::move(g));
        }
    return groups;
}

namespace {
// True only when the whole text is one number that fits a long: "3x", " 3", "+3" and an empty text
// all fail. A minus sign passes, so callers check the range themselves. `out` may have been
// changed even when the answer is false.
bool WholeNumber(std::string_view text, long& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

std::optional<SimShard> ParseShard(const std::string& text, std::string& error) {
    const std::size_t slash = text.find('/');
    long i = -1, n = 0;
    // The missing slash is tested first because the two substr calls need a real position. "3/8"
    // gives i = 3 and n = 8; "1/2/3" fails because "2/3" is no whole number. The upper bound on n
    // also keeps both casts to int below exact.
    if (slash == std::string::npos || !WholeNumber(std::string_view(text).substr(0, slash), i) ||
        !WholeNumber(std::string_view(text).substr(slash + 1), n) || n < 1 || n > 1'000'000 || i < 0 ||
        i >= n) {
        error = "--shard takes I/N with 0 <= I < N (shard I of N), not '" + text + "'";
        return std::nullopt;
    }
    return SimShard{static_cast<int>(i), static_cast<int>(n)};
}

std::optional<SimShard> ShardOfArrayTask(const std::function<const char*(const char*)>& env,
                                         std::string& error) {
    const char* id = env("SLURM_ARRAY_TASK_ID");
    // Returns without touching `error`: this is how a caller tells "not an array task" from a task
    // whose variables are unusable.
    if (!id) return std::nullopt;
    const char* count = env("SLURM_ARRAY_TASK_COUNT");
    const char* min = env("SLURM_ARRAY_TASK_MIN");
    long i = 0, n = 0, first = 0;
    // Without a minimum, `first` stays 0 and the task numbers count from zero. For an array 5-8,
    // task 7 has first = 5 and n = 4 and becomes shard 2 of 4.
    if (!WholeNumber(id, i) || !count || !WholeNumber(count, n) || (min && !WholeNumber(min, first)) ||
        n < 1 || n > 1'000'000 || i - first < 0 || i - first >= n) {
        error = std::string("the Slurm array task makes no shard (SLURM_ARRAY_TASK_ID=") + id +
                ", SLURM_ARRAY_TASK_COUNT=" + (count ? count : "unset") +
                ", SLURM_ARRAY_TASK_MIN=" + (min ? min : "unset") +
                "): submit the array as --array=0-(N-1) or give --shard I/N";
        return std::nullopt;
    }
    return SimShard{static_cast<int>(i - first), static_cast<int>(n)};
}

// Both ends come from the same rounded-down formula, so one shard's end is exactly the next one's
// start and no run is lost or doubled. 10 runs in 3 shards have the borders 0, 3, 6, 10, hence
// blocks of 3, 3 and 4. With fewer runs than shards some blocks are empty. ReadRecord recomputes
// this range, so a changed formula makes it refuse records written before.
std::pair<long, long> ShardRange(long total, SimShard shard) {
    const auto at = [&](long i) {
        // The product is taken in 128 bits because total * i may not fit a long even though the
        // quotient does.
        return static_cast<long>((static_cast<__int128>(total) * i) / shard.count);
    };
    return {at(shard.index), at(shard.index + 1)};
}

// ShardFolders recognises folders by this pattern, so the two must change together.
std::string ShardFolderName(SimShard shard) {
    return "shard-" + std::to_string(shard.index) + "-of-" + std::to_string(shard.count);
}

// ---- the shard's record ----

namespace {
// Serves the record, the comparison in SameSetup and the merge's error text. A new field of the
// setup has to be added here and in SetupFrom, or shards that differ in it would count as equal.
nlohmann::ordered_json SetupJson(const SimSetup& s) {
    nlohmann::ordered_json j;
    j["runs"] = s.runs;
    j["modes"] = nlohmann::ordered_json::array();
    for (GameMode m : s.modes) j["modes"].push_back(RunModeWord(m));
    j["characters"] = nlohmann::ordered_json::array();
    for (CharacterId c : s.characters) j["characters"].push_back(RunCharacterWord(c));
    j["skill"] = s.skill;
    j["seed"] = s.seed;
    j["version"] = s.version;
    j["contentDir"] = s.contentDir;
    return j;
}

// Throws a JSON exception for a missing key, a wrong type or an unknown word; ReadRecord catches
// them all and adds the file name.
SimSetup SetupFrom(const nlohmann::json& j) {
    SimSetup s;
    s.runs = j.at("runs");
    // A new SimSetup already holds one default mode and one default character, which would
    // otherwise stay in front of those read.
    s.modes.clear();
    for (const auto& m : j.at("modes")) {
        const auto mode = RunModeNamed(m.get<std::string>());
        if (!mode) throw nlohmann::json::other_error::create(501, "an unknown mode", &m);
        s.modes.push_back(*mode);
    }
    s.characters.clear();
    for (const auto& c : j.at("characters")) {
        const auto character = RunCharacterNamed(c.get<std::string>());
        if (!character) throw nlohmann::json::other_error::create(501, "an unknown character", &c);
        s.characters.push_back(*character);
    }
    s.skill = j.at("skill");
    s.seed = j.at("seed");
    s.version = j.at("version");
    s.contentDir = j.at("contentDir");
    if (s.runs < 1 || s.modes.empty() || s.characters.empty())
        throw nlohmann::json::other_error::create(501, "a simulation without runs", &j);
    return s;
}
}  // namespace

std::string ShardRecordJson(const SimShardRecord& r) {
    nlohmann::ordered_json j;
    j["shard"] = r.shard.index;
    j["of"] = r.shard.count;
    j["setup"] = SetupJson(r.setup);
    j["first"] = r.first;
    j["count"] = r.count;
    j["jobs"] = r.jobs;
    j["wallSeconds"] = r.wallSeconds;
    // Set before the loop so that the key exists even for an empty map; ReadRecord refuses a
    // record without it.
    j["seconds"] = nlohmann::ordered_json::object();
    for (const auto& [key, s] : r.seconds) j["seconds"][key] = {{"cpu", s.first}, {"game", s.second}};
    return j.dump();
}

// The folder must exist already. On failure the .part file may stay behind, but shard.json is not
// replaced by a partial one.
bool WriteShardRecord(const std::string& folder, const SimShardRecord& record, std::string& error) {
    const fs::path file = fs::path(folder) / "shard.json", part = fs::path(folder) / "shard.json.part";
    {
        std::ofstream out(part);
        out << ShardRecordJson(record) << "\n";
        // A failed open, write or flush all leave the stream in a failed state, so this one test
        // covers them. The block around it closes the stream before the rename.
        if (!out.flush()) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) error = "cannot write " + file.string() + " (" + ec.message() + ")";
    return !ec;
}

// ---- the merge ----

namespace {
std::string Describe(SimShard s) {
    return "shard " + std::to_string(s.index) + "/" + std::to_string(s.count);
}

// The lists compare in order, which matters: the same modes in another order would number the runs
// differently.
bool SameSetup(const SimSetup& a, const SimSetup& b) {
    return SetupJson(a) == SetupJson(b);
}

// The line of a byte in a text: parse errors name lines, as an editor shows them.
long LineOf(const std::string& text, std::size_t byte) {
    // An error at the end of the input can carry a position past the last byte, and the count must
    // not run beyond the text.
    byte = std::min(byte, text.size());
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

// A shard's record with the folder it came from, which later steps need to find its run lines and
// replays and to name it in errors.
struct ReadShard {
    std::string folder;
    SimShardRecord record;
};

// The shard record of a folder, checked against itself; nothing with the error.
std::optional<ReadShard> ReadRecord(const fs::path& folder, std::string& error) {
    const fs::path file = folder / "shard.json";
    std::ifstream in(file);
    if (!in) {
        error = folder.string() + ": no shard.json (the shard did not finish, or this is no shard folder)";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    ReadShard shard{folder.string(), {}};
    SimShardRecord& r = shard.record;
    try {
        const nlohmann::json j = nlohmann::json::parse(s);
        r.shard = {j.at("shard").get<int>(), j.at("of").get<int>()};
        r.setup = SetupFrom(j.at("setup"));
        r.first = j.at("first");
        r.count = j.at("count");
        r.jobs = j.at("jobs");
        r.wallSeconds = j.at("wallSeconds");
        for (const auto& [key, v] : j.at("seconds").items())
            r.seconds[key] = {v.at("cpu").get<double>(), v.at("game").get<double>()};
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + ":" + std::to_string(LineOf(s, e.byte)) + ": not JSON (" + e.what() + ")";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ":1: not a shard record (" + e.what() + ")";
        return std::nullopt;
    }
    const long total = static_cast<long>(r.setup.modes.size() * r.setup.characters.size()) * r.setup.runs;
    // Index and count are checked before ShardRange, which divides by the count. For 10 runs,
    // shard 1 of 3 must say first = 3 and count = 3, since its range is [3, 6). ReadRuns depends
    // on this: it keeps the block inside the plan list.
    if (r.shard.count < 1 || r.shard.index < 0 || r.shard.index >= r.shard.count ||
        ShardRange(total, r.shard) != std::pair{r.first, r.first + r.count}) {
        error = file.string() + ":1: not a shard record (shard " + std::to_string(r.shard.index) + " of " +
                std::to_string(r.shard.count) + " cannot hold runs " + std::to_string(r.first) + " to " +
                std::to_string(r.first + r.count - 1) + " of " + std::to_string(total) + ")";
        return std::nullopt;
    }
    return shard;
}

// The shard folders an argument names: itself, or the shard-I-of-N folders in it.
bool ShardFolders(const fs::path& arg, std::vector<fs::path>& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(arg, ec)) {
        error = arg.string() + " is not a folder";
        return false;
    }
    // A folder with its own shard.json counts as a shard, and its subfolders are not searched.
    if (fs::exists(arg / "shard.json")) {
        out.push_back(arg);
        return true;
    }
    static const std::regex kName("shard-[0-9]+-of-[0-9]+");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(arg, ec))
        if (entry.is_directory() && std::regex_match(entry.path().filename().string(), kName))
            found.push_back(entry.path());
    // A folder that cannot be listed also ends here, as the iteration then yields no entries.
    // Matching folders are taken without looking for their shard.json, so ReadRecord reports an
    // unfinished one instead of it being passed over.
    if (found.empty()) {
        error = arg.string() + " holds no shard (neither shard.json nor shard-I-of-N folders)";
        return false;
    }
    // Sorted as text, shard-10-of-12 comes before shard-2-of-12. This only settles the reading
    // order and which folder errors compare against; MergeShards orders by index later.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

// The runs of one shard, line by line, each checked against the plan of its number.
bool ReadRuns(const ReadShard& shard, const std::vector<SimRunPlan>& plans, SimMerged& into,
              std::string& error) {
    const fs::path file = fs::path(shard.folder) / "runs.jsonl";
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": missing (" + Describe(shard.record.shard) + ")";
        return false;
    }
    // `lineNo` counts from 1 within the file for messages, while `expected` is the run's number in
    // the whole simulation.
    long lineNo = 0, expected = shard.record.first;
    const long end = shard.record.first + shard.record.count;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::string at = file.string() + ":" + std::to_string(lineNo) + ": ";
        // Tested before the plan is looked up, so `expected` stays below the block's end and
        // within `plans`.
        if (expected >= end) {
            error = at + "more runs than the shard's " + std::to_string(shard.record.count);
            return false;
        }
        SimRunResult r;
        try {
            r = RunFromFields(nlohmann::json::parse(line));
        } catch (const nlohmann::json::exception& e) {
            error = at + "not a run line (" + e.what() + ")";
            return false;
        }
        const SimRunPlan& plan = plans[static_cast<std::size_t>(expected)];
        if (r.index != expected) {
            error =
                at + "run " + std::to_string(r.index) + " where run " + std::to_string(expected) + " was due";
            return false;
        }
        // The skill is compared with the setup's name because the merge's plans carry no skill.
        if (r.seed != plan.seed || r.mode != plan.mode || r.character != plan.character ||
            r.skill != shard.record.setup.skill) {
            error = at + "run " + std::to_string(r.index) + " is not of this simulation (seed " +
                    std::to_string(r.seed) + ", " + GroupKey(r.mode, r.character) + ", " + r.skill +
                    "; the plan: seed " + std::to_string(plan.seed) + ", " +
                    GroupKey(plan.mode, plan.character) + ", " + shard.record.setup.skill + ")";
            return false;
        }
        // The text is kept as read rather than written anew from the result, so the merged line
        // equals the shard's. `lines` and `results` grow together and share their positions.
        into.lines.push_back(line);
        into.results.push_back(std::move(r));
        ++expected;
    }
    // Catches a file that ends early. An empty block passes with an empty file, but the file must
    // be there.
    if (expected != end) {
        error = file.string() + ": " + std::to_string(expected - shard.record.first) +
                " runs of the shard's " + std::to_string(shard.record.count) + " (" +
                Describe(shard.record.shard) + " did not finish)";
        return false;
    }
    return true;
}

// The replay file of each group's best and worst run, from the shard that played it.
bool FindReplays(const std::vector<ReadShard>& shards, SimMerged& m, std::string& error) {
    // The extremes are chosen again over all runs. A group's best run overall is also the best
    // within its own shard, so that shard's folder is where its replay is looked for.
    SimExtremes all;
    for (const SimRunResult& r : m.results) all.Offer(r);
    const auto find = [&](const char* which, const std::map<std::string, SimRunResult>& chosen,
                          std::map<std::string, std::string>& into) {
        for (const auto& [key, r] : chosen) {
            const ReadShard* from = nullptr;
            for (const ReadShard& s : shards)
                if (r.index >= s.record.first && r.index < s.record.first + s.record.count) from = &s;
            if (!from) continue;  // every merged run comes from a shard
            const fs::path file = fs::path(from->folder) / (std::string(which) + "-" + key + ".replay.json");
            if (!fs::exists(file)) {
                error = file.string() + ": missing (the replay of run " + std::to_string(r.index) + ", the " +
                        which + " of " + key + ")";
                return false;
            }
            into[key] = file.string();
        }
        return true;
    };
    // The search for the worst starts only if every best replay was found, so the first error is
    // the one reported.
    return find("best", all.best, m.bestReplay) && find("worst", all.worst, m.worstReplay);
}
}  // namespace

std::optional<SimMerged> MergeShards(const std::vector<std::string>& folders, std::string& error) {
    std::vector<fs::path> paths;
    for (const std::string& f : folders)
        if (!ShardFolders(f, paths, error)) return std::nullopt;

    std::vector<ReadShard> shards;
    for (const fs::path& p : paths) {
        std::optional<ReadShard> s = ReadRecord(p, error);
        if (!s) return std::nullopt;
        shards.push_back(std::move(*s));
    }
    // `first` and the pointers in `byIndex` refer to elements of `shards`, so the vector must not
    // change from here on.
    const ReadShard& first = shards.front();
    std::map<int, const ReadShard*> byIndex;
    for (const ReadShard& s : shards) {
        if (s.record.shard.count != first.record.shard.count ||
            !SameSetup(s.record.setup, first.record.setup)) {
            error = s.folder + ": " + Describe(s.record.shard) + " is of another simulation than " +
                    first.folder + " (" + SetupJson(s.record.setup).dump() + " of " +
                    std::to_string(s.record.shard.count) + " shards against " +
                    SetupJson(first.record.setup).dump() + " of " + std::to_string(first.record.shard.count) +
                    ")";
            return std::nullopt;
        }
        // emplace leaves an existing entry alone, so on a repeat `it` still names the earlier
        // folder. Naming one folder twice ends here too.
        auto [it, fresh] = byIndex.emplace(s.record.shard.index, &s);
        if (!fresh) {
            error = Describe(s.record.shard) + " is given twice: " + it->second->folder + " and " + s.folder;
            return std::nullopt;
        }
    }
    std::vector<std::string> missing;
    // ReadRecord has ensured that each index lies below its count, and the counts are equal by
    // now, so looking for gaps is enough to prove the set whole.
    for (int i = 0; i < first.record.shard.count; ++i)
        if (!byIndex.count(i)) missing.push_back(std::to_string(i));
    if (!missing.empty()) {
        std::string list;
        // At most ten numbers are listed: with 12 missing, the text shows ten and "and 2 more".
        for (std::size_t k = 0; k < missing.size() && k < 10; ++k) list += (k ? ", " : "") + missing[k];
        if (missing.size() > 10) list += " and " + std::to_string(missing.size() - 10) + " more";
        error = (missing.size() == 1 ? "shard " : "shards ") + list + " of " +
                std::to_string(first.record.shard.count) + " missing (expected " +
                ShardFolderName({std::stoi(missing.front()), first.record.shard.count}) + " beside " +
                first.folder + ")";
        return std::nullopt;
    }

    SimMerged m;
    m.setup = first.record.setup;
    const std::vector<SimRunPlan> plans = PlanRuns(m.setup, nullptr);
    std::vector<ReadShard> ordered;
    // The map walks by index, so the results line up with the run numbers whatever order the
    // folders were given in.
    for (const auto& [index, s] : byIndex) ordered.push_back(*s);
    for (const ReadShard& s : ordered) {
        if (!ReadRuns(s, plans, m, error)) return std::nullopt;
        for (const auto& [key, sec] : s.record.seconds) {
            m.seconds[key].first += sec.first;
            m.seconds[key].second += sec.second;
        }
        // Two shards of 40 and 55 seconds with 8 jobs each give 55 seconds and 16 jobs.
        m.wallSeconds = std::max(m.wallSeconds, s.record.wallSeconds);
        m.jobs += s.record.jobs;
    }
    if (!FindReplays(ordered, m, error)) return std::nullopt;
    return m;
}
