/*
 * Turns the command line into a GameOptions and prints the help, both from one table. OptionTable
 * binds its rows to the fields of one GameOptions: a row pairs an option's help text with a reader
 * that checks the value and stores it, or puts a one-line message in the reader's error.
 * ParseGameOptions has ReadInto run the arguments through those rows, then checks the rules that
 * span several options, so the order in which they were typed does not matter there. The order of
 * those checks does matter, because --daily fills in the play mode that the --json check looks at.
 */
#include "options.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/cli_args.h"
#include "persistence/daily_climb.h"
#include "replay/run_limits.h"
#include "replay/run_record.h"

namespace {
// A window from the smallest the layout can be read at to the largest texture a renderer can be relied on
// to take (4096 a side): the frame of a --screenshot, drawn by the software renderer, has the same bound.
constexpr int kLeastWidth = 90, kLeastHeight = 160, kMostSide = 4096;

// A decimal number that is the whole of the text, read the same way whatever the user's locale (strtod in
// the C locale, which the game never changes; no iostreams, which the browser build leaves out).
bool ParseDecimal(const std::string& text, double& out) {
    // Decimal only, as a stream reads it: strtod would take hexadecimal too.
    if (text.empty() || text.find_first_of(" \txX") != std::string::npos) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The end pointer catches what strtod leaves unread: "1.5s" stops at the s and "abc" stops at
    // its first letter, so both are refused. "1e999" is read whole but overflows, and ERANGE
    // refuses it. "nan" passes here, so callers have to check the range in a way that excludes it.
    return errno != ERANGE && end == text.c_str() + text.size();
}
}  // namespace

// The help's texts, left out where no one can ask for them: the browser build has no command line, and
// its page downloads every byte.
#ifdef HOPSPIRE_NO_HELP_TEXT
#define HELP(text) ""
#else
// Only the text goes away in a build without help; the rows and their readers stay, so options are
// parsed the same. The adjacent string literals of a row count as one macro argument, but a comma
// outside the quotes would split them into two.
#define HELP(text) text
#endif

