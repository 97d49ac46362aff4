// hopspire-sim's figures for fixed seeds, held against the ones it gave before its speed-ups: every run's
// line (level, collections, time, cause, frames, hops, slips), each mode and character's summary (quantiles,
// causes, means) and the best and worst runs' replays (what was pressed, frame by frame). How fast the
// simulator is must never change what it reports; only a deliberate change of the game or the autoplayer
// may, and then the pinned figures in seeded_sim.json are renewed with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
using nlohmann::json;

json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return json::parse(in);
}

std::vector<json> ReadLines(const std::string& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Only the figures a run's play decides: how its lines are laid out and what else they carry may grow.
json Pick(const json& from, const json& keys) {
    json out = json::object();
    for (const auto& k : keys) out[k.get<std::string>()] = from.contains(k) ? from[k] : json();
    return out;
}

// A replay's play (its seed, the steps and input of every frame, its end) as one number: the replays are
// tens of kilobytes, and any difference in them is a difference in play.
std::string PlayDigest(const json& replay) {
    const std::string text =
        replay["seed"].dump() + replay["steps"].dump() + replay["input"].dump() + replay["end"].dump();
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    std::ostringstream s;
    s << std::hex << h;
    return s.str();
}
}  // namespace

TEST(SimSeededTest, TheFiguresForFixedSeedsAreThosePinnedBeforeAnySpeedUp) {
    const json pinned = ReadJson(std::string(HOPSPIRE_TEST_DIR) + "/app/seeded_sim.json");
    const json& runKeys = pinned["runKeys"];
    const json& summaryKeys = pinned["summaryKeys"];
    for (const json& batch : pinned["batches"]) {
        const std::string args = batch["args"];
        SCOPED_TRACE(args);
        TempDir dir;
        const CliResult r = RunCommand(std::string(SIM_EXE) + " " + args + " --jobs 3 --out " + dir.path());
        ASSERT_EQ(r.status, 0) << r.out;

        const std::vector<json> runs = ReadLines(dir.File("runs.jsonl"));
        ASSERT_EQ(runs.size(), batch["runs"].size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(Pick(runs[i], runKeys), batch["runs"][i]) << "run line " << i;

        json summary = ReadJson(dir.File("summary.json"));
        if (summary.is_object()) summary = json::array({summary});  // one mode and character
        ASSERT_EQ(summary.size(), batch["summary"].size());
        for (std::size_t i = 0; i < summary.size(); ++i)
            EXPECT_EQ(Pick(summary[i], summaryKeys), batch["summary"][i]) << "summary " << i;

        for (const auto& [name, digest] : batch["replays"].items())
            EXPECT_EQ(PlayDigest(ReadJson(dir.File(name + ".replay.json"))), digest.get<std::string>())
                << name;
    }
}
