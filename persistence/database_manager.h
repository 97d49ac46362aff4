// DatabaseManager: the one component that touches the save files in "<data folder>/SavedData".
// Saves are atomic and reach the disk in the order they were made; a failed save stays in memory, is tried
// again a few seconds later and once more when the game quits. A file whose contents are unusable is kept
// aside (never deleted or overwritten) and its loader starts from defaults; a file of which only some
// entries are unusable has those entries skipped, a copy kept aside, and the rest applied. A file that
// cannot be read at all (no permission, a failing disk, a read cut short, a folder in its place) is not
// broken: it is left as it is, its loader starts from defaults, and it is not saved over until the next
// launch (its saves are skipped; the other files save as usual).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/object.h"
#include "vocabulary/vocabulary.h"

class DatabaseManager : public SingleInstance<DatabaseManager> {
  protected:
    void OnInstanceAwake() override;
    void OnInstanceDestroy() override;

  public:
    static constexpr const char* DatabaseFolderName = "SavedData";
    static constexpr const char* CharacterFileName = "Character.dat";
    static constexpr const char* GameItemFileName = "GameItem.dat";
    static constexpr const char* GameRecordFileName = "GameRecord.dat";
    static constexpr const char* SystemFileName = "System.dat";
    // How long after a failed save it is tried again, in real seconds (a paused game retries too).
    static constexpr float RetryDelaySeconds = 3.0f;

    // The save folder, fixed at creation: the data folder followed by "/SavedData".
    std::string FolderPath;
    static std::string SaveFolderOfDataFolder();

    // FolderPath + "/" + the file name for types 1 to 4; "" for None and anything else.
    std::string FilePathForType(DatabasefileType type) const;

    // Replaces the file of the type with the container around json. Saves reach the disk in the order
    // they are made: while an earlier save is still unwritten, it is tried first and this one waits behind
    // it, so the files on disk always show a state the game has passed through. False when this save is
    // not on disk yet: a failed write logs one line with the path and the reason and leaves the old file
    // as it was; the save is tried again RetryDelaySeconds later, with the next save and at quit.
    bool SaveJsonToLocal(const std::string& json, DatabasefileType type);

    // SaveJsonToLocal on the instance; false with a log line when there is none.
    static bool Save(const std::string& json, DatabasefileType type);

    // The stored text, or "" when there is no file. A file that is not a readable container is set aside
    // (see SetAsideUnreadable) and also gives "". A file that cannot be read at all gives "" too, is
    // logged once and left alone, and its saves are skipped for the rest of the launch (CanSave).
    std::string LoadLocalToJson(DatabasefileType type);

    // Whether saves of the type can reach its file in this launch: false once the file could not be read
    // at start-up (and always when read-only).
    bool CanSave(DatabasefileType type) const;

    // How a loader takes a saved text: applies what it can and returns one line per entry it had to skip
    // (a wrong-typed or out-of-range member); throws savefile::ShapeError when nothing of it is usable.
    using ApplySavedText = std::function<std::vector<std::string>(const std::string& text)>;
    // Loads the file of the type through apply. An unusable file is set aside (the loader keeps its
    // defaults); a partly usable one is kept aside as it was (KeepPartlyUsable) and, once that copy is
    // safe, persist writes what was applied, so the skipped entries are neither lost nor met again.
    void LoadInto(DatabasefileType type, const ApplySavedText& apply, const std::function<void()>& persist);

    // The caller could not use the text of this type's file (not JSON, wrong shape): the file is renamed to
    // "<file>.unreadable-<UTC stamp>" and the problem logged once. When the rename fails, the file is left
    // alone and saves of that type are refused until it can be moved, so it is never overwritten.
    void SetAsideUnreadable(DatabasefileType type, const std::string& problem);

    // Some entries of this type's file were skipped (one line each in skipped): one log line per entry,
    // and the file as it was is kept as "<file>.unreadable-<UTC stamp>" beside it. True when the copy is
    // safe, so the caller may save what it applied; when no copy could be made, saves of the type first
    // move the file aside, as for an unreadable file.
    bool KeepPartlyUsable(DatabasefileType type, const std::vector<std::string>& skipped);

    // The game's start-up, before anything is loaded (never `hopspire progress`, which changes nothing):
    // removes the temporary files that interrupted saves left in the save folder of the data folder and
    // beside the settings store, by their exact name pattern, never through a link.
    static void RemoveStaleTemporaryFiles();

    // Tries the unwritten saves again; true when none is left.
    bool RetryPendingSaves();
    // A save failed and waits to be tried again.
    bool HasUnsavedProgress() const { return !pending_.empty(); }

    // Whether everything asked to be saved so far has reached the disk: no save waits for a retry, none
    // was skipped (its file could not be read at start-up), and the settings store has no unsaved change.
    // What the end of a run reports as saved; UnsavedFiles() names what is not.
    bool AllSaved() const { return UnsavedFiles().empty(); }
    // The paths of the files whose asked-for changes are not on disk, each once: the save files of waiting
    // saves (oldest first), then those whose saves were skipped, then the settings store. Empty when
    // AllSaved().
    std::vector<std::string> UnsavedFiles() const;
    // AllSaved of the instance, or of the settings store alone when there is none.
    static bool AllProgressSaved();

    // The last try when the game quits: writes what is still unwritten (saves and the settings store).
    // When something still cannot be written, one log line says what is lost and where. True when
    // everything is on disk.
    bool FlushBeforeQuit();
    // FlushBeforeQuit of the instance, or of the settings store alone when there is none: what the run
    // loop calls on its way out.
    static bool FlushAllBeforeQuit();

    // Inspection without side effects (`hopspire progress`): no file is written, renamed or created, and
    // unreadable files are only reported in problems().
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    struct Problem {
        DatabasefileType type;
        std::string path;
        std::string problem;
        std::string keptAs;         // where the file (or its copy) went; "" when it was not kept
        bool partly = false;        // only some entries were skipped; the rest was applied
        bool cannotBeRead = false;  // not read at all: left as it is and not saved over this launch
    };
    const std::vector<Problem>& problems() const { return problems_; }

  private:
    struct PendingSave {
        DatabasefileType type;
        std::string json;
        std::string error;  // why its last try failed; "" while it only waits behind another
    };
    struct WriteResult {
        bool ok;
        std::string error;
    };
    WriteResult Write(DatabasefileType type, const std::string& json);
    void CannotRead(DatabasefileType type, const std::string& why);
    void Enqueue(DatabasefileType type, const std::string& json);
    // Writes pending saves oldest first and stops at the first that fails (logged when asked, once for as
    // long as the same save fails for the same reason).
    bool WritePending(bool logFailure);
    void ScheduleRetry();

    bool readOnly_ = false;
    bool retryScheduled_ = false;
    std::set<DatabasefileType> stuck_;                    // unreadable files that could not be moved aside
    std::map<DatabasefileType, std::string> cannotRead_;  // files not read at start-up, with the reason
    std::vector<DatabasefileType> skipped_;               // types whose saves were skipped, first skip first
    std::vector<PendingSave> pending_;                    // oldest first
    std::vector<Problem> problems_;
};
