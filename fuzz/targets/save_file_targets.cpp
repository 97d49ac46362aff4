// Each save file's reader and what the game does with what it read: any text either is refused as a
// whole (nothing changed) or applies its usable entries; what was applied stays in range, is written back
// and reads back the same, and the paid operations on it keep every grade and count in range.
#include <limits>
#include <memory>
#include <string>

#include "engine/object.h"
#include "fuzz/targets/fuzz_targets.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"

namespace {
// The four managers built once from the game's content, with no save folder: saves are refused (and the
// refusal logged to nowhere), so every input starts from the state the content gives.
struct Managers {
    CharacterManager* characters = nullptr;
    GameItemManager* items = nullptr;
    GameRecordManager* records = nullptr;
    SystemEnvironmentManager* system = nullptr;
    std::vector<CharacterModel> builtCharacters;

    void ResetCharacters() {
        for (std::size_t i = 0; i < characters->CharacterList.size(); ++i)
            *characters->CharacterList[i] = builtCharacters[i];
    }
    void ResetItems() {
        for (auto& [id, item] : items->ItemDict) item.amount = 0;
    }
    void ResetRecords() { records->RecordDict.clear(); }
    void ResetSystem() { system->systemModel = SystemModel{}; }
};

Managers& TheManagers() {
    static Managers m = [] {
        PrepareFuzzing();
        Managers made;
        auto* o = engine::GameObject::Create("FuzzManagers");
        made.system = o->AddComponent<SystemEnvironmentManager>();
        made.characters = o->AddComponent<CharacterManager>();
        made.items = o->AddComponent<GameItemManager>();
        made.records = o->AddComponent<GameRecordManager>();
        made.characters->InitializeCharacters();
        made.items->InitializeItems();
        for (const auto& c : made.characters->CharacterList) made.builtCharacters.push_back(*c);
        return made;
    }();
    return m;
}

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Applies the text; false when it was refused as a whole.
template <class Apply>
bool TryApply(Apply apply) {
    try {
        apply();
        return true;
    } catch (const savefile::ShapeError& e) {
        FUZZ_CHECK(std::string(e.what()).find('\n') == std::string::npos);
        return false;
    }
}

void CheckCharactersInRange(const Managers& m) {
    for (const auto& c : m.characters->CharacterList) {
        if (c->characterInfoModel && c->characterInfoModel->initUnlock) FUZZ_CHECK(c->characterUnlock);
        for (const auto& s : c->statsList) {
            FUZZ_CHECK(s.charStatsGrade >= 0);
            FUZZ_CHECK(s.charStatsGrade <= s.charStatsInfoModel->maxLevel);
        }
    }
}
}  // namespace

int FuzzCharacterDat(const std::uint8_t* data, std::size_t size) {
    auto& m = TheManagers();
    m.ResetCharacters();
    const std::string built = m.characters->CharacterDataJson();
    if (!TryApply([&] { m.characters->ApplySavedText(Text(data, size)); })) {
        FUZZ_CHECK(m.characters->CharacterDataJson() == built);  // refused: nothing changed
        return 0;
    }
    CheckCharactersInRange(m);
    const std::string applied = m.characters->CharacterDataJson();
    m.ResetCharacters();
    FUZZ_CHECK(m.characters->ApplySavedText(applied).empty());
    FUZZ_CHECK(m.characters->CharacterDataJson() == applied);

    // Buying every grade and character there is, with diamonds and cards enough.
    m.ResetItems();
    m.items->itemModelForId(GameItem::Diamond)->amount = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m.characters->CharacterList.size(); ++i) {
        auto& c = *m.characters->CharacterList[i];
        if (auto* cards = m.items->itemModelForId(GameItemManager::ItemIdForCharacterId(c.id)))
            cards->amount = CharacterManager::CardsToUnlock;
        m.characters->SetCurrentCharacterIndex(static_cast<int>(i));
        m.characters->UnlockCurrentCharacter();
        for (auto& s : c.statsList)
            for (int n = 0; n <= s.charStatsInfoModel->maxLevel && n < 8; ++n) m.characters->UpgradeStats(s);
    }
    CheckCharactersInRange(m);
    for (const auto& [id, item] : m.items->ItemDict) FUZZ_CHECK(item.amount >= 0);
    return 0;
}

