// Building the character list, merging Character.dat, unlocking and upgrading.
#include "persistence/character_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/save_format.h"

void CharacterManager::InitializeCharacters() {
    std::map<CharacterStats, std::shared_ptr<const StatsInfoModel>> stats;
    for (const auto& asset : engine::Assets::LoadAllData(StatsAssetFolder)) {
        auto info = std::make_shared<const StatsInfoModel>(StatsInfoModel::FromAsset(asset));
        stats[info->id] = info;
    }
    std::vector<std::shared_ptr<CharacterModel>> list;
    std::map<CharacterId, std::shared_ptr<CharacterModel>> dict;
    for (const auto& asset : engine::Assets::LoadAllData(CharacterAssetFolder)) {
        auto info = std::make_shared<const CharacterInfoModel>(CharacterInfoModel::FromAsset(asset));
        auto c = std::make_shared<CharacterModel>();
        c->id = info->id;
        c->characterInfoModel = info;
        c->characterUnlock = info->initUnlock;
        c->abilityUnlock = false;
        for (const auto& s : info->charStatsInfoList) {
            auto shared = stats.find(s->id);
            if (shared == stats.end()) continue;  // a stat nobody describes is not offered
            StatsModel m;
            m.id = s->id;
            m.charStatsInfoModel = s;
            m.statsInfoModel = shared->second;
            c->statsList.push_back(std::move(m));
        }
        list.push_back(c);
        dict[c->id] = c;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });

    StatsInfoDict = std::move(stats);
    CharacterList = std::move(list);
    CharacterDict = std::move(dict);
    CurrentCharacter = nullptr;

    if (auto* db = DatabaseManager::Checked())
        db->LoadInto(
            DatabasefileType::Character, [this](const std::string& text) { return ApplySavedText(text); },
            [this] { PersistCharacterData(); });
}

std::vector<std::string> CharacterManager::ApplySavedText(const std::string& text) {
    struct Saved {
        CharacterId id;
        bool abilityUnlock;
        bool characterUnlock;
        std::map<CharacterStats, int> grades;
    };
    const auto json = savefile::Parse(text);
    // A ShapeError from here leaves the method and reaches LoadInto, which sets the whole file
    // aside.
    savefile::ExpectArray(json, "the character list");
    std::vector<std::string> skipped;
    std::vector<Saved> saved;
    savefile::ForEachElement(json, "character entry", skipped, [&](const nlohmann::json& e) {
        savefile::ExpectObject(e, "it");
        Saved s{static_cast<CharacterId>(savefile::IntMember(e, "id")),
                savefile::BoolMember(e, "abilityUnlock"),
                savefile::BoolMember(e, "characterUnlock"),
                {}};
        if (const auto* statsList = savefile::ArrayMember(e, "statsList")) {
            // A broken stat entry costs that grade only, not the character's other grades and flags.
            const std::string where = "stat entry of character entry with id " + std::to_string(ToInt(s.id));
            savefile::ForEachElement(*statsList, where, skipped, [&](const nlohmann::json& st) {
                savefile::ExpectObject(st, "it");
                const auto id = static_cast<CharacterStats>(savefile::IntMember(st, "id"));
                const int grade = savefile::IntMember(st, "charStatsGrade");
                if (grade < 0) throw savefile::ShapeError("member \"charStatsGrade\" is below 0");
                s.grades[id] = grade;
            });
        }
        saved.push_back(std::move(s));
    });
    // Only now that every usable entry is known does anything change.
    for (const auto& s : saved) {
        // A saved character without an asset is dropped without a skipped line, so it is missing
        // from the next save.
        auto it = CharacterDict.find(s.id);
        if (it == CharacterDict.end()) continue;
        CharacterModel& c = *it->second;
        c.abilityUnlock = s.abilityUnlock;
        // An unlock is only ever added: a character its asset unlocks stays open even if the file
        // says false. abilityUnlock above simply takes the saved value.
        if (!c.characterUnlock) c.characterUnlock = s.characterUnlock;
        for (auto& stat : c.statsList) {
            auto g = s.grades.find(stat.id);
            // A stat without a saved grade keeps the one it has, 0 on a freshly built list.
            if (g == s.grades.end()) continue;
            stat.charStatsGrade = g->second;
            // Past the maximum (the content lowered it, or the file was edited): the highest grade there is.
            const int maxLevel = stat.charStatsInfoModel ? stat.charStatsInfoModel->maxLevel : 0;
            // With maxLevel 5, a saved 9 becomes 5. This adds nothing to skipped, so it does not
            // make LoadInto rewrite the file; the lowered grade is written with the next save.
            if (stat.charStatsGrade > maxLevel) {
                engine::LogWarning("Character.dat: grade " + std::to_string(stat.charStatsGrade) +
                                   " of stat " + std::to_string(ToInt(stat.id)) + " of character " +
                                   std::to_string(ToInt(c.id)) + " is above the highest, " +
                                   std::to_string(maxLevel) + "; taken as " + std::to_string(maxLevel));
                stat.charStatsGrade = maxLevel;
            }
        }
    }
    return skipped;
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    // Checked while the index is still signed, because -1 cast first would become a huge position.
    if (index < 0 || index >= static_cast<int>(CharacterList.size())) {
        engine::LogWarning("no character at index " + std::to_string(index) + "; the current one is kept");
        return;
    }
    CurrentCharacter = CharacterList[static_cast<std::size_t>(index)];
}

