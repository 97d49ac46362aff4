/*
 * Turns the results of simulated runs into figures, text and JSON. Figures condenses a group's
 * runs into one SimFigures, which GroupJson writes as a document and SummaryText as a table row,
 * so it has to run before either of them. Separately, SimExtremes keeps each group's best and
 * worst run as runs are offered, and RunFields and RunFromFields carry a single run to JSON and
 * back. Apart from the two maps in SimExtremes, nothing here keeps state between calls.
 */
#include "app/sim/sim_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

// With runs 3 and 7 both at level 12, run 3 wins here and in WorseRun alike. As long as indexes
// are distinct, the outcome therefore doesn't depend on the order in which runs are compared.
bool BetterRun(const SimRunResult& a, const SimRunResult& b) {
    return a.level != b.level ? a.level > b.level : a.index < b.index;
}
bool WorseRun(const SimRunResult& a, const SimRunResult& b) {
    return a.level != b.level ? a.level < b.level : a.index < b.index;
}

void SimExtremes::Offer(const SimRunResult& r) {
    // The first run of a group enters both maps, so a group with one run has it as best and worst.
    const std::string key = GroupKey(r.mode, r.character);
    auto b = best.find(key);
    if (b == best.end() || BetterRun(r, b->second)) best[key] = r;
    auto w = worst.find(key);
    if (w == worst.end() || WorseRun(r, w->second)) worst[key] = r;
}

