/*
 * Works out calendar days and their seeds, holds which day is armed for coming runs and which one
 * the current run climbs, and keeps the results of past days in a JSON file. A finished run goes
 * through RecordRun: LoadBook reads the file, DailyBook::Add counts the run and SaveBook writes
 * the whole book back. Failures are remembered in one shared State, so RecordRun leaves a file
 * marked unwritable alone until ResetState. Dates given as text pass through ParseDate, which
 * checks the month before the calendar helpers use it.
 */
#include "persistence/daily_climb.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "base/static_services.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "persistence/database_manager.h"
#include "persistence/save_format.h"

namespace daily {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// The month must be 1 to 12, since it indexes the table; ParseDate tests it before asking for the
// number of days.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
// Reads without a bounds check, so the caller must know the text is long enough; ParseDate tests
// the size first in the same condition.
bool IsDigits(const std::string& s, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
int Number(const std::string& s, std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// Days since 1970-01-01 to the civil date (the proleptic Gregorian calendar), by eras of 400 years.
DailyDate CivilFromDays(std::int64_t z) {
    // Moves the start of the count to 0000-03-01, so that years begin in March and a leap day is
    // the last of its year. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10,
    // which ends as 1970-01-01.
    z += 719468;
    // Rounds down for negative counts too, where plain division would round towards zero; this
    // keeps doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February. They belong to the next
    // civil year, hence the 1 added to y.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

struct State {
    std::optional<DailyDate> armed, run;
    bool unrecorded = false;  // a daily result of this launch did not reach the file
    bool unwritable = false;  // the file could not be read: left alone for the rest of the launch
};
State& S() {
    static State s;
    return s;
}
// Tests each field against its starting value, which is what ResetState restores; a field added to
// State needs its test here as well.
bool Fresh() {
    return !S().armed && !S().run && !S().unrecorded && !S().unwritable;
}
const GameWideRegistration kDailyState{"DailyClimb", {"s"}, &ResetState, &Fresh};

// Diamonds only break a tie: level 12 with 3 diamonds beats level 11 with 90, and an equal result
// is not better.
bool Better(int level, int diamonds, const DayRecord& than) {
    return level > than.bestLevel || (level == than.bestLevel && diamonds > than.bestDiamonds);
}

// A whole number member from 0 to 2^31 - 1; the book's shape is wrong otherwise.
int Count(const nlohmann::json& o, const char* name) {
    const auto it = o.find(name);
    if (it == o.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > INT32_MAX)
        throw std::runtime_error(std::string("\"") + name + "\" is not a whole number from 0 to 2^31 - 1");
    return static_cast<int>(it->get<std::int64_t>());
}

// Takes the whole text or throws: one bad day rejects the book, and LoadBook turns the exception
// into its problem text. The stored "version" and "seed" are not looked at.
DailyBook BookFromText(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);  // throws on anything that is not JSON
    if (!j.is_object() || !j.contains("days") || !j["days"].is_array())
        throw std::runtime_error("no list \"days\"");
    DailyBook book;
    for (const auto& d : j["days"]) {
        if (!d.is_object() || !d.contains("date") || !d["date"].is_string())
            throw std::runtime_error("a day without a \"date\"");
        std::string why;
        const auto date = ParseDate(d["date"].get<std::string>(), why);
        if (!date) throw std::runtime_error("day " + d["date"].get<std::string>() + ": " + why);
        book.days.push_back({*date, Count(d, "bestLevel"), Count(d, "bestDiamonds"), Count(d, "runs")});
    }
    // Newest first is the order Add relies on. It also puts equal dates side by side, so the check
    // below compares neighbours only, and lets the final cut drop the oldest days.
    std::sort(book.days.begin(), book.days.end(),
              [](const DayRecord& a, const DayRecord& b) { return a.date > b.date; });
    for (std::size_t i = 1; i < book.days.size(); ++i)
        if (book.days[i].date == book.days[i - 1].date)
            throw std::runtime_error("day " + FormatDate(book.days[i].date) + " twice");
    if (book.days.size() > kMostDays) book.days.resize(kMostDays);
    return book;
}

std::string TextOfBook(const DailyBook& book) {
    // The ordered type keeps members as inserted, where plain json would sort them by name.
    nlohmann::ordered_json j;
    j["version"] = 1;
    j["days"] = nlohmann::ordered_json::array();
    for (const DayRecord& d : book.days) {
        nlohmann::ordered_json day;
        day["date"] = FormatDate(d.date);
        day["seed"] = SeedOf(d.date);  // for the reader's eyes: the date alone decides it
        day["bestLevel"] = d.bestLevel;
        day["bestDiamonds"] = d.bestDiamonds;
        day["runs"] = d.runs;
        j["days"].push_back(std::move(day));
    }
    return savefile::WriteIndented(j) + "\n";  // as the save files are written
}

}  // namespace

std::optional<DailyDate> ParseDate(const std::string& text, std::string& error) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text, 0, 4) ||
        !IsDigits(text, 5, 2) || !IsDigits(text, 8, 2)) {
        error = "a date is written YYYY-MM-DD";
        return std::nullopt;
    }
    const DailyDate d{Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2)};
    if (d.year < kFirstYear || d.year > kLastYear) {
        error = "the year must be from " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear);
        return std::nullopt;
    }
    if (d.month < 1 || d.month > 12) {
        error = "there is no month " + std::to_string(d.month);
        return std::nullopt;
    }
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
        error = "that month has no day " + std::to_string(d.day);
        return std::nullopt;
    }
    return d;
}

