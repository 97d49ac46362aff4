// Measuring the shipped sounds and checking them against the levelling rules.
#include "content/sound_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/assets.h"

using namespace engine;

namespace {
// Rounds for display only, and the rules compare the unrounded values. A peak of -0.96 therefore
// breaks the -1 limit although it prints as "-1.0". Any value that is not finite prints as "-inf".
std::string Db(float db) {
    if (!std::isfinite(db)) return "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", db);
    return buf;
}

// The limits start at opposite infinities, so the first clip counted becomes both the loudest and
// the quietest.
struct Spread {
    float low = INFINITY, high = -INFINITY;
    std::string loudest, quietest;
    int count = 0;
};

// Groups the clips for both the rule check and the report, so the two agree on the spread. The map
// keeps the kinds in alphabetical order.
std::map<std::string, Spread> Kinds(const std::vector<SoundLevels>& sounds) {
    std::map<std::string, Spread> kinds;
    for (const SoundLevels& s : sounds) {
        // A silent clip has an RMS of minus infinity, which would make the spread of its whole
        // kind infinite.
        if (s.kind.empty() || !std::isfinite(s.levels.rmsDb)) continue;  // said apart
        Spread& k = kinds[s.kind];
        ++k.count;
        // Two separate tests, not an else, because the first clip has to set both ends. On a tie
        // the clip met first keeps its place.
        if (s.levels.rmsDb > k.high) k.high = s.levels.rmsDb, k.loudest = s.path;
        if (s.levels.rmsDb < k.low) k.low = s.levels.rmsDb, k.quietest = s.path;
    }
    return kinds;
}
}  // namespace

// Makes each clip anew from its recipe and keeps only the measurements, not the clip.
std::vector<SoundLevels> MeasureSounds() {
    std::vector<SoundLevels> out;
    for (const std::string& path : Assets::ListFolder("Sounds", ".json")) {
        const DataAsset recipe = Assets::LoadData(path);
        // The clock starts after the recipe is loaded, so reading the file does not count as
        // synthesis time.
        const auto begin = std::chrono::steady_clock::now();
        const auto clip = Synthesize(recipe.root(), path);
        SoundLevels s;
        s.synthesisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        s.path = path;
        s.kind = recipe.root().StringOr("kind", "");
        s.levels = MeasureLevels(*clip);
        out.push_back(s);
    }
    return out;
}

// Checks each clip by itself first, then each kind as a whole. One clip can add several lines, for
// instance when it has no kind and also peaks too high.
std::vector<std::string> LevelProblems(const std::vector<SoundLevels>& sounds) {
    std::vector<std::string> problems;
    for (const SoundLevels& s : sounds) {
        if (s.kind.empty()) problems.push_back(s.path + " names no kind to be levelled with");
        if (s.levels.peakDb > kMaxPeakDb)
            problems.push_back(s.path + " peaks at " + Db(s.levels.peakDb) + " dBFS, above " +
                               Db(kMaxPeakDb));
        if (!std::isfinite(s.levels.rmsDb)) problems.push_back(s.path + " is silent");
    }
    // A spread of exactly 3 dB passes. Clips at -14.5 and -18.0 dB RMS differ by 3.5 and are
    // reported, and a kind with a single clip has a spread of 0.
    for (const auto& [kind, k] : Kinds(sounds))
        if (k.high - k.low > kMaxKindSpreadDb)
            problems.push_back("kind " + kind + ": " + k.loudest + " is " + Db(k.high - k.low) +
                               " dB RMS louder than " + k.quietest + " (at most " + Db(kMaxKindSpreadDb) +
                               ")");
    return problems;
}

std::string SoundReportText(const std::vector<SoundLevels>& sounds) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %-8s %9s %10s %9s %9s\n", "clip", "kind", "length s", "peak dBFS",
                  "RMS dBFS", "synth ms");
    out += line;
    // The column widths repeat those of the heading above and must change together with them.
    // Seconds become milliseconds here, so 0.0125 shows as 12.50.
    for (const SoundLevels& s : sounds) {
        std::snprintf(line, sizeof line, "%-28s %-8s %9.3f %10s %9s %9.2f\n", s.path.c_str(),
                      s.kind.empty() ? "-" : s.kind.c_str(), s.levels.seconds, Db(s.levels.peakDb).c_str(),
                      Db(s.levels.rmsDb).c_str(), s.synthesisSeconds * 1000);
        out += line;
    }
    out += "\n";
    std::snprintf(line, sizeof line, "%-10s %6s %14s %14s %10s\n", "kind", "clips", "quietest RMS",
                  "loudest RMS", "spread dB");
    out += line;
    // Counts only clips that have a kind and are not silent, so the numbers here can add up to
    // less than the rows above.
    for (const auto& [kind, k] : Kinds(sounds)) {
        std::snprintf(line, sizeof line, "%-10s %6d %14s %14s %10s\n", kind.c_str(), k.count,
                      Db(k.low).c_str(), Db(k.high).c_str(), Db(k.high - k.low).c_str());
        out += line;
    }
    return out;
}
