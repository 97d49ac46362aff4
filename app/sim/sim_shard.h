// A simulation split across machines and put back together. A simulation is its setup (runs per group,
// modes, characters, skill, seed, version, content folder): the setup numbers its runs 0.. in the order of
// the groups, and run k of a group takes seed S + k. Shard I of N plays one block of those numbers with the
// very plans one whole run would use, so its run lines are the whole run's lines for those numbers; it
// writes them, the best and worst replays of its own runs and a record of itself (shard.json, written
// last: a shard folder without it did not finish) to a folder of its own, DIR/shard-I-of-N. The merge
// reads the shard folders back, refuses a missing, doubled, foreign or malformed shard by name (file and
// line), and gives the run lines, groups and best and worst replays one whole run would give.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sim/sim_run.h"
#include "app/sim/sim_summary.h"

// What makes two shards parts of the same simulation.
struct SimSetup {
    long runs = 100;  // per mode and character
    std::vector<GameMode> modes{GameMode::Arcade};
    std::vector<CharacterId> characters{CharacterId::Robin};
    std::string skill = "typical";
    std::uint64_t seed = 1;
    std::string version;
    std::string contentDir;  // empty: the game's own content
};

// Every run of the setup, numbered in the order of its groups (mode, then character).
std::vector<SimRunPlan> PlanRuns(const SimSetup& setup, const Skill* skill);
// One group per mode and character, in the setup's order, with the results that belong to it and their
// simulation times.
std::vector<SimGroup> GroupRuns(const SimSetup& setup, const std::vector<SimRunResult>& results);

// Shard `index` of `count` (0 <= index < count).
struct SimShard {
    int index = 0, count = 1;
};
// "I/N" as given to --shard; nothing (with the error) for anything else.
std::optional<SimShard> ParseShard(const std::string& text, std::string& error);
// The shard of a Slurm array task (SLURM_ARRAY_TASK_ID counted from SLURM_ARRAY_TASK_MIN, of
// SLURM_ARRAY_TASK_COUNT), read through `env`; nothing outside an array task, or with the error when the
// variables do not make a shard.
std::optional<SimShard> ShardOfArrayTask(const std::function<const char*(const char*)>& env,
                                         std::string& error);
// The run numbers [first, end) of a shard among `total`: consecutive blocks in shard order whose sizes
// differ by one at most.
std::pair<long, long> ShardRange(long total, SimShard shard);
// "shard-I-of-N".
std::string ShardFolderName(SimShard shard);

// The record a shard leaves beside its runs: the setup, which runs it played, and what they cost.
struct SimShardRecord {
    SimSetup setup;
    SimShard shard;
    long first = 0, count = 0;
    int jobs = 1;
    double wallSeconds = 0;
    std::map<std::string, std::pair<double, double>> seconds;  // group key -> cpu and game seconds
};
std::string ShardRecordJson(const SimShardRecord& record);
// Writes DIR/shard.json through a temporary file, so that a half-written record is never read.
bool WriteShardRecord(const std::string& folder, const SimShardRecord& record, std::string& error);

// What the merge gives: the setup, the run lines as the shards wrote them, the results, the summed
// timings, and for each group the replay files of its best and worst run.
struct SimMerged {
    SimSetup setup;
    std::vector<std::string> lines;
    std::vector<SimRunResult> results;
    std::map<std::string, std::pair<double, double>> seconds;  // group key -> cpu and game seconds
    double wallSeconds = 0;  // the longest shard's: the shards run side by side
    int jobs = 0;            // all shards' together
    std::map<std::string, std::string> bestReplay, worstReplay;  // group key -> file
};
// Each of `folders` is a shard folder or holds shard folders (shard-I-of-N); nothing, with one error line
// naming the shard, file and line at fault, unless they make exactly one whole simulation.
std::optional<SimMerged> MergeShards(const std::vector<std::string>& folders, std::string& error);