std::string FormatDate(const DailyDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

DailyDate DateAtUnixSeconds(std::int64_t seconds) {
    // Rounds down before 1970: second -1 gives day -1, which is 1969-12-31, where plain division
    // would give day 0.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return CivilFromDays(days);
}

DailyDate TodayUtc() {
    return DateAtUnixSeconds(static_cast<std::int64_t>(std::time(nullptr)));
}

DailyDate NextDay(const DailyDate& d) {
    if (d.day < DaysInMonth(d.year, d.month)) return {d.year, d.month, d.day + 1};
    if (d.month < 12) return {d.year, d.month + 1, 1};
    return {d.year + 1, 1, 1};
}

// Different calendar dates give different numbers here, and each mixing step can be undone, so no
// two dates share a seed. Changing any constant changes the climb of existing days.
std::uint64_t SeedOf(const DailyDate& d) {
    std::uint64_t z = static_cast<std::uint64_t>(d.year) * 10000u +
                      static_cast<std::uint64_t>(d.month) * 100u + static_cast<std::uint64_t>(d.day);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Arm(const DailyDate& date) {
    S().armed = date;
}
void Disarm() {
    S().armed.reset();
}
std::optional<DailyDate> Armed() {
    return S().armed;
}
// The day under way is stored apart from the armed one, so arming or disarming for later runs does
// not change the day the current run belongs to.
void SetRunDate(std::optional<DailyDate> date) {
    S().run = date;
}
std::optional<DailyDate> RunDate() {
    return S().run;
}

// The pointer leads into the days vector, so a later Add may leave it dangling; RecordRun copies
// the record at once.
const DayRecord* DailyBook::Find(const DailyDate& date) const {
    for (const DayRecord& d : days)
        if (d.date == date) return &d;
    return nullptr;
}

bool DailyBook::Add(const DailyDate& date, int level, int diamonds) {
    // Stops at the first day not newer than the date: the day itself, or the place that keeps the
    // order. With 01-05 and 01-03 held, 01-04 goes in before 01-03.
    auto at = std::find_if(days.begin(), days.end(), [&](const DayRecord& d) { return d.date <= date; });
    if (at == days.end() || at->date != date) at = days.insert(at, DayRecord{date, 0, 0, 0});
    ++at->runs;
    // The first run of a day is its best whatever it reached; level 0 with 0 diamonds would
    // otherwise only tie with the fresh record.
    const bool best = at->runs == 1 || Better(level, diamonds, *at);
    if (best) {
        at->bestLevel = level;
        at->bestDiamonds = diamonds;
    }
    if (days.size() > kMostDays) days.resize(kMostDays);
    return best;
}

std::string FileName() {
    return "Daily.json";
}

std::string FilePath() {
    return DatabaseManager::SaveFolderOfDataFolder() + "/" + FileName();
}

LoadedBook LoadBook() {
    LoadedBook out;
    const std::string path = FilePath();
    if (S().unwritable) {
        out.writable = false;
        out.problem = "it could not be read earlier in this launch";
        return out;
    }
    const engine::FileRead read = engine::ReadFile(path);
    // A missing file is no problem: the book is empty and may be written.
    if (read.outcome == engine::FileRead::Outcome::Absent) return out;
    if (read.outcome == engine::FileRead::Outcome::Failed) {
        // Not broken: it may read again at the next launch, so it is neither moved nor written over.
        S().unwritable = true;
        out.writable = false;
        out.problem = read.error;
        engine::LogError("daily file " + path + " cannot be read (" + read.error +
                         "); the daily results of this launch are not saved");
        return out;
    }
    try {
        // When this throws, the assignment does not happen and the returned book stays empty.
        out.book = BookFromText(read.bytes);
    } catch (const std::exception& e) {
        out.problem = e.what();
        if (auto kept = engine::KeepAside(path)) {
            out.keptAs = *kept;
            engine::LogError("daily file " + path + " is unreadable: " + out.problem + "; kept as " + *kept +
                             ", starting a new one");
        } else {
            // The damaged file is still in its place, so a save would replace it; the flag makes
            // later loads refuse as well.
            S().unwritable = true;
            out.writable = false;
            engine::LogError("daily file " + path + " is unreadable: " + out.problem +
                             "; it could not be moved aside, so it is left alone");
        }
    }
    return out;
}

bool SaveBook(const DailyBook& book, std::string& error) {
    if (auto r = engine::EnsureDirectory(DatabaseManager::SaveFolderOfDataFolder()); !r) {
        error = r.error;
        return false;
    }
    if (auto r = engine::WriteFileAtomic(FilePath(), TextOfBook(book)); !r) {
        error = r.error;
        return false;
    }
    return true;
}

DailyResult RecordRun(const DailyDate& date, int level, int diamonds) {
    DailyResult r;
    r.date = date;
    r.level = level;
    r.diamonds = diamonds;
    // The file is read anew for each run. When that fails the book starts empty, so the best
    // reported is this run alone.
    LoadedBook loaded = LoadBook();
    r.newBest = loaded.book.Add(date, level, diamonds);
    r.best = *loaded.book.Find(date);
    std::string error = loaded.writable ? "" : "it could not be read, so it is not written over";
    // SaveBook is reached only for a writable book; otherwise the reason set above stays for the
    // log.
    r.saved = loaded.writable && SaveBook(loaded.book, error);
    if (!r.saved) {
        // A later run that saves well does not clear this, since the earlier result is still not
        // in the file.
        S().unrecorded = true;
        engine::LogError("could not save the daily result to " + FilePath() + ": " + error);
    }
    return r;
}

bool AllRecorded() {
    return !S().unrecorded;
}

std::string Fill(std::string pattern, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        // Goes on behind the inserted value, so a value holding its own name cannot loop forever.
        // Pairs are applied in turn, so later names are also looked for in values already put in.
        for (std::size_t at = pattern.find(key); at != std::string::npos;
             at = pattern.find(key, at + value.size()))
            pattern.replace(at, key.size(), value);
    }
    return pattern;
}

std::string Diamonds(const std::string& many, const std::string& one, int n) {
    return Fill(n == 1 ? one : many, {{"n", std::to_string(n)}});
}

std::string ShareLine(const std::string& pattern, const DailyDate& date, int level,
                      const std::string& diamonds) {
    return Fill(pattern.empty() ? "Hopspire daily {date}: level {level}, {diamonds}" : pattern,
                {{"date", FormatDate(date)}, {"level", std::to_string(level)}, {"diamonds", diamonds}});
}

// Clears the unwritable mark too, so the next LoadBook tries the file again.
void ResetState() {
    S() = State{};
}

}  // namespace daily
