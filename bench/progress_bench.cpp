// Saving each progress file with realistic contents (4 characters with grades, every item, 24 records),
// flush to disk included, and loading all four at start-up (data assets and save files) as the game does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/system_environment_manager.h"
#include "drive/temp_dir.h"

namespace {

// A data folder of its own holding a played-in save, and the managers loaded from it.
class Progress {
  public:
    Progress() {
        engine::SetDataFolder(folder_.path());
        engine::SettingsStore::ResetShared();
        engine::SetLogThreshold(engine::LogLevel::Error);
        engine_ = std::make_unique<engine::Engine>();
        StartUp();
        // Realistic contents: every character playable with grades bought, every item held, and three
        // records for each character in both modes.
        items->ChangeItemAmountBy(GameItem::Diamond, 1000000);
        for (std::size_t i = 0; i < characters->CharacterList.size(); ++i) {
            auto& c = *characters->CharacterList[i];
            items->ChangeItemAmountBy(GameItemManager::ItemIdForCharacterId(c.id), 4);
            characters->SetCurrentCharacterIndex(static_cast<int>(i));
            characters->UnlockCurrentCharacter();
            for (auto& s : c.statsList)
                for (int g = 0; g < 3; ++g) characters->UpgradeStats(s);
        }
        for (const auto& [id, item] : items->ItemDict) items->ChangeItemAmountBy(id, 7);
        for (GameMode mode : {GameMode::Arcade, GameMode::Hero})
            for (const auto& c : characters->CharacterList)
                for (int r = 0; r < 3; ++r)
                    records->AddNewRecord(mode, c->id, 100 + 37 * r, 60.25f + 11.5f * r);
        system->HeroModeUnlockConditionMeet();
        system->UnlockHeroMode();
    }
    ~Progress() {
        engine_.reset();
        engine::SettingsStore::ResetShared();
        engine::SetDataFolder("");
    }

    // The start-up order of the game, on fresh managers.
    void StartUp() {
        if (holder_) engine_->Destroy(holder_);
        engine_->Step(0.02f);
        holder_ = engine::GameObject::Create("Managers");
        holder_->AddComponent<DatabaseManager>();
        system = holder_->AddComponent<SystemEnvironmentManager>();
        characters = holder_->AddComponent<CharacterManager>();
        items = holder_->AddComponent<GameItemManager>();
        records = holder_->AddComponent<GameRecordManager>();
        system->InitializSystemEnvironment();
        characters->InitializeCharacters();
        items->InitializeItems();
        records->InitializeRecords();
    }

    SystemEnvironmentManager* system = nullptr;
    CharacterManager* characters = nullptr;
    GameItemManager* items = nullptr;
    GameRecordManager* records = nullptr;

  private:
    TempDir folder_{"hopspire-bench"};
    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* holder_ = nullptr;
};

void BM_SaveCharacters(benchmark::State& state) {
    Progress p;
    for (auto _ : state) p.characters->PersistCharacterData();
}
BENCHMARK(BM_SaveCharacters)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveItems(benchmark::State& state) {
    Progress p;
    for (auto _ : state) p.items->PersistItems();
}
BENCHMARK(BM_SaveItems)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveRecords(benchmark::State& state) {
    Progress p;
    for (auto _ : state) p.records->PersistRecords();
}
BENCHMARK(BM_SaveRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveSystem(benchmark::State& state) {
    Progress p;
    for (auto _ : state) p.system->UnlockHeroMode();
}
BENCHMARK(BM_SaveSystem)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A finished run as the result screen saves it: a new record, then the diamonds it brought.
void BM_SaveEndOfRun(benchmark::State& state) {
    Progress p;
    for (auto _ : state) {
        p.records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 120, 75.5f);
        p.items->ChangeItemAmountBy(GameItem::Diamond, 35);
    }
}
BENCHMARK(BM_SaveEndOfRun)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Everything start-up reads: the character, stat and item assets and the four save files.
void BM_LoadAllAtStartUp(benchmark::State& state) {
    Progress p;
    for (auto _ : state) {
        p.StartUp();
        benchmark::DoNotOptimize(p.records->BestLevel(GameMode::Hero));
    }
}
BENCHMARK(BM_LoadAllAtStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
