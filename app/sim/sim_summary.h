// The figures of a simulation: per mode and character the levels reached (median, quartiles, best), the
// causes of death, the means of diamonds, boxes and time, and the speed; as the summary printed for a
// person and as the JSON documents of --json. One JSON line per run for --out.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim/sim_run.h"

struct SimGroup {
    GameMode mode = GameMode::Arcade;
    CharacterId character = CharacterId::Robin;
    std::string skill;
    std::uint64_t seed = 1;
    std::vector<const SimRunResult*> runs;
    double cpuSeconds = 0;   // the runs' own simulation time
    double gameSeconds = 0;  // the game time they covered, start-up included
};

struct SimFigures {
    double median = 0, q1 = 0, q3 = 0;
    int best = 0;
    long fall = 0, hit = 0, lava = 0, wall = 0, other = 0;
    double diamonds = 0, boxes = 0, time = 0;
    double runsPerSecond = 0;
    double levelsPerSecond = 0;
};

// Whether run a is kept over run b as a group's best: the higher level, the earlier run on a tie; as its
// worst: the lower level, the earlier run on a tie.
bool BetterRun(const SimRunResult& a, const SimRunResult& b);
bool WorseRun(const SimRunResult& a, const SimRunResult& b);
// The best and the worst run of each group (by GroupKey) among the runs offered.
struct SimExtremes {
    std::map<std::string, SimRunResult> best, worst;
    void Offer(const SimRunResult& r);
};
// The quantile q (0..1) of sorted values, interpolating between neighbours.
double Quantile(const std::vector<double>& sorted, double q);
// `wallSeconds` the whole simulation took and `cpuShare` the group's share of all runs' time give its
// speed with every job at work.
SimFigures Figures(const SimGroup& group, double wallSeconds, double cpuShare);

std::string GroupJson(const SimGroup& group, const SimFigures& f);
// "MODE-CHARACTER", naming a group in replay files and shard records.
std::string GroupKey(GameMode mode, CharacterId character);
// A run's fields: its index, the run record (seed, mode, character, how it ended), skill, hops, slips.
nlohmann::ordered_json RunFields(const SimRunResult& r);
std::string RunJsonLine(const SimRunResult& r);
// The run read back from its fields (timings and replay left out); throws nlohmann::json::exception for
// a field missing or of the wrong kind.
SimRunResult RunFromFields(const nlohmann::json& j);
std::string SummaryText(const std::vector<SimGroup>& groups, const std::vector<SimFigures>& figures,
                        double wallSeconds, int jobs);
