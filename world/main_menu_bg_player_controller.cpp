/*
 * Drives the menu's demo climb through the same static Spawner and scene manager that a run uses.
 * StartBGContent picks a level and builds the first batch and backdrop; after that each counted
 * level comes in through IncreasePlayerCurrentLevelCounter, which checks the palette, the batch
 * and the backdrop in turn. The two counters and the column set carry the climb from one batch to
 * the next.
 */
#include "world/main_menu_bg_player_controller.h"

#include <iterator>

#include "engine/random.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/background_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

void MainMenuBGPlayerController::Awake() {
    if (engine::GameObject* bg = engine::GameObject::Find(names::object::Background))
        backgroundController = bg->GetComponent<BackgroundController>();
}

std::int32_t MainMenuBGPlayerController::StartBGContent() {
    const int count = static_cast<int>(std::size(StartLevels));
    const std::int32_t drawn = StartLevels[engine::Random::Range(0, count)];
    const std::int32_t level = forcedStartLevel > 0 ? forcedStartLevel : drawn;
    InitializeVariables(level);
    return level;
}

void MainMenuBGPlayerController::InitializeVariables(std::int32_t atLevel) {
    Spawner::InitializeSettings(GameMode::None, 0);
    GamePlaySceneManager::InitializeSettings();
    SpawnedLevelCounter = PlayerCurrentLevelCounter = atLevel;
    // SpawnLevels throws on an empty entry set, so the climb needs a column to grow from.
    LatestLevelIndexSet = ColumnSet{grid::CentreColumn};
    CheckSpawnIfNeeded();
    SetupInitialBGItems();
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (backgroundController && palette) backgroundController->ChangeSceneColor(*palette, 0);
}

void MainMenuBGPlayerController::CheckSpawnIfNeeded() {
    Spawner::SpawnColorIfNeeded(PlayerCurrentLevelCounter);
    // The listed start levels all end in 5, so firstSpawn forces the opening batch: from 25 it
    // plans 26 to 35, then reaching 30 plans 36 to 45.
    if (PlayerCurrentLevelCounter % 10 == 0 || firstSpawn) {
        firstSpawn = false;
        const SpawnLevelsResult r =
            Spawner::SpawnLevels(SpawnedLevelCounter + 1, LatestLevelIndexSet, Spawner::SpawnLevelBatchNumber,
                                 false, PlayerCurrentLevelCounter, SpawnItemForPlatform, SpawnItemForLevel);
        LatestLevelIndexSet = r.nextIndices;
        SpawnedLevelCounter += r.count;
    }
    // Read after the batch, because SpawnLevels resets the scene for its first level.
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (backgroundController && theme && palette)
        backgroundController->SpawnBackgroundItemAtTop(*theme, *palette);
}

void MainMenuBGPlayerController::SetupInitialBGItems() {
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (!backgroundController || !theme || !palette) return;
    for (std::int32_t level = 1; level <= 5; ++level)
        backgroundController->SpawnBackgroundItemAtLevel(*theme, *palette, level);
}

void MainMenuBGPlayerController::IncreasePlayerCurrentLevelCounter() {
    ++PlayerCurrentLevelCounter;
    CheckSpawnIfNeeded();
}