namespace {
int DiamondsHeld() {
    const auto* items = GameItemManager::Checked();
    const auto* diamond = items ? items->itemModelForId(GameItem::Diamond) : nullptr;
    return diamond ? diamond->amount : 0;
}
int CardsHeld(CharacterId id) {
    const auto* items = GameItemManager::Checked();
    return items ? items->NumberOfCardsDidCollect(id) : 0;
}
// A gain is sold only when it can be kept: with Character.dat out of reach this launch (it could not be
// read at start-up, so it is not saved over), the payment would be saved and the gain lost at the next
// launch.
bool GainCanBeSaved(const char* what) {
    const auto* db = DatabaseManager::Checked();
    if (!db || db->CanSave(DatabasefileType::Character)) return true;
    engine::LogWarning(std::string("not ") + what + ": " + db->FilePathForType(DatabasefileType::Character) +
                       " could not be read at start-up, so the change could not be kept");
    return false;
}
}  // namespace

bool CharacterManager::CanUnlockCurrentCharacter() const {
    return CurrentCharacter && !CurrentCharacter->characterUnlock &&
           CardsHeld(CurrentCharacter->id) >= CardsToUnlock;
}

void CharacterManager::UnlockCurrentCharacter() {
    if (!CurrentCharacter || !CurrentCharacter->characterInfoModel) return;
    CharacterModel& c = *CurrentCharacter;
    const int price = c.characterInfoModel->unlockDiamond;
    if (c.characterUnlock || CardsHeld(c.id) < CardsToUnlock || DiamondsHeld() < price) return;
    if (!GainCanBeSaved("unlocking the character")) return;
    // The gain is saved before the payment: stopped between the two saves, the player may keep a character
    // without having paid for it, but never pays for one they do not get.
    c.characterUnlock = true;
    PersistCharacterData();
    if (GameItemManager* items = GameItemManager::Checked())
        items->ChangeItems({ItemModel{nullptr, GameItem::Diamond, -price},
                            ItemModel{nullptr, GameItemManager::ItemIdForCharacterId(c.id), -CardsToUnlock}});
}

void CharacterManager::UpgradeStats(StatsModel& statsModel) {
    if (!statsModel.charStatsInfoModel) return;
    const CharStatsInfoModel& info = *statsModel.charStatsInfoModel;
    if (DiamondsHeld() < info.levelupDiamond) return;
    if (statsModel.charStatsGrade < info.maxLevel && !GainCanBeSaved("buying the grade")) return;
    // Compared before adding, so no grade can overflow; a grade below 0 (never saved by the game) is
    // bought from 0.
    if (statsModel.charStatsGrade < info.maxLevel) {
        statsModel.charStatsGrade = std::max(statsModel.charStatsGrade, 0) + 1;
        // The gain before the payment, as for an unlock.
        PersistCharacterData();
        if (GameItemManager::Checked())
            GameItemManager::Checked()->ChangeItemAmountBy(GameItem::Diamond, -info.levelupDiamond);
    } else {
        statsModel.charStatsGrade = info.maxLevel;
    }
}

// The member names must match those ApplySavedText reads, or saved progress would not be found
// again.
std::string CharacterManager::CharacterDataJson() const {
    auto list = nlohmann::ordered_json::array();
    for (const auto& c : CharacterList) {
        nlohmann::ordered_json e;
        e["id"] = ToInt(c->id);
        e["abilityUnlock"] = c->abilityUnlock;
        e["characterUnlock"] = c->characterUnlock;
        auto stats = nlohmann::ordered_json::array();
        for (const auto& s : c->statsList) {
            nlohmann::ordered_json st;
            st["id"] = ToInt(s.id);
            st["charStatsGrade"] = s.charStatsGrade;
            stats.push_back(std::move(st));
        }
        e["statsList"] = std::move(stats);
        list.push_back(std::move(e));
    }
    return savefile::WriteIndented(list);
}

void CharacterManager::PersistCharacterData() const {
    // A write that fails stays in DatabaseManager's queue and is tried again there, so the result
    // is not used here.
    DatabaseManager::Save(CharacterDataJson(), DatabasefileType::Character);
}
