// Reading and writing the four save files: the ordered save queue with its retries, lenient loading and
// keeping unusable files aside.
#include "persistence/database_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "persistence/daily_climb.h"
#include "persistence/save_format.h"
#include "base/static_services.h"

namespace {
// Unwritten saves kept at most; past that, the oldest save of a file that is saved again later goes (its
// contents are in the later one), which gives up the save order only for a disk failing that long.
constexpr std::size_t kMaxPendingSaves = 64;

const char* WhatIsIn(DatabasefileType type) {
    switch (type) {
        case DatabasefileType::Character:
            return "the characters' unlocks and grades";
        case DatabasefileType::GameItem:
            return "the item counts";
        case DatabasefileType::Record:
            return "the run records";
        case DatabasefileType::System:
            return "the hero-mode flags";
        default:
            return "nothing";
    }
}

// The last line said about what a quit loses; "" once a quit's try saved everything. The run loop's flush
// and the managers' own last try on their way out meet the same failure: it is said once.
std::string& LastLostAtQuit() {
    static std::string line;
    return line;
}
const GameWideRegistration kQuitLine{"DatabaseManager quit line",
                                     {"line"},
                                     [] { LastLostAtQuit().clear(); },
                                     [] { return LastLostAtQuit().empty(); }};
}  // namespace

// Static, so RemoveStaleTemporaryFiles can find the folder without an instance that has set
// FolderPath.
std::string DatabaseManager::SaveFolderOfDataFolder() {
    return engine::DataFolder() + "/" + DatabaseFolderName;
}

void DatabaseManager::OnInstanceAwake() {
    FolderPath = SaveFolderOfDataFolder();
    engine::Log("save folder: " + FolderPath);
    LastLostAtQuit().clear();  // a new launch: nothing said yet
}

void DatabaseManager::OnInstanceDestroy() {
    // Going away with saves still unwritten (the application ends without the run loop's flush): the
    // last chance to write them, and to say so when it fails.
    if (!pending_.empty()) FlushBeforeQuit();
}

// Loading and saving take the empty path as the sign to stop before touching the disk.
std::string DatabaseManager::FilePathForType(DatabasefileType type) const {
    const char* name = nullptr;
    switch (type) {
        case DatabasefileType::Character:
            name = CharacterFileName;
            break;
        case DatabasefileType::GameItem:
            name = GameItemFileName;
            break;
        case DatabasefileType::Record:
            name = GameRecordFileName;
            break;
        case DatabasefileType::System:
            name = SystemFileName;
            break;
        default:
            return {};
    }
    return FolderPath + "/" + name;
}

// ---- Saving ----

DatabaseManager::WriteResult DatabaseManager::Write(DatabasefileType type, const std::string& json) {
    const std::string path = FilePathForType(type);
    // When the file has already gone there is nothing left to protect, and the mark is cleared as
    // after a successful move. Until one of the two happens, each try fails here and the save
    // stays queued.
    if (stuck_.count(type)) {
        // The unusable file is still in the way: move it now, or keep our hands off it.
        if (engine::FileExists(path) && !engine::KeepAside(path))
            return {false, "the unreadable file there could not be moved aside"};
        stuck_.erase(type);
    }
    if (auto r = engine::EnsureDirectory(FolderPath); !r)
        return {false, "cannot create the folder (" + r.error + ")"};
    if (auto r = engine::WriteFileAtomic(path, savefile::Wrap(json)); !r) return {false, r.error};
    return {true, {}};
}

// Only the last entry may be replaced. With Character and GameItem queued, a new Character save
// goes third; putting it in first place would let the disk show the later characters beside the
// earlier item counts.
void DatabaseManager::Enqueue(DatabasefileType type, const std::string& json) {
    // A save right behind one of the same file replaces it: the state after it is the later one anyway.
    if (!pending_.empty() && pending_.back().type == type) {
        pending_.back().json = json;
        return;
    }
    pending_.push_back({type, json, {}});
    if (pending_.size() <= kMaxPendingSaves) return;
    // SaveJsonToLocal lets only four types in, so among 65 entries some type repeats and the loop
    // always finds one to drop. A queue starting Character, GameItem, Character loses its first
    // Character.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        const auto later =
            std::find_if(it + 1, pending_.end(), [&](const auto& p) { return p.type == it->type; });
        if (later != pending_.end()) {
            // Erasing from the vector invalidates both iterators, so the method has to return at
            // once.
            pending_.erase(it);
            return;
        }
    }
}

