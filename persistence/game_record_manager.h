// GameRecordManager: the results of finished runs grouped by mode and character (the best 3 of each group
// are kept after an addition), saved to GameRecord.dat, and the two rankings of the result screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/object.h"
#include "persistence/ordered_map.h"
#include "vocabulary/vocabulary.h"

struct RecordModel {
    GameMode gameMode = GameMode::Arcade;
    CharacterId charId = CharacterId::Robin;
    int level = 0;
    float time = 0;                       // seconds from the first level to the end of the run
    std::optional<std::string> recordId;  // none only when a saved record lacked one

    // -1 when this record ranks before the other (higher level, or equal level and longer time), 1 when
    // after, 0 when they are equal in both.
    int CompareTo(const RecordModel& other) const;
};

// Records of one mode; part of the data model, not used by any operation or file.
struct RecordModeModel {
    GameMode gameMode = GameMode::Arcade;
    std::vector<RecordModel> recordList;
};

class GameRecordManager : public SingleInstance<GameRecordManager> {
  public:
    static constexpr int maxRecordForCharacter = 3;

    using CharacterRecords = OrderedMap<CharacterId, std::vector<RecordModel>>;
    // Modes and characters in the order they first received a record (the loaded file first).
    OrderedMap<GameMode, CharacterRecords> RecordDict;

    // Reads GameRecord.dat into RecordDict, every record appended to its group in file order; an unreadable
    // file is set aside and the records start empty.
    void LoadGameRecordDictFromLocal();
    void InitializeRecords() { LoadGameRecordDictFromLocal(); }
    // Appends the records of a GameRecord.dat text in file order and returns one line per skipped record (a
    // wrong-typed or out-of-range member); ShapeError (nothing changed) when the text is not a list at all.
    std::vector<std::string> ApplySavedText(const std::string& text);

    // Whether some kept record passes the test.
    bool AnyRecord(const std::function<bool(const RecordModel&)>& test) const;

    // Adds the record of a finished run (a new random identifier), keeps the group's best 3, saves, and
    // returns the new identifier, also when the record itself was not kept.
    std::string AddNewRecord(GameMode mode, CharacterId charId, int level, float time);

    // The best 3 of the mode over all characters; none when the mode has no records.
    std::optional<std::vector<RecordModel>> RankingList(GameMode mode) const;
    // Every record of the mode with the character, best first, untrimmed; none when the mode has no
    // records, empty when only other characters have.
    std::optional<std::vector<RecordModel>> RankingList(GameMode mode, CharacterId charId) const;

    // The level of the mode's best record, 0 without one (what a run starts from).
    int BestLevel(GameMode mode) const;

    void PersistRecords() const;
    // The GameRecord.dat text: every record, flat, modes and characters in map order.
    std::string RecordJson() const;

    // Best first; records equal in level and time keep their order (the earlier one first).
    static void SortRecords(std::vector<RecordModel>& records);
};