double Quantile(const std::vector<double>& v, double q) {
    // Must come first: size() - 1 is unsigned and would wrap around for an empty vector.
    if (v.empty()) return 0;
    // A fractional position between the first and last element. For {2, 4, 8, 10} and q = 0.25 it
    // is 0.75, so the result lies three quarters of the way from 2 to 4: 3.5.
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    // At q = 1, lo is already the last element; the clamp keeps hi inside the vector.
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

SimFigures Figures(const SimGroup& g, double wallSeconds, double cpuShare) {
    SimFigures f;
    std::vector<double> levels;
    double levelSum = 0;
    for (const SimRunResult* r : g.runs) {
        levels.push_back(r->level);
        levelSum += r->level;
        f.best = std::max(f.best, r->level);
        f.diamonds += r->diamonds;
        f.boxes += r->boxes;
        f.time += r->time;
        // The cause is matched by its exact text and anything else counts as other, so the five
        // counts add up to the number of runs.
        if (r->cause == "fall")
            ++f.fall;
        else if (r->cause == "hit")
            ++f.hit;
        else if (r->cause == "lava")
            ++f.lava;
        else if (r->cause == "wall")
            ++f.wall;
        else
            ++f.other;
    }
    // Quantile interpolates between neighbours and relies on ascending order.
    std::sort(levels.begin(), levels.end());
    f.median = Quantile(levels, 0.5);
    f.q1 = Quantile(levels, 0.25);
    f.q3 = Quantile(levels, 0.75);
    // Dividing by 1 for a group without runs leaves the means at 0 instead of 0/0.
    const double n = g.runs.empty() ? 1 : static_cast<double>(g.runs.size());
    f.diamonds /= n;
    f.boxes /= n;
    f.time /= n;
    // The group's part of the wall time: 50 runs with a 0.25 share of 10 s count as 2.5 s, giving
    // 20 runs per second. Without a positive time both speeds stay 0.
    const double seconds = wallSeconds * cpuShare;
    if (seconds > 0) {
        f.runsPerSecond = static_cast<double>(g.runs.size()) / seconds;
        f.levelsPerSecond = levelSum / seconds;
    }
    return f;
}

namespace {
// Rounds to the nearest multiple of `to`: 3.14159 with 0.01 becomes 314 steps, so 3.14.
double Round(double v, double to) {
    return std::round(v / to) * to;
}
}  // namespace

std::string GroupJson(const SimGroup& g, const SimFigures& f) {
    // The ordered variant writes keys in the order they are added below.
    nlohmann::ordered_json j;
    j["mode"] = RunModeWord(g.mode);
    j["character"] = RunCharacterWord(g.character);
    j["skill"] = g.skill;
    j["runs"] = g.runs.size();
    j["seed"] = g.seed;
    j["levels"] = {{"median", f.median}, {"q1", f.q1}, {"q3", f.q3}, {"best", f.best}};
    j["causes"] = {{"fall", f.fall}, {"hit", f.hit}, {"lava", f.lava}, {"wall", f.wall}};
    // Runs with none of the four named causes appear as "frames", and only when there are some.
    if (f.other > 0) j["causes"]["frames"] = f.other;
    j["diamonds"] = {{"mean", Round(f.diamonds, 0.01)}};
    j["boxes"] = {{"mean", Round(f.boxes, 0.01)}};
    j["time"] = {{"mean", Round(f.time, 0.01)}};
    j["runsPerSecond"] = Round(f.runsPerSecond, 0.01);
    return j.dump();
}

nlohmann::ordered_json RunFields(const SimRunResult& r) {
    RunRecord record;
    record.seed = r.seed;
    record.mode = r.mode;
    record.character = r.character;
    record.outcome = {r.level, r.diamonds, r.boxes, r.time, r.cause, r.frames};
    nlohmann::ordered_json j;
    j["index"] = r.index;
    // Merges the record's fields into the same flat object, after the index.
    j.update(RunRecordJson(record));
    j["skill"] = r.skill;
    j["hops"] = r.hops;
    j["slips"] = r.slips;
    return j;
}

std::string RunJsonLine(const SimRunResult& r) {
    return RunFields(r).dump();
}

SimRunResult RunFromFields(const nlohmann::json& j) {
    SimRunResult r;
    const std::optional<RunRecord> record = RunRecordFromJson(j);
    // Thrown as a json exception, like the errors of at() and the conversions below, so one
    // handler covers every kind of bad input.
    if (!record)
        throw nlohmann::json::other_error::create(501, "no run record (seed, mode, character, end)", &j);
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
    return r;
}

std::string GroupKey(GameMode mode, CharacterId character) {
    // The std::string comes first because two C strings can't be joined with +.
    return std::string(RunModeWord(mode)) + "-" + RunCharacterWord(character);
}

std::string SummaryText(const std::vector<SimGroup>& groups, const std::vector<SimFigures>& figures,
                        double wallSeconds, int jobs) {
    std::string out;
    char line[400];
    std::snprintf(line, sizeof line, "%-7s %-6s %-8s %5s  %7s %7s %7s %5s  %5s %4s %5s %5s  %8s %6s %8s\n",
                  "mode", "char", "skill", "runs", "q1", "median", "q3", "best", "fall", "hit", "lava",
                  "wall", "diamonds", "boxes", "time s");
    out += line;
    long runs = 0;
    double levels = 0, gameSeconds = 0, cpu = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const SimGroup& g = groups[i];
        // The two vectors are matched by position, so figures needs an entry for every group, in
        // the same order.
        const SimFigures& f = figures[i];
        std::snprintf(line, sizeof line,
                      "%-7s %-6s %-8s %5zu  %7.1f %7.1f %7.1f %5d  %5ld %4ld %5ld %5ld  %8.1f %6.2f %8.1f\n",
                      RunModeWord(g.mode), RunCharacterWord(g.character), g.skill.c_str(), g.runs.size(),
                      f.q1, f.median, f.q3, f.best, f.fall, f.hit, f.lava, f.wall, f.diamonds, f.boxes,
                      f.time);
        out += line;
        runs += static_cast<long>(g.runs.size());
        for (const SimRunResult* r : g.runs) levels += r->level;
        gameSeconds += g.gameSeconds;
        cpu += g.cpuSeconds;
    }
    // Both times are divisors, so the closing line is left out unless both are positive. With 100
    // runs, 5 s of wall time and 20 s of CPU time it shows 20 runs/s overall and 5 per core.
    if (cpu > 0 && wallSeconds > 0) {
        std::snprintf(line, sizeof line,
                      "%ld runs in %.1f s with %d jobs: %.1f runs/s, %.0f levels/s; per core %.2f runs/s, "
                      "%.0f levels/s, %.0fx real time\n",
                      runs, wallSeconds, jobs, runs / wallSeconds, levels / wallSeconds, runs / cpu,
                      levels / cpu, gameSeconds / cpu);
        out += line;
    }
    return out;
}
