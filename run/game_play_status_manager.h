// GamePlayStatusManager: the keeper of one run in the game scene. The level reached and the level up to
// which the world is generated, the energy bar, lives, diamonds and boxes, the item picked for the run,
// the overrides that keep items and hazards away during a flight; it has batches of levels generated
// ahead of the player and hands the result to the end of the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/single_instance.h"
#include "run/run_screen.h"
#include "vocabulary/vocabulary.h"
#include "world/column_set.h"

struct CharacterInfoModel;
struct ItemInfoModel;
class LavaController;
class BackgroundController;
class CameraController;
class ForegroundEffectController;

// What ended a run (for the command line's summary).
enum class RunEndCause : std::int32_t { None = 0, Fall, Hit, Lava, Wall };
const char* RunEndCauseName(RunEndCause cause);

class GamePlayStatusManager : public SingleInstance<GamePlayStatusManager> {
  public:
    static constexpr int MaxEnergy = 100;

    int SpawnedLevelCounter = 0;
    int PlayerCurrentLevelCounter = 0;
    ColumnSet LatestLevelIndexSet{4};
    int DiamondNumber = 0;
    int BoxNumber = 0;
    PlatformSpawnItem SpawnItemForPlatform = PlatformSpawnItem::Random;
    LevelSpawnItem SpawnItemForLevel = LevelSpawnItem::Random;
    int Lives = 0;
    int MaxLives = 0;
    float Energy = 0;
    bool _gameDidStart = false;
    std::shared_ptr<const ItemInfoModel> GameItemToUse;
    std::string _characterLifeIcon;
    float energyDropTimer = 0;
    bool isEnergyDroping = false;
    bool isEnergyDropPaused = false;
    std::shared_ptr<const CharacterInfoModel> PlayerInfoModel;
    engine::Ref<::CameraController> CameraController;
    engine::Ref<ForegroundEffectController> foregroundEffectController;
    float startTime = 0;
    GameMode _gameMode = GameMode::None;

    // Found by the names "Canvas", "Lava" and "Background" when the component is made (the gameplay screen
    // by the interface it implements for the run).
    RunScreenRef _gamePlayUIController;
    engine::Ref<LavaController> _lavaController;
    engine::Ref<BackgroundController> _backgroundController;

    // What ended the run, set by the player just before it ends the run.
    RunEndCause endCause = RunEndCause::None;

    void Update() override;

    // ---- called by the player ----
    void StartGame(int lives, int maxLives, bool abilityUnlock,
                   std::shared_ptr<const CharacterInfoModel> playerInfoModel, GameMode gameMode);
    void IncreasePlayerCurrentLevelCounter();
    void IncreaseDiamondNumber(int by);
    void IncreaseBoxNumber(int by);
    int ChangeLife(int by, bool isGetInjured);
    int LifeAndMaxLifeDiff() const { return MaxLives - Lives; }
    // Ends the run once; a second call does nothing.
    void EndGame(CharacterId charId);
    void PrepareToFly();
    void EndFly();
    void StartPoisonEffect(float duration, std::function<void()> complete);
    void StartSpecialStatus(SpecialStatus status, float duration);
    void ClearEnergy();
    void GameItemDidUse();
    void ShowGameItemPicker();

    // ---- for controls bound in the editor; the game's own flows do not call them ----
    void SpawnPlatformItem(PlatformSpawnItem item) { SpawnItemForPlatform = item; }
    void SpawnLevelItem(LevelSpawnItem item) { SpawnItemForLevel = item; }
    void ResetSpawnItem() { SpawnItemForPlatform = PlatformSpawnItem::Random; }
    void ResetLevelSpawnItem() { SpawnItemForLevel = LevelSpawnItem::Random; }
    void AdvancedBy(int level);
    void AdvancedTo(int level);
    void CheckLifeStatus() {}

    void IncreaseEnergyBy(float e);
    void IncreaseEnergyIfNeeded();

    bool gameEnded() const { return ended_; }
    // Seconds of the run as the end reports it: from level 1 on, or from the scene load before it.
    float RunTime() const;

  protected:
    void OnInstanceAwake() override;

  private:
    void InitializeVariables(int lives, int maxLives, bool abilityUnlock);
    void CheckSpawnIfNeeded();
    void SpawnBackgroundAtLevel(int level);

    bool ended_ = false;
};
