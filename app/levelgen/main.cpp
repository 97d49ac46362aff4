// hopspire-levelgen: plans the levels a run would plan for a seed and a mode, and prints them as a text
// picture of the columns or, with --json, as one JSON document.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "app/content_root.h"
#include "app/levelgen/level_picture.h"
#include "engine/assets.h"
#include "world/level_preview.h"

#ifndef HOPSPIRE_VERSION
// Stands in when the build passes no version, so that --version still has a string to print.
#define HOPSPIRE_VERSION "0.0.0"
#endif

namespace {
// Seed and mode are optional so that leaving one out differs from giving a value such as seed 0.
// Parse lets them stay empty only when help or version is set; main relies on that when it
// dereferences them.
struct Options {
    std::optional<std::uint64_t> seed;
    std::optional<GameMode> mode;
    std::int32_t levels = 30;
    // Tells a typed `--levels 30` from the default 30, which the number alone cannot.
    bool levelsGiven = false;
    std::string png;
    std::int32_t highScore = 0;
    bool json = false;
    bool help = false;
    bool version = false;
    std::string contentDir;
};

const Choice<GameMode> kModes{GameMode::Arcade, GameMode::Hero};

// Every option: what it reads into o and what the help says of it.
std::vector<OptionLine> OptionTable(Options& o) {
    // The lambdas in this table hold a reference to o, so o must stay alive and in place for as
    // long as the table is used.
    return {
        {"", "",
         "usage: hopspire-levelgen --seed N --mode arcade|hero [--levels N] [--high-score H] [--json | --png "
         "FILE]\n"
         "\n"
         "Plans levels the way a run does (the first batch at the start, a batch on reaching levels 5, 15, "
         "25, "
         "...,\n"
         "the palette chosen at every level) and prints them. These are the levels a run started with\n"
         "`hopspire --seed N` in the same mode spawns, at any frame rate, until a rocket flight changes what "
         "is\n"
         "planned.\n"
         "\n"
         "options:\n",
         nullptr},
        {"--help", "", "show this text and exit", Switch(o.help)},
        {"--version", "", "show the version and exit", Switch(o.version)},
        {"--seed", "N", "seed of the random source (required)",
         NumberInto<std::uint64_t>(o.seed, 0, UINT64_MAX, "a whole number from 0 up")},
        {"--mode", "arcade|hero",
         "the run's mode (required); hero plays the hardest setting from the second batch on",
         [&o](ArgReader& r) {
             auto v = r.ChooseOne(kModes);
             // A word that is not a mode leaves o.mode as it was, and the false returned below
             // reports the failure.
             if (v) o.mode = *v;
             return v.has_value();
         }},
        {"--levels", "N", "how many levels to print, from level 1 (default 30, at most 1000000)",
         [&o](ArgReader& r) {
             auto v = r.Number<std::int32_t>(1, 1000000, "a whole number from 1 to 1000000");
             // The comma keeps both assignments under the one if: a rejected number changes
             // neither the count nor levelsGiven.
             if (v) o.levels = *v, o.levelsGiven = true;
             return v.has_value();
         }},
        {"--high-score", "H", "best level of the mode, 0 for none (default 0)",
         NumberInto<std::int32_t>(o.highScore, 0, INT32_MAX, "a whole number from 0 up")},
        {"--json", "", "print one JSON document instead of the text picture", Switch(o.json)},
        {"--png", "FILE",
         "spawn the levels as the game does (platforms, walls, items, markers, each level in\n"
         "its palette) and save them as one tall picture, at most 16384 pixels high\n"
         "(--levels defaults to 120 here). Spawning draws from the same random source as\n"
         "planning, so the picture shows what the seed plans, not the levels of a game run\n"
         "with that seed; the same seed gives the same picture",
         TextInto(o.png, "a PNG file to write")},
        {"--content-dir", "DIR", "read the game's content from DIR", TextInto(o.contentDir, "a folder")},
    };
}

std::string Usage() {
    // Help is made from the same table Parse reads with, so an entry added there reaches both.
    return HelpOf<Options>(OptionTable);
}

std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
    std::optional<Options> read = ReadInto<Options>(args, OptionTable, "hopspire-levelgen", error);
    if (!read) return std::nullopt;
    Options& o = *read;
    // Leaves before the required options are checked, so `--help` works without a seed or a mode.
    if (o.help || o.version) return o;
    // main returns once the picture is saved and would never get to the JSON.
    if (!o.png.empty() && o.json) {
        error = "--png and --json cannot be used together";
        return std::nullopt;
    }
    // `--png a.png` alone plans 120 levels; with `--levels 30` it stays at 30.
    if (!o.png.empty() && !o.levelsGiven) o.levels = 120;
    // Tests whether a seed was given, not its value, so `--seed 0` passes.
    if (!o.seed) {
        error = "--seed N is required (see hopspire-levelgen --help)";
        return std::nullopt;
    }
    if (!o.mode) {
        error = "--mode arcade|hero is required (see hopspire-levelgen --help)";
        return std::nullopt;
    }
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "hopspire-levelgen: %s\n", error.c_str());
        // Exit status 2 is for a bad command line or a content error, 1 for a picture or text that
        // could not be produced or written.
        return 2;
    }
    // Help and version are answered before the content root is set, so neither depends on the
    // content folder; help wins when both are given.
    if (options->help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("hopspire-levelgen %s\n", HOPSPIRE_VERSION);
        return 0;
    }
    // Has to come before the planning and the picture, which read the game's content from this
    // root.
    engine::Assets::SetRoot(options->contentDir.empty() ? DefaultContentRoot(HOPSPIRE_CONTENT_DIR)
                                                        : options->contentDir);
    try {
        const LevelPreview preview =
            PlanLevelPreview(*options->seed, *options->mode, options->levels, options->highScore);
        if (!options->png.empty()) {
            std::string why;
            // An ordinary failure comes back as false with its reason in why and ends in status 1;
            // a ContentError thrown on the way goes to the catch below instead and ends in 2.
            if (!SaveLevelPicture(preview, options->png, why)) {
                std::fprintf(stderr, "hopspire-levelgen: %s\n", why.c_str());
                return 1;
            }
            std::printf("hopspire-levelgen: saved levels 1 to %d to %s\n", options->levels,
                        options->png.c_str());
            return 0;
        }
        // The whole text is built before any of it is written, so a ContentError while planning
        // leaves stdout empty. dump(2) indents by two spaces and ends without a newline, hence the
        // one added.
        const std::string text =
            options->json ? PreviewToJson(preview).dump(2) + "\n" : PreviewToText(preview);
        // fwrite may only fill the stream's buffer, so a full disk can first show at the flush;
        // both are checked before success is reported.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "hopspire-levelgen: could not write the output\n");
            return 1;
        }
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire-levelgen: %s\n", e.what());
        return 2;
    }
    return 0;
}
