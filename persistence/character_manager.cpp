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

    if (auto* db = DatabaseManager::Instance) {
        const std::string text = db->LoadLocalToJson(DatabasefileType::Character);
        if (!text.empty()) {
            try {
                MergeSavedText(text);
            } catch (const savefile::ShapeError& e) {
                db->SetAsideUnreadable(DatabasefileType::Character, e.what());
            }
        }
    }
}

void CharacterManager::MergeSavedText(const std::string& text) {
    struct Saved {
        CharacterId id;
        bool abilityUnlock;
        bool characterUnlock;
        std::map<CharacterStats, int> grades;
    };
    const auto json = savefile::Parse(text);
    savefile::ExpectArray(json, "the character list");
    std::vector<Saved> saved;
    for (const auto& e : json) {
        savefile::ExpectObject(e, "a character entry");
        Saved s{static_cast<CharacterId>(savefile::IntMember(e, "id")),
                savefile::BoolMember(e, "abilityUnlock"),
                savefile::BoolMember(e, "characterUnlock"),
                {}};
        if (const auto* statsList = savefile::ArrayMember(e, "statsList")) {
            for (const auto& st : *statsList) {
                savefile::ExpectObject(st, "a stat entry");
                s.grades[static_cast<CharacterStats>(savefile::IntMember(st, "id"))] =
                    savefile::IntMember(st, "charStatsGrade");
            }
        }
        saved.push_back(std::move(s));
    }
    // Only now that the whole text is known to be usable does anything change.
    for (const auto& s : saved) {
        auto it = CharacterDict.find(s.id);
        if (it == CharacterDict.end()) continue;
        CharacterModel& c = *it->second;
        c.abilityUnlock = s.abilityUnlock;
        if (!c.characterUnlock) c.characterUnlock = s.characterUnlock;
        for (auto& stat : c.statsList) {
            auto g = s.grades.find(stat.id);
            if (g != s.grades.end()) stat.charStatsGrade = g->second;
        }
    }
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    if (index < 0 || index >= static_cast<int>(CharacterList.size())) {
        engine::LogWarning("no character at index " + std::to_string(index) + "; the current one is kept");
        return;
    }
    CurrentCharacter = CharacterList[static_cast<std::size_t>(index)];
}

namespace {
int DiamondsHeld() {
    const auto* items = GameItemManager::Instance;
    const auto* diamond = items ? items->itemModelForId(GameItem::Diamond) : nullptr;
    return diamond ? diamond->amount : 0;
}
int CardsHeld(CharacterId id) {
    const auto* items = GameItemManager::Instance;
    return items ? items->NumberOfCardsDidCollect(id) : 0;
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
    GameItemManager::Instance->ChangeItems(
        {ItemModel{nullptr, GameItem::Diamond, -price},
         ItemModel{nullptr, GameItemManager::ItemIdForCharacterId(c.id), -CardsToUnlock}});
    c.characterUnlock = true;
    PersistCharacterData();
}

void CharacterManager::UpgradeStats(StatsModel& statsModel) {
    if (!statsModel.charStatsInfoModel) return;
    const CharStatsInfoModel& info = *statsModel.charStatsInfoModel;
    if (DiamondsHeld() < info.levelupDiamond) return;
    const int grade = statsModel.charStatsGrade + 1;
    if (grade <= info.maxLevel) {
        statsModel.charStatsGrade = grade;
        if (GameItemManager::Instance)
            GameItemManager::Instance->ChangeItemAmountBy(GameItem::Diamond, -info.levelupDiamond);
        PersistCharacterData();
    } else {
        statsModel.charStatsGrade = info.maxLevel;
    }
}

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
    DatabaseManager::Save(CharacterDataJson(), DatabasefileType::Character);
}