namespace {
const Choice<GameMode> kModes{GameMode::Arcade, GameMode::Hero};
const Choice<CharacterId> kCharacters{CharacterId::Robin, CharacterId::Molly, CharacterId::Baby,
                                      CharacterId::Bird};

// Every option: what it reads into o and what the help says of it, in the order of the help.
std::vector<OptionLine> OptionTable(GameOptions& o) {
    // --ads-fill and --ads-delay: a decimal number from 0 to most, read the same way in every locale.
    auto decimal = [](std::optional<double>& into, bool fill) {
        // The reader holds a reference to the option's own field, not to a local of this lambda,
        // so it stays valid after decimal returns and for as long as the GameOptions does. The
        // fill flag is copied.
        return [&into, fill](ArgReader& r) {
            // This reader serves two options, so its message needs the name from the command line;
            // the handlers written for a single option spell theirs out.
            const std::string name = r.arg();
            const std::string* v = r.Value(fill ? "a share from 0 to 1" : "a number of seconds");
            if (!v) return false;
            double d = 0;
            const double most = fill ? run_limits::kMostAdsFill : run_limits::kMostAdsSeconds;
            // The range is written as a negated "inside" test on purpose. Comparisons with NaN are
            // false, so "nan" fails it and is refused, while the test d < 0 || d > most would let
            // it through.
            if (!ParseDecimal(*v, d) || !(d >= 0 && d <= most)) {
                char range[64];
                std::snprintf(range, sizeof range,
                              fill ? " takes a share from 0 to %g" : " takes seconds from 0 to %g", most);
                // %g drops trailing zeros, so with a limit of 1 the line reads: --ads-fill takes a
                // share from 0 to 1, not '1.5'.
                r.error = name + range + ", not '" + *v + "'";
                return false;
            }
            // Stored only once every check has passed. The field is an optional, so --ads-fill 0
            // counts as given and overrides the setting, while leaving the option out changes
            // nothing.
            into = d;
            return true;
        };
    };
    // A row with an empty name and no reader is plain help text, such as a section heading, and
    // the rows print in this order. The readers refer to o, so the table must not be used after o
    // is gone. A new option needs a field in GameOptions, a row here and, if it cannot go with
    // others, an entry in the checks of ParseGameOptions.
    return {
        {"", "",
         HELP("usage: hopspire [options]\n"
              "       hopspire progress [--data-dir DIR] [--json]\n"
              "       hopspire --sound-report | --render-sound NAME FILE.wav\n"
              "\n"
              "Hop up between the walls, collect diamonds, dodge traps and outrun the lava.\n"
              "\n"
              "options:\n"),
         nullptr},
        {"--help", "", HELP("show this text and exit"), Switch(o.help)},
        {"--version", "", HELP("show the version and exit"), Switch(o.version)},
        {"--data-dir", "DIR",
         HELP("keep saved progress and settings in DIR\n"
              "(default: $XDG_DATA_HOME/hopspire or ~/.local/share/hopspire)"),
         TextInto(o.dataDir, "a folder")},
        {"--content-dir", "DIR", HELP("read the game's content from DIR"),
         TextInto(o.contentDir, "a folder")},
        {"--lang", "en|zh-CN", HELP("interface language (default: from the system locale; zh is zh-CN)"),
         [&o](ArgReader& r) {
             const std::string* v = r.Value("en or zh-CN");
             if (!v) return false;
             // The match is exact and minds case, so "EN" and "zh_CN" are refused.
             if (*v != "en" && *v != "zh-CN" && *v != "zh") {
                 r.error = "--lang takes en or zh-CN, not '" + *v + "'";
                 return false;
             }
             // The short form is widened here, so the rest of the program meets only "en", "zh-CN"
             // or, when the option was not given, an empty string.
             o.lang = *v == "zh" ? "zh-CN" : *v;
             return true;
         }},
        {"--seed", "N",
         HELP("seed the game's random source: start-up takes N and each run of the session\n"
              "its own seed, N for the first, N + 1 for the next and so on (runs repeat\n"
              "exactly)"),
         NumberInto<std::uint64_t>(o.seed, 0, run_limits::kMostSeed, "a whole number from 0 to 2^64 - 1")},
        {"--headless", "", HELP("run without a window or sound"), Switch(o.headless)},
        {"--verbose", "",
         HELP("also print the game's debug lines on the terminal (they always go to\n"
              "hopspire.log in the data folder)"),
         Switch(o.verbose)},
        {"--demo", "", HELP("show the engine demonstration scene instead of the game scene"), Switch(o.demo)},
        {"--frames", "N", HELP("stop after N frames"),
         NumberInto<long>(o.frames, 1, run_limits::kMostFrames, "a number from 1 to 2^40")},
        {"--screenshot", "FILE", HELP("with --frames N: save the last frame as PNG, then exit"),
         TextInto(o.screenshot, "a file name")},
        {"--contact-sheet", "FILE",
         HELP("save every picture of the content on one PNG, each labelled with its\n"
              "path and tinted as the game tints it in the Color theme's first palette"),
         TextInto(o.contactSheet, "a file name")},
        {"--size", "WxH",
         HELP("window size in pixels, from 90x160 to 4096x4096 (default 720x1280 scaled to\n"
              "the screen)"),
         [&o](ArgReader& r) {
             const std::string* v = r.Value("WxH");
             if (!v) return false;
             const auto x = v->find('x');
             // The test for a missing x has to come first. With x at npos, substr(0, x) is the
             // whole text and x + 1 wraps round to 0, so "720" would be read as 720x720. For
             // "720x1280" x is 3, which gives 720 and 1280. Each side has its own minimum, so
             // 160x90 is refused for its height.
             if (x == std::string::npos || !ParseWhole(v->substr(0, x), o.width) ||
                 !ParseWhole(v->substr(x + 1), o.height) || o.width < kLeastWidth ||
                 o.height < kLeastHeight || o.width > kMostSide || o.height > kMostSide) {
                 r.error = "--size takes WxH from 90x160 to 4096x4096, not '" + *v + "'";
                 return false;
             }
             return true;
         }},
        {"--fullscreen", "", HELP("start in fullscreen (F11 toggles)"), Switch(o.fullscreen)},
        {"--fps", "N",
         HELP("cap the frame rate lower, to save battery; headless, every frame is\n"
              "exactly 1/N s (60 frames a second without it)"),
         NumberInto<int>(o.fps, 10, 240, "a number from 10 to 240")},
        {"", "", HELP("\nruns from the command line:\n"), nullptr},
        {"--play", "arcade|hero",
         HELP("load the saved progress, then go straight to the game-loading screen in\n"
              "that mode (a locked Hero mode is refused); headless, or with --screenshot,\n"
              "the start button is pressed, and the end of the run prints one line and\n"
              "exits (headless runs stop after an hour of game time at the latest)"),
         [&o](ArgReader& r) {
             auto v = r.ChooseOne(kModes);
             // Kept as a number in an optional: later code asks whether play is set, not whether
             // it is nonzero, so a mode numbered 0 still counts as chosen.
             if (v) o.play = static_cast<int>(*v);
             return v.has_value();
         }},
        {"--character", "NAME",
         HELP("robin, molly, baby or bird for the run, as the menu would pick it (saves\n"
              "nothing; a locked character is refused)"),
         [&o](ArgReader& r) {
             auto v = r.ChooseOne(kCharacters);
             if (v) o.character = static_cast<int>(*v);
             return v.has_value();
         }},
        {"--start-level", "N", HELP("the run starts with a rocket flight to level N"),
         NumberInto<int>(o.startLevel, 1, run_limits::kMostStartLevel,
                         "a level from 1 to " + std::to_string(run_limits::kMostStartLevel))},
        {"--daily", "",
         HELP("the day's climb (UTC): the same levels for every player that day, from a\n"
              "seed of the date alone; in Arcade, as --play arcade (with --json, the end\n"
              "line names the date); the day's best is kept in SavedData/Daily.json"),
         Switch(o.daily)},
        {"--date", "YYYY-MM-DD", HELP("with --daily: the climb of that day instead of today's"),
         [&o](ArgReader& r) {
             const std::string* v = r.Value("a date YYYY-MM-DD");
             if (!v) return false;
             std::string why;
             // The parsed day is used only as a check; what is kept is the text as typed. Whether
             // --daily came along cannot be judged here, as it may follow later on the line.
             if (!daily::ParseDate(*v, why)) {
                 r.error = "--date takes a day of the calendar as YYYY-MM-DD, not '" + *v + "': " + why;
                 return false;
             }
             o.dailyDate = *v;
             return true;
         }},
        {"--script", "FILE",
         HELP("scripted input, one event a line: FRAME EVENT, FRAME counting from the first\n"
              "frame of the game scene, or S:FRAME from the first frame of scene S (0-3);\n"
              "events: axis -1|0|1, tap X Y, press X Y, release X Y (layout points, 720 x\n"
              "1280, origin at the lower left), key left|right|up|space|escape|enter down|up;\n"
              "# starts a comment; keys mean what the default bindings make them"),
         TextInto(o.script, "a file name")},
        {"--record", "FILE",
         HELP("save the replay of the run to FILE when it ends (windowed or headless; when\n"
              "the game closes during a run, the run so far): its seed, mode, character,\n"
              "grades, inventory and switches, and every frame's time step and input"),
         TextInto(o.record, "a file name")},
        {"--replay", "FILE",
         HELP("tell a recorded run again, in the window or --headless, in a data folder of\n"
              "its own (saved progress is never touched); prints the end-of-run line and\n"
              "exits 1 when the run ended differently from the recording. A replay of\n"
              "another version of the game is refused"),
         TextInto(o.replay, "a file name")},
        {"--json", "",
         HELP("with --play, --daily or --replay: the end-of-run line as JSON: seed, mode (arcade,\n"
              "hero), character (robin, molly, baby, bird), level, diamonds, boxes, time,\n"
              "cause (fall, hit, lava, wall, or frames when --frames stopped it; nothing is\n"
              "saved then), frames: the game scene's frames up to the end, framesRun: every\n"
              "frame the game ran (start-up and loading included), added: the diamonds the\n"
              "run and its bonus boxes added to the inventory, and saved: whether the run's\n"
              "result (and with --record its replay) reached the disk. Headless, the end\n"
              "menu takes its default path: the advert offer declined, every box opened,\n"
              "the result shown. With --daily, daily: the date (YYYY-MM-DD) whose climb it was"),
         Switch(o.json)},
        {"", "",
         HELP(
             "\n"
             "exit status: 0 when all went well; 1 when the run's result or the --record replay could not "
             "be\n"
             "written, or a replay ended differently from its recording; 2 for options, scripts, replays or\n"
             "content that are refused\n"
             "\n"
             "adverts (simulated on this machine; no advert network is ever contacted):\n"),
         nullptr},
        {"--ads-fill", "F", HELP("share of advert requests that get an advert, from 0 to 1"),
         decimal(o.adsFill, true)},
        {"--ads-delay", "S", HELP("seconds an advert request takes to be answered"),
         decimal(o.adsDelay, false)},
        {"--ads-fail-show", "", HELP("every advert fails to show"), Switch(o.adsFailShow)},
        {"", "", HELP("\ncommands:\n"), nullptr},
        // Read before the options (app/hopspire/commands.cpp): shown here, refused as options.
        {"progress", "", HELP("print the saved progress the game would load, changing nothing"), nullptr},
        {"--sound-report", "", HELP("print every sound's length, peak and RMS, checked against the levels"),
         nullptr},
        {"--render-sound", "NAME FILE.wav", HELP("write one sound (Jump, MusicMenu...) to a WAV file"),
         nullptr},
    };
}
}  // namespace

