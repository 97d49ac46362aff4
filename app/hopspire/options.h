// Command-line options of the hopspire executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
    std::string dataDir;
    std::string contentDir;
    std::string lang;
    std::optional<std::uint64_t> seed;
    bool headless = false;
    bool verbose = false;  // the debug lines on the terminal too, not only in the log file
    bool demo = false;     // the engine demonstration scene instead of the game scene
    long frames = -1;      // -1: until the window closes
    std::string screenshot;
    std::string contactSheet;  // --contact-sheet FILE: every picture on one PNG, then exit
    int width = 0, height = 0;
    bool fullscreen = false;
    int fps = 0;
    bool help = false;
    bool version = false;
    // A run straight after start-up.
    std::optional<int> play;       // GameMode number: --play arcade|hero
    std::optional<int> character;  // CharacterId number: --character robin|molly|baby|bird
    int startLevel = 0;            // --start-level N: the run begins with a flight to level N
    std::string script;            // --script FILE
    bool json = false;             // --json: the end-of-run line as JSON
    std::string record;            // --record FILE: the replay of the run
    std::string replay;            // --replay FILE: a recorded run told again
    bool daily = false;            // --daily: the day's climb, in Arcade, as --play arcade would start it
    std::string dailyDate;         // --date YYYY-MM-DD: that day's climb (checked; "" for today, UTC)
    // The local advert stand-in: share of requests filled, seconds a request takes, every show failing.
    std::optional<double> adsFill;   // --ads-fill 0..1
    std::optional<double> adsDelay;  // --ads-delay SECONDS
    bool adsFailShow = false;        // --ads-fail-show
};

// Parses argv[first..]; on a bad option returns nothing and sets error to one line.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error);

// The --help text, printed from the same table the options are read by.
std::string GameUsage();