int FuzzGameItemDat(const std::uint8_t* data, std::size_t size) {
    auto& m = TheManagers();
    m.ResetItems();
    const std::string built = m.items->GameItemJson();
    if (!TryApply([&] { m.items->ApplySavedText(Text(data, size)); })) {
        FUZZ_CHECK(m.items->GameItemJson() == built);
        return 0;
    }
    const std::string applied = m.items->GameItemJson();
    m.ResetItems();
    FUZZ_CHECK(m.items->ApplySavedText(applied).empty());
    FUZZ_CHECK(m.items->GameItemJson() == applied);
    // Any change of any count leaves it at 0 or more, whatever was saved.
    const int change = size > 0 ? static_cast<int>(data[0]) - 128 : -1;
    for (const auto& id : m.items->AvailableGameItems)
        FUZZ_CHECK(m.items->ChangeItemAmountBy(id, change) >= 0);
    m.items->ChangeItems({{nullptr, GameItem::Diamond, std::numeric_limits<int>::min()},
                          {nullptr, GameItem::Gold, std::numeric_limits<int>::max()}});
    for (const auto& [id, item] : m.items->ItemDict) FUZZ_CHECK(item.amount >= 0);
    return 0;
}

int FuzzGameRecordDat(const std::uint8_t* data, std::size_t size) {
    auto& m = TheManagers();
    m.ResetRecords();
    m.ResetSystem();
    if (!TryApply([&] { m.records->ApplySavedText(Text(data, size)); })) {
        FUZZ_CHECK(m.records->RecordDict.empty());
        return 0;
    }
    const std::string applied = m.records->RecordJson();
    m.ResetRecords();
    FUZZ_CHECK(m.records->ApplySavedText(applied).empty());
    FUZZ_CHECK(m.records->RecordJson() == applied);

    // The rankings: at most 3 over the characters, best first; the best level is the first of them.
    for (const auto& [mode, byCharacter] : m.records->RecordDict) {
        const auto ranking = m.records->RankingList(mode);
        FUZZ_CHECK(ranking && ranking->size() <= 3);
        for (std::size_t i = 1; i < ranking->size(); ++i)
            FUZZ_CHECK((*ranking)[i - 1].CompareTo((*ranking)[i]) <= 0);
        FUZZ_CHECK(m.records->BestLevel(mode) == (ranking->empty() ? 0 : ranking->front().level));
        for (const auto& [c, list] : byCharacter) {
            const auto mine = m.records->RankingList(mode, c);
            FUZZ_CHECK(mine && mine->size() >= list.size());
        }
    }
    m.system->TakeEvidenceFromRecords(*m.records);
    if (m.records->AnyRecord(
            [](const RecordModel& r) { return r.level >= SystemEnvironmentManager::HeroModeUnlockLevel; }))
        FUZZ_CHECK(m.system->IsHeroModeUnlockConditionMeet());

    // A new run of the first group: the group keeps its best 3, the best first.
    if (!m.records->RecordDict.empty() && !m.records->RecordDict.begin()->second.empty()) {
        const GameMode mode = m.records->RecordDict.begin()->first;
        const CharacterId c = m.records->RecordDict.begin()->second.begin()->first;
        const int level = size > 1 ? data[1] * 4 : 5;
        m.records->AddNewRecord(mode, c, level, 12.5f);
        const auto& list = *m.records->RecordDict.Find(mode)->Find(c);
        FUZZ_CHECK(list.size() <= 3);
        for (std::size_t i = 1; i < list.size(); ++i) FUZZ_CHECK(list[i - 1].CompareTo(list[i]) <= 0);
    }
    return 0;
}

int FuzzSystemDat(const std::uint8_t* data, std::size_t size) {
    auto& m = TheManagers();
    m.ResetSystem();
    if (!TryApply([&] { m.system->ApplySavedText(Text(data, size)); })) {
        FUZZ_CHECK(!m.system->IsHeroModeUnlocked() && !m.system->IsHeroModeUnlockConditionMeet());
        return 0;
    }
    const std::string applied = m.system->SystemJson();
    m.ResetSystem();
    FUZZ_CHECK(m.system->ApplySavedText(applied).empty());
    FUZZ_CHECK(m.system->SystemJson() == applied);
    return 0;
}
