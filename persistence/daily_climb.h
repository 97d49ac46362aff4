// The daily climb: one seed for each UTC day, the same for every player on every machine, so friends can
// compare the same levels; which run is the day's; and the daily file with the day's best and past days.
//
// The seed of a day, from its date alone, with 64-bit unsigned wrap-around arithmetic:
//
//     n = YYYY * 10000 + MM * 100 + DD              (2027-01-02 gives 20270102)
//     z = n + 0x9E3779B97F4A7C15
//     z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//     z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//     seed = z ^ (z >> 31)
//
// (one step of the SplitMix64 mix). The run takes that seed as `--seed` would give it to a run, so the
// levels follow from it exactly as `hopspire-levelgen --seed SEED --mode arcade` prints them.
//
// The daily file, "<data folder>/SavedData/Daily.json", is the game's own, beside the save files and
// written the same way: replaced atomically, an unreadable one kept aside as "<file>.unreadable-<UTC stamp>"
// and started over, one that cannot be read at all left alone and not written over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct DailyDate {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const DailyDate&, const DailyDate&) = default;
    friend auto operator<=>(const DailyDate&, const DailyDate&) = default;
};

namespace daily {

// Years a date may name: the daily file and the command line take no other.
inline constexpr int kFirstYear = 1970, kLastYear = 9999;

// "YYYY-MM-DD", exactly: four digits, a dash, two, a dash, two, naming a day of the calendar (leap years
// as the Gregorian calendar has them). Nothing, with error set to one line, for anything else.
std::optional<DailyDate> ParseDate(const std::string& text, std::string& error);
std::string FormatDate(const DailyDate& date);
// The day of the UTC calendar at a moment (seconds since 1970-01-01 00:00 UTC), and now.
DailyDate DateAtUnixSeconds(std::int64_t seconds);
DailyDate TodayUtc();
DailyDate NextDay(const DailyDate& date);
std::uint64_t SeedOf(const DailyDate& date);

// ---- which run is the day's ----
// The runs to come are the given day's climb, in Arcade (the menu's Daily entry, --daily, a restart of a
// daily run), until Disarm (a run of the menu's modes).
void Arm(const DailyDate& date);
void Disarm();
std::optional<DailyDate> Armed();
// Set as a run begins: the day the run under way climbs, or nothing for any other run.
void SetRunDate(std::optional<DailyDate> date);
std::optional<DailyDate> RunDate();

// ---- the daily file ----
struct DayRecord {
    DailyDate date;
    int bestLevel = 0;
    int bestDiamonds = 0;  // of the best run
    int runs = 0;
};
// Days newest first, at most kMostDays of them (the oldest go).
inline constexpr std::size_t kMostDays = 400;

struct DailyBook {
    std::vector<DayRecord> days;
    // The day's record, or nothing before its first run.
    const DayRecord* Find(const DailyDate& date) const;
    // Counts a run of the day; true when it is the day's new best (a higher level, or as high with more
    // diamonds).
    bool Add(const DailyDate& date, int level, int diamonds);
};

std::string FileName();  // "Daily.json"
std::string FilePath();  // in the save folder of the data folder

// The book as the file holds it. An unreadable file (not JSON, not the book's shape) is kept aside and an
// empty book returned; a file that cannot be read at all gives an empty book with `writable` false, so it is
// not written over in this launch. `problem` says what was found, "" when all was well.
struct LoadedBook {
    DailyBook book;
    bool writable = true;
    std::string problem;
    std::string keptAs;
};
LoadedBook LoadBook();
// Replaces the file with the book atomically. False, with error set, when it could not be written.
bool SaveBook(const DailyBook& book, std::string& error);

// A run of the day ended: counted in the file and saved. What the end of the run shows comes back.
struct DailyResult {
    DailyDate date;
    int level = 0, diamonds = 0;
    DayRecord best;  // the day's best, this run counted
    bool newBest = false;
    bool saved = false;  // the file holds it
};
DailyResult RecordRun(const DailyDate& date, int level, int diamonds);
// Whether every daily result this launch recorded reached the file.
bool AllRecorded();

// A number of diamonds as the language says it: its pattern for one ("{n} diamond") when there is one,
// else its pattern for many ("{n} diamonds"); {n} is the number.
std::string Diamonds(const std::string& many, const std::string& one, int n);
// The one line to share, from the language's pattern with {date}, {level} and {diamonds} in it, {diamonds}
// being the number already said by `Diamonds` ("" gives the English one: "Hopspire daily 2027-01-02: level
// 123, 45 diamonds").
std::string ShareLine(const std::string& pattern, const DailyDate& date, int level,
                      const std::string& diamonds);
// A language's pattern filled in: each {name} replaced by its value.
std::string Fill(std::string pattern, const std::vector<std::pair<std::string, std::string>>& values);

void ResetState();

}  // namespace daily