// True means the queue is empty, so a caller that has just queued a save knows that it is on disk
// too. On false, the failed save is still at the front and carries its reason.
bool DatabaseManager::WritePending(bool logFailure) {
    while (!pending_.empty()) {
        PendingSave& next = pending_.front();
        const auto r = Write(next.type, next.json);
        if (!r.ok) {
            // One line per failure: trying the same save again with the same outcome says nothing new.
            const bool news = next.error != r.error;
            // Stored even when nothing is logged, since FlushBeforeQuit reads it for its own line.
            next.error = r.error;
            if (logFailure && news) {
                const std::string path = FilePathForType(next.type);
                // Write clears the mark once the file is out of the way, so a mark still set means
                // that the move failed, not the write.
                const bool stuck = stuck_.count(next.type) > 0;
                engine::LogError((stuck ? "not saving " : "could not save ") + path + ": " + r.error +
                                 "; kept in memory, tried again in " +
                                 std::to_string(static_cast<int>(RetryDelaySeconds)) +
                                 " seconds, with the next save and at quit");
            }
            return false;
        }
        // An empty error means the first try worked, which needs no line. next refers into the
        // vector and must not be used after the erase.
        if (!next.error.empty()) engine::Log("saved " + FilePathForType(next.type) + " on a later try");
        pending_.erase(pending_.begin());
    }
    return true;
}

void DatabaseManager::ScheduleRetry() {
    // One timer is enough, as it retries the whole queue. Without a game object none is set, and
    // the save waits for the next save or the quit.
    if (retryScheduled_ || !gameObject()) return;
    retryScheduled_ = true;
    InvokeRealtime(
        [this] {
            // Cleared before the retry, so that a later failure can set a new timer.
            retryScheduled_ = false;
            RetryPendingSaves();
        },
        RetryDelaySeconds);
}

bool DatabaseManager::SaveJsonToLocal(const std::string& json, DatabasefileType type) {
    const std::string path = FilePathForType(type);
    if (path.empty() || readOnly_) return false;
    if (auto it = cannotRead_.find(type); it != cannotRead_.end()) {
        // Its file holds progress this launch never saw: writing would replace it with this launch's
        // defaults. Nothing waits in the queue for it either, so the other files save as usual.
        if (std::find(skipped_.begin(), skipped_.end(), type) == skipped_.end()) {
            skipped_.push_back(type);
            engine::LogError("not saving " + path + ": it could not be read at start-up (" + it->second +
                             "), so it is left as it is; this launch's changes to " + WhatIsIn(type) +
                             " stay in memory only");
        }
        return false;
    }
    const bool hadFailed = !pending_.empty();
    Enqueue(type, json);
    if (WritePending(true)) return true;
    // One timed retry per new failure; a retry that fails again waits for the next save or the quit.
    if (!hadFailed) ScheduleRetry();
    return false;
}

bool DatabaseManager::Save(const std::string& json, DatabasefileType type) {
    if (!Instance()) {
        engine::LogError("no save files without a DatabaseManager: file type " + std::to_string(ToInt(type)) +
                         " not saved");
        return false;
    }
    return Instance()->SaveJsonToLocal(json, type);
}

bool DatabaseManager::RetryPendingSaves() {
    if (pending_.empty()) return true;
    return WritePending(true);
}

namespace {
// The settings store's part of the last try at quit: "" when it is saved.
std::string FlushSettingsStore() {
    auto* store = engine::SettingsStore::SharedIfOpen();
    if (!store || store->Flush()) return {};
    return "the settings to " + store->file() + " (" + store->lastError() + ")";
}

// Logs what is lost (nothing when lost is empty) unless the same was just said; true when nothing is lost.
bool ReportLostAtQuit(const std::vector<std::string>& lost) {
    std::string& last = LastLostAtQuit();
    if (lost.empty()) {
        last.clear();
        return true;
    }
    std::string line = "quitting with unsaved progress: could not save ";
    for (std::size_t i = 0; i < lost.size(); ++i) line += (i ? "; " : "") + lost[i];
    if (line != last) engine::LogError(line);
    last = line;
    return false;
}
}  // namespace

bool DatabaseManager::FlushBeforeQuit() {
    std::vector<std::string> lost;
    std::set<DatabasefileType> named;
    if (!WritePending(false)) {
        for (const auto& p : pending_) {
            if (!named.insert(p.type).second) continue;
            lost.push_back(std::string(WhatIsIn(p.type)) + " to " + FilePathForType(p.type) + " (" +
                           (p.error.empty() ? "waiting behind the save before it" : p.error) + ")");
        }
    }
    for (const auto type : skipped_) {
        if (!named.insert(type).second) continue;
        lost.push_back(std::string(WhatIsIn(type)) + " to " + FilePathForType(type) +
                       " (it could not be read at start-up: " + cannotRead_[type] + ")");
    }
    if (auto s = FlushSettingsStore(); !s.empty()) lost.push_back(s);
    return ReportLostAtQuit(lost);
}

bool DatabaseManager::FlushAllBeforeQuit() {
    if (Instance()) return Instance()->FlushBeforeQuit();
    const std::string s = FlushSettingsStore();
    return ReportLostAtQuit(s.empty() ? std::vector<std::string>{} : std::vector<std::string>{s});
}

bool DatabaseManager::CanSave(DatabasefileType type) const {
    return !readOnly_ && !FilePathForType(type).empty() && cannotRead_.count(type) == 0;
}

std::vector<std::string> DatabaseManager::UnsavedFiles() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& path) {
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    };
    for (const auto& p : pending_) add(FilePathForType(p.type));
    for (const auto type : skipped_) add(FilePathForType(type));
    if (const auto* store = engine::SettingsStore::SharedIfOpen(); store && store->unsaved())
        add(store->file());
    return out;
}

