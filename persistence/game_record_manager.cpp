// Records of finished runs: loading, adding with the best-3 rule, rankings and saving.
#include "persistence/game_record_manager.h"

#include <algorithm>

#include "engine/platform.h"
#include "persistence/database_manager.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"

// Keeps finished runs in RecordDict by mode and character, ranks them with CompareTo and saves
// them as one flat list. Loading fills the map through ApplySavedText; AddNewRecord appends to one
// group, sorts it, cuts it to the best three and saves. Loaded groups stay in file order and
// untrimmed until their next addition, so the rankings sort copies of their own and don't rely on
// stored order. BestLevel takes the front of the mode-wide ranking.
int RecordModel::CompareTo(const RecordModel& other) const {
    if (level != other.level) return level > other.level ? -1 : 1;
    if (time != other.time) return time > other.time ? -1 : 1;
    return 0;
}

void GameRecordManager::SortRecords(std::vector<RecordModel>& records) {
    // The sort is stable so that ties keep their order: a new record equal to the third best lands
    // fourth and is the one AddNewRecord cuts.
    std::stable_sort(records.begin(), records.end(),
                     [](const RecordModel& a, const RecordModel& b) { return a.CompareTo(b) < 0; });
}

void GameRecordManager::LoadGameRecordDictFromLocal() {
    // ApplySavedText appends, so without this clear a second load would double every record.
    RecordDict.clear();
    if (auto* db = DatabaseManager::Checked())
        db->LoadInto(
            DatabasefileType::Record, [this](const std::string& text) { return ApplySavedText(text); },
            [this] { PersistRecords(); });
    // The hero-mode flags are saved after the record that earned them: what the records show counts.
    if (auto* system = SystemEnvironmentManager::Checked()) system->TakeEvidenceFromRecords(*this);
}

std::vector<std::string> GameRecordManager::ApplySavedText(const std::string& text) {
    const auto json = savefile::Parse(text);
    savefile::ExpectArray(json, "the record list");
    std::vector<std::string> skipped;
    // Records gather here first, so RecordDict is untouched if reading the list throws. A record
    // joins its group only after all five members were read, which keeps half-read ones out.
    OrderedMap<GameMode, CharacterRecords> loaded;
    savefile::ForEachElement(json, "record", skipped, [&](const nlohmann::json& e) {
        savefile::ExpectObject(e, "it");
        RecordModel r;
        r.gameMode = static_cast<GameMode>(savefile::IntMember(e, "gameMode"));
        r.charId = static_cast<CharacterId>(savefile::IntMember(e, "charId"));
        r.level = savefile::IntMember(e, "level");
        r.time = savefile::FloatMember(e, "time");
        r.recordId = savefile::StringMember(e, "recordId");
        loaded[r.gameMode][r.charId].push_back(std::move(r));
    });
    for (auto& [mode, byCharacter] : loaded)
        for (auto& [c, list] : byCharacter) {
            // Creates the group when it is new, otherwise adds behind the records already there.
            auto& into = RecordDict[mode][c];
            into.insert(into.end(), list.begin(), list.end());
        }
    return skipped;
}

bool GameRecordManager::AnyRecord(const std::function<bool(const RecordModel&)>& test) const {
    for (const auto& [mode, byCharacter] : RecordDict)
        for (const auto& [c, list] : byCharacter)
            for (const auto& r : list)
                if (test(r)) return true;
    return false;
}

std::string GameRecordManager::AddNewRecord(GameMode mode, CharacterId charId, int level, float time) {
    RecordModel r{mode, charId, level, time, engine::NewGuid()};
    // Copied before the move below empties r; the record may also be cut from the list, yet its
    // identifier is still returned.
    const std::string id = *r.recordId;
    auto& list = RecordDict[mode][charId];
    list.push_back(std::move(r));
    SortRecords(list);
    // With levels 9, 7 and 5 stored, adding 6 drops the 5, while adding 4 drops the new record
    // itself. A longer group from the file is cut to three here too.
    if (list.size() > static_cast<std::size_t>(maxRecordForCharacter))
        list.resize(static_cast<std::size_t>(maxRecordForCharacter));
    PersistRecords();
    return id;
}

std::optional<std::vector<RecordModel>> GameRecordManager::RankingList(GameMode mode) const {
    // Find, unlike the [] used when adding, creates no group, so asking about an unplayed mode
    // leaves the map and the saved file unchanged.
    const auto* byCharacter = RecordDict.Find(mode);
    if (!byCharacter) return std::nullopt;
    std::vector<RecordModel> all;
    for (const auto& [c, list] : *byCharacter) all.insert(all.end(), list.begin(), list.end());
    SortRecords(all);
    // Only the returned copy is trimmed: four characters with three records each give twelve
    // candidates and three results, and all twelve stay stored.
    if (all.size() > static_cast<std::size_t>(maxRecordForCharacter))
        all.resize(static_cast<std::size_t>(maxRecordForCharacter));
    return all;
}

std::optional<std::vector<RecordModel>> GameRecordManager::RankingList(GameMode mode,
                                                                       CharacterId charId) const {
    const auto* byCharacter = RecordDict.Find(mode);
    if (!byCharacter) return std::nullopt;
    std::vector<RecordModel> mine;
    for (const auto& [c, list] : *byCharacter)
        for (const auto& r : list)
            if (r.charId == charId) mine.push_back(r);
    // Needed even for one character, since a group that was loaded but not added to is still in
    // file order.
    SortRecords(mine);
    return mine;
}

int GameRecordManager::BestLevel(GameMode mode) const {
    const auto ranking = RankingList(mode);
    // The front record has the highest level because CompareTo looks at level before time.
    return ranking && !ranking->empty() ? ranking->front().level : 0;
}

// Loading this text again restores the same group order, because ApplySavedText creates each group
// at its first record.
std::string GameRecordManager::RecordJson() const {
    auto list = nlohmann::ordered_json::array();
    for (const auto& [mode, byCharacter] : RecordDict)
        for (const auto& [c, records] : byCharacter)
            for (const auto& r : records) {
                nlohmann::ordered_json e;
                e["gameMode"] = ToInt(r.gameMode);
                e["charId"] = ToInt(r.charId);
                e["level"] = r.level;
                e["time"] = static_cast<double>(r.time);
                // A missing identifier is written as null, which keeps it distinct from an empty
                // string.
                e["recordId"] = r.recordId ? nlohmann::ordered_json(*r.recordId) : nlohmann::ordered_json();
                list.push_back(std::move(e));
            }
    return savefile::WriteIndented(list);
}

// The result of Save is not passed on, so AddNewRecord returns normally when the write fails; the
// record stays in RecordDict.
void GameRecordManager::PersistRecords() const {
    DatabaseManager::Save(RecordJson(), DatabasefileType::Record);
}