std::string GameUsage() {
    // Passes the table function rather than a finished table, because the rows need a GameOptions
    // to refer to.
    return HelpOf<GameOptions>(OptionTable);
}

// Reports the first broken rule only, as one line without the program's name, which main puts in
// front. The result is empty whenever a rule is broken, so the caller never gets a half-accepted
// set of options.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    // Each option once: of two values, neither would be the obvious one to take.
    std::optional<GameOptions> read = ReadInto<GameOptions>(args, OptionTable, "hopspire", error, true);
    if (!read) return std::nullopt;
    // A reference into read, so the play mode set below for --daily lands in the result.
    GameOptions& o = *read;
    // A headless session steps its frames without drawing them, so there would be no picture to
    // save.
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot draws the frame, so it cannot go with --headless";
        return std::nullopt;
    }
    if (!o.replay.empty()) {
        // The chain stops at the first match, so --replay with both --seed and --demo names
        // --seed. Optionals are tested for being set, so --seed 0 clashes too; a start level of 0
        // means not given, since the option takes 1 or more. --data-dir is here because a replay
        // runs in a temporary folder of its own. --daily is missing from the list because the
        // --daily check below refuses that pair.
        const char* clash = o.play                                     ? "--play"
                            : !o.script.empty()                        ? "--script"
                            : o.character                              ? "--character"
                            : o.startLevel > 0                         ? "--start-level"
                            : o.seed                                   ? "--seed"
                            : !o.record.empty()                        ? "--record"
                            : o.demo                                   ? "--demo"
                            : !o.dataDir.empty()                       ? "--data-dir"
                            : o.adsFill || o.adsDelay || o.adsFailShow ? "the advert options"
                                                                       : nullptr;
        if (clash) {
            error = std::string("--replay takes everything from the replay, so it cannot go with ") + clash;
            return std::nullopt;
        }
    }
    if (!o.dailyDate.empty() && !o.daily) {
        error = "--date goes with --daily";
        return std::nullopt;
    }
    if (o.daily) {
        // Has to run before play is filled in below, or every --daily would seem to clash with
        // --play. --character, --script and --record are not listed, so they may go with a daily
        // climb.
        const char* clash = o.play              ? "--play"
                            : o.seed            ? "--seed"
                            : o.startLevel > 0  ? "--start-level"
                            : !o.replay.empty() ? "--replay"
                            : o.demo            ? "--demo"
                                                : nullptr;
        if (clash) {
            error = std::string("--daily climbs the day's levels in Arcade, so it cannot go with ") + clash;
            return std::nullopt;
        }
        // From here on a daily climb looks like --play arcade to the rest of the program, which is
        // how it gets its end-of-run line. It must stay above the --json check, which would
        // otherwise refuse --daily --json.
        o.play = static_cast<int>(GameMode::Arcade);
    }
    if (o.json && !o.play && o.replay.empty()) {
        error = "--json goes with --play, --daily or --replay (it prints the end of the run)";
        return std::nullopt;
    }
    // frames starts at -1 and the option takes no less than 1, so a value below 1 means --frames
    // was not given and there is no last frame to save.
    if (!o.screenshot.empty() && o.frames < 1) {
        error = "--screenshot needs --frames N";
        return std::nullopt;
    }
    // What callers may rely on from here: --screenshot comes with a frame count and without
    // --headless, --date comes with --daily, --daily has play set to Arcade, --json comes with a
    // play mode or a replay, and a replay never comes with a play mode.
    return o;
}