bool DatabaseManager::AllProgressSaved() {
    if (Instance()) return Instance()->AllSaved();
    const auto* store = engine::SettingsStore::SharedIfOpen();
    return !store || !store->unsaved();
}

// ---- Loading ----

std::string DatabaseManager::LoadLocalToJson(DatabasefileType type) {
    const std::string path = FilePathForType(type);
    if (path.empty()) return {};
    const engine::FileRead read = engine::ReadFile(path);
    if (read.outcome == engine::FileRead::Outcome::Absent) return {};
    if (read.outcome == engine::FileRead::Outcome::Failed) {
        CannotRead(type, read.error);
        return {};
    }
    auto unwrapped = savefile::Unwrap(read.bytes);
    if (!unwrapped.ok) {
        SetAsideUnreadable(type, unwrapped.problem);
        return {};
    }
    return std::move(unwrapped.text);
}

void DatabaseManager::LoadInto(DatabasefileType type, const ApplySavedText& apply,
                               const std::function<void()>& persist) {
    const std::string text = LoadLocalToJson(type);
    // No file, one just set aside and an empty stored text end alike: apply is not called and the
    // loader keeps its defaults.
    if (text.empty()) return;
    std::vector<std::string> skipped;
    // Only a ShapeError marks the file as unusable; other exceptions go on to the caller. apply
    // must change nothing before it throws one, or the loader would not be left with its defaults.
    try {
        skipped = apply(text);
    } catch (const savefile::ShapeError& e) {
        SetAsideUnreadable(type, e.what());
        return;
    }
    // The order matters: persist replaces the file, so it may run only once the copy exists. In
    // read-only mode, or when the copy fails, the result is false and persist is not called.
    if (!skipped.empty() && KeepPartlyUsable(type, skipped) && persist) persist();
}

void DatabaseManager::CannotRead(DatabasefileType type, const std::string& why) {
    const std::string path = FilePathForType(type);
    cannotRead_[type] = why;
    problems_.push_back({type, path, why, {}, false, true});
    if (!readOnly_)
        engine::LogError("save file " + path + " cannot be read (" + why +
                         "); it is left as it is and not saved over until the next launch; starting with " +
                         "the defaults of " + WhatIsIn(type));
}

void DatabaseManager::SetAsideUnreadable(DatabasefileType type, const std::string& problem) {
    const std::string path = FilePathForType(type);
    if (path.empty()) return;
    Problem p{type, path, problem, {}, false};
    if (readOnly_) {
        problems_.push_back(std::move(p));
        return;
    }
    if (auto kept = engine::KeepAside(path)) {
        p.keptAs = *kept;
        engine::LogError("save file " + path + " is unreadable: " + problem + "; kept as " + *kept +
                         ", starting with its defaults");
    } else {
        // The mark makes Write try the move again before it writes this type.
        stuck_.insert(type);
        engine::LogError(
            "save file " + path + " is unreadable: " + problem +
            "; it could not be moved aside, so it is left alone and not saved over; starting with "
            "its defaults");
    }
    problems_.push_back(std::move(p));
}

bool DatabaseManager::KeepPartlyUsable(DatabasefileType type, const std::vector<std::string>& skipped) {
    const std::string path = FilePathForType(type);
    if (path.empty() || skipped.empty()) return false;
    std::string all;
    for (const auto& s : skipped) all += (all.empty() ? "" : "; ") + s;
    Problem p{type, path, all, {}, true};
    if (readOnly_) {
        problems_.push_back(std::move(p));
        return false;
    }
    // Copied, not renamed, so the usable entries stay under the normal file name until persist
    // replaces the file.
    const auto kept = engine::KeepCopyAside(path);
    if (kept)
        p.keptAs = *kept;
    else
        stuck_.insert(type);  // the next save moves the file aside first, or does not happen
    for (const auto& s : skipped)
        engine::LogError("save file " + path + ": skipped " + s +
                         "; the rest is applied; the file as it was " +
                         (kept ? "is kept as " + *kept : "stays in place until it can be moved aside"));
    problems_.push_back(std::move(p));
    return kept.has_value();
}

// ---- Start-up ----

void DatabaseManager::RemoveStaleTemporaryFiles() {
    const std::string folder = SaveFolderOfDataFolder();
    const auto fromSaves = engine::RemoveStaleTemporaryFiles(
        folder, {CharacterFileName, GameItemFileName, GameRecordFileName, SystemFileName, daily::FileName()});
    const auto fromSettings =
        engine::RemoveStaleTemporaryFiles(engine::DataFolder(), {engine::SettingsStore::FileName});
    if (!fromSaves.empty())
        engine::Log("removed " + std::to_string(fromSaves.size()) +
                    " temporary file(s) of interrupted saves from " + folder);
    if (!fromSettings.empty())
        engine::Log("removed " + std::to_string(fromSettings.size()) +
                    " temporary file(s) of interrupted settings saves from " + engine::DataFolder());
}
