// DatabaseManager: the one component that touches the save files in "<data folder>/SavedData".
// Saves are atomic; a file that cannot be read is kept aside (never deleted or overwritten) and its loader
// starts from defaults; a failed write is logged and the next save tries again.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/single_instance.h"
#include "engine/object.h"
#include "vocabulary/vocabulary.h"

class DatabaseManager : public SingleInstance<DatabaseManager> {
  protected:
    void OnInstanceAwake() override;

  public:
    static constexpr const char* DatabaseFolderName = "SavedData";
    static constexpr const char* CharacterFileName = "Character.dat";
    static constexpr const char* GameItemFileName = "GameItem.dat";
    static constexpr const char* GameRecordFileName = "GameRecord.dat";
    static constexpr const char* SystemFileName = "System.dat";

    // The save folder, fixed at creation: the data folder followed by "/SavedData".
    std::string FolderPath;

    // FolderPath + "/" + the file name for types 1 to 4; "" for None and anything else.
    std::string FilePathForType(DatabasefileType type) const;

    // Replaces the file of the type with the container around json. False (and one log line with the path
    // and the reason) when it could not be written; the old file then stays as it was.
    bool SaveJsonToLocal(const std::string& json, DatabasefileType type);

    // SaveJsonToLocal on the instance; false with a log line when there is none.
    static bool Save(const std::string& json, DatabasefileType type);

    // The stored text, or "" when there is no file. A file that is not a readable container is set aside
    // (see SetAsideUnreadable) and also gives "".
    std::string LoadLocalToJson(DatabasefileType type);

    // The caller could not use the text of this type's file (not JSON, wrong shape): the file is renamed to
    // "<file>.unreadable-<UTC stamp>" and the problem logged once. When the rename fails, the file is left
    // alone and saves of that type are refused until it can be moved, so it is never overwritten.
    void SetAsideUnreadable(DatabasefileType type, const std::string& problem);

    // Inspection without side effects (`hopspire progress`): no file is written, renamed or created, and
    // unreadable files are only reported in problems().
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    struct Problem {
        DatabasefileType type;
        std::string path;
        std::string problem;
        std::string keptAs;  // where the file went; "" when it was not moved
    };
    const std::vector<Problem>& problems() const { return problems_; }

  private:
    bool readOnly_ = false;
    std::set<DatabasefileType> stuck_;  // unreadable files that could not be moved aside
    std::vector<Problem> problems_;
};
