/*
 * Holds the counters of a run (level, diamonds, boxes, lives, energy) and reports their changes to
 * the screen, and steers the lava, background and camera; any of these may be missing. StartGame
 * sets up the run and spawns the first levels, but the run's clock starts only when
 * IncreasePlayerCurrentLevelCounter is first called. From then on a level climbed may spawn a
 * further batch and feed the energy, which Update drains when no level follows in time. A flight
 * pauses energy and item spawning between PrepareToFly and EndFly, and EndGame closes the run
 * once.
 */
#include "run/game_play_status_manager.h"

#include <algorithm>

#include "ads/event_track_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "persistence/character_info_model.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "run/lava_controller.h"
#include "run/player_stats_controller.h"
#include "scene/audio_manager.h"
#include "scene/camera_controller.h"
#include "scene/global_manager.h"
#include "scene/utility.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/background_controller.h"
#include "world/foreground_effect_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

// A replay's end records these words as its cause. None, or a value outside the list, leaves the
// switch and gives "none".
const char* RunEndCauseName(RunEndCause cause) {
    switch (cause) {
        case RunEndCause::Fall:
            return "fall";
        case RunEndCause::Hit:
            return "hit";
        case RunEndCause::Lava:
            return "lava";
        case RunEndCause::Wall:
            return "wall";
        case RunEndCause::None:
            break;
    }
    return "none";
}

namespace {
template <class T>
T* FindOn(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponentInChildren<T>(true) : nullptr;
}
AudioManager* Audio() {
    return AudioManager::Checked();
}
}  // namespace

// A scene without one of these objects leaves its reference empty, which is why later uses test it
// first.
void GamePlayStatusManager::OnInstanceAwake() {
    _gamePlayUIController = RunScreenRef(FindOn<RunScreen>(names::object::Canvas));
    _lavaController = FindOn<LavaController>(names::object::Lava);
    _backgroundController = FindOn<BackgroundController>(names::object::Background);
}

// ---- start ----

void GamePlayStatusManager::StartGame(int lives, int maxLives, bool abilityUnlock,
                                      std::shared_ptr<const CharacterInfoModel> playerInfoModel,
                                      GameMode gameMode) {
    // Set before InitializeVariables, which takes the colours and icons from the model and picks
    // the ranking list by the mode.
    PlayerInfoModel = std::move(playerInfoModel);
    _gameMode = gameMode;
    InitializeVariables(lives, maxLives, abilityUnlock);
    if (auto* a = Audio()) a->PlayBGM();
}

void GamePlayStatusManager::InitializeVariables(int lives, int maxLives, bool abilityUnlock) {
    int highScore = 0;
    if (auto* records = GameRecordManager::Checked())
        if (auto list = records->RankingList(_gameMode); list && !list->empty())
            highScore = list->front().level;
    // Both settings must be in place before CheckSpawnIfNeeded below spawns the first levels.
    // highScore is the level of the list's first entry, or 0 with no list or an empty one.
    Spawner::InitializeSettings(_gameMode, highScore);
    GamePlaySceneManager::InitializeSettings();

    SpawnedLevelCounter = 0;
    PlayerCurrentLevelCounter = 0;
    LatestLevelIndexSet = ColumnSet{grid::CentreColumn};
    DiamondNumber = 0;
    BoxNumber = 0;
    Lives = lives;
    MaxLives = maxLives;
    _gameDidStart = false;
    _characterLifeIcon = PlayerInfoModel ? PlayerInfoModel->lifeSprite : std::string();

    if (auto* ui = _gamePlayUIController.get()) {
        ui->UpdateLevel(0);
        ui->UpdateDiamond(0);
        ui->UpdateBonusBox(0);
        const engine::Color color = PlayerInfoModel ? PlayerInfoModel->charColor : engine::Color::White();
        const engine::Color second =
            PlayerInfoModel ? PlayerInfoModel->charSecondaryColor : engine::Color::White();
        ui->InitializeUI(MaxLives, Lives, _characterLifeIcon,
                         PlayerInfoModel ? PlayerInfoModel->abilitySprite : std::string(), color, second);
        ui->UpdateShouldShowAbility(abilityUnlock);
        ui->UpdateEnergy(0, MaxEnergy);
        ui->UpdateShouldShowItem(GameItemStatus::Pick, nullptr);
    }
    // CheckSpawnIfNeeded hands these two kinds to the spawner, so they are set before it; the
    // SpawnedLevelCounter of 0 above makes it spawn the first batch and the ground.
    SpawnItemForPlatform = PlatformSpawnItem::Random;
    SpawnItemForLevel = LevelSpawnItem::Random;
    CheckSpawnIfNeeded();
    for (int level = 1; level <= 5; ++level) SpawnBackgroundAtLevel(level);
    if (_backgroundController && GamePlaySceneManager::CurrentSceneColorInfoModel)
        _backgroundController->ChangeSceneColor(*GamePlaySceneManager::CurrentSceneColorInfoModel, 0);
}

void GamePlayStatusManager::SpawnBackgroundAtLevel(int level) {
    if (!_backgroundController || !GamePlaySceneManager::CurrentSceneInfoModel ||
        !GamePlaySceneManager::CurrentSceneColorInfoModel)
        return;
    _backgroundController->SpawnBackgroundItemAtLevel(*GamePlaySceneManager::CurrentSceneInfoModel,
                                                      *GamePlaySceneManager::CurrentSceneColorInfoModel,
                                                      level);
}

// ---- levels ----

void GamePlayStatusManager::CheckSpawnIfNeeded() {
    Spawner::SpawnColorIfNeeded(PlayerCurrentLevelCounter);
    const int level = PlayerCurrentLevelCounter;
    // True at levels 5, 15, 25 and so on but not at 10 or 20, so one batch comes for every ten
    // levels climbed. Level 0 fails too, which is why the first batch is told by
    // SpawnedLevelCounter instead.
    const bool batchLevel = level % 5 == 0 && level % 10 != 0;
    if (SpawnedLevelCounter == 0 || batchLevel) {
        const bool first = SpawnedLevelCounter == 0;
        // Levels are numbered without a gap: if the first batch returned a count of 10, the next
        // starts at 11.
        const int from = first ? 1 : SpawnedLevelCounter + 1;
        const SpawnLevelsResult r =
            Spawner::SpawnLevels(from, LatestLevelIndexSet, Spawner::SpawnLevelBatchNumber, false, level,
                                 SpawnItemForPlatform, SpawnItemForLevel);
        // The ground the run starts on, under the column the first level grows from, in the first theme.
        if (first)
            Spawner::DoSpawnAPlatform(0,
                                      PlatformDataModel{grid::CentreColumn, PlatformSpawnItem::None, 0, 0});
        // Kept for the next batch, which grows from the columns this one ended in.
        LatestLevelIndexSet = r.nextIndices;
        SpawnedLevelCounter += r.count;
        const auto [angle, speed] = SpawnNumbers::RotationAngleAndSpeed();
        if (CameraController) CameraController->StartRotation(angle, speed);
    }
    if (_backgroundController && GamePlaySceneManager::CurrentSceneInfoModel &&
        GamePlaySceneManager::CurrentSceneColorInfoModel)
        _backgroundController->SpawnBackgroundItemAtTop(*GamePlaySceneManager::CurrentSceneInfoModel,
                                                        *GamePlaySceneManager::CurrentSceneColorInfoModel);
}

void GamePlayStatusManager::IncreasePlayerCurrentLevelCounter() {
    ++PlayerCurrentLevelCounter;
    if (_gamePlayUIController) _gamePlayUIController->UpdateLevel(PlayerCurrentLevelCounter);
    if (_lavaController) _lavaController->StartTiming();
    CheckSpawnIfNeeded();
    // The first level climbed is what starts the run: the screen switches, the clock is set, and
    // the chosen item is taken from the store here rather than when it is used.
    if (!_gameDidStart) {
        _gameDidStart = true;
        if (_gamePlayUIController) {
            _gamePlayUIController->SetupUIForStart();
            _gamePlayUIController->UpdateShouldShowItem(
                GameItemToUse ? GameItemStatus::Use : GameItemStatus::None, GameItemToUse);
        }
        startTime = engine::Time::timeSinceLevelLoad();
        if (GameItemToUse)
            if (auto* items = GameItemManager::Checked()) items->ChangeItemAmountBy(GameItemToUse->id, -1);
        EventTrackManager::GameTrack(PlayerInfoModel ? PlayerInfoModel->id : CharacterId::Robin, _gameMode);
    }
    IncreaseEnergyIfNeeded();
}

void GamePlayStatusManager::AdvancedBy(int level) {
    AdvancedTo(PlayerCurrentLevelCounter + level);
}

// A jump only moves the counter and starts the lava's timing: unlike
// IncreasePlayerCurrentLevelCounter it spawns no levels, adds no energy and does not start the
// run.
void GamePlayStatusManager::AdvancedTo(int level) {
    PlayerCurrentLevelCounter = level;
    if (_gamePlayUIController) _gamePlayUIController->UpdateLevel(PlayerCurrentLevelCounter);
    if (_lavaController) _lavaController->StartTiming();
}

// ---- counters ----

void GamePlayStatusManager::IncreaseDiamondNumber(int by) {
    DiamondNumber += by;
    if (_gamePlayUIController) _gamePlayUIController->UpdateDiamond(DiamondNumber);
}

void GamePlayStatusManager::IncreaseBoxNumber(int by) {
    BoxNumber += by;
    if (_gamePlayUIController) _gamePlayUIController->UpdateBonusBox(BoxNumber);
}

int GamePlayStatusManager::ChangeLife(int by, bool isGetInjured) {
    // Capped above but not below: with MaxLives 3, gaining 1 at 3 stays 3, and losing 1 at 1 gives
    // 0. The caller learns of it from the returned number.
    Lives = std::min(MaxLives, Lives + by);
    if (_gamePlayUIController) {
        if (isGetInjured) _gamePlayUIController->FlashScreen(0.6f, 1, engine::Color::White());
        _gamePlayUIController->UpdateHat(MaxLives, Lives);
    }
    return Lives;
}

// ---- energy ----

void GamePlayStatusManager::IncreaseEnergyBy(float e) {
    Energy = std::clamp(Energy + e, 0.0f, static_cast<float>(MaxEnergy));
    if (_gamePlayUIController) _gamePlayUIController->UpdateEnergy(Energy, MaxEnergy);
}

void GamePlayStatusManager::IncreaseEnergyIfNeeded() {
    if (isEnergyDropPaused) return;
    energyDropTimer = 0;
    // While energy is draining, a new level only stops the drain and adds nothing; the level after
    // it adds the EnergyLevel stat's amount again. Either way the waiting time starts over.
    if (isEnergyDroping) {
        isEnergyDroping = false;
        return;
    }
    IncreaseEnergyBy(PlayerStatsController::Instance().ValueForStats(CharacterStats::EnergyLevel));
}

void GamePlayStatusManager::ClearEnergy() {
    Energy = 0;
    if (_gamePlayUIController) _gamePlayUIController->UpdateEnergy(Energy, MaxEnergy);
}

// Energy is in one of four states: empty (nothing happens), draining, partly full (the timer runs
// until the drain starts) and full. Full energy does not begin to drain here, since its timer is
// held at 0.
void GamePlayStatusManager::Update() {
    if (isEnergyDropPaused) return;
    const float dt = engine::Time::deltaTime();
    if (Energy <= 0) {
        Energy = 0;
        isEnergyDroping = false;
        return;
    }
    if (isEnergyDroping) {
        const bool slow = PlayerInfoModel && PlayerInfoModel->talentInfoModel &&
                          PlayerInfoModel->talentInfoModel->id == CharacterTalent::Energy;
        // The rate is per second and scaled by the frame time, so the loss does not depend on the
        // frame rate; the Energy talent halves it.
        IncreaseEnergyBy(-Utility::energyDropRate * dt * (slow ? 0.5f : 1.0f));
        return;
    }
    if (Energy < MaxEnergy) {
        energyDropTimer += dt;
        if (energyDropTimer >= Utility::energyDropStartTime) {
            isEnergyDroping = true;
            energyDropTimer = 0;
        }
        return;
    }
    energyDropTimer = 0;
}

// ---- flight, poison, items ----

void GamePlayStatusManager::PrepareToFly() {
    SpawnItemForPlatform = PlatformSpawnItem::None;
    SpawnItemForLevel = LevelSpawnItem::None;
    isEnergyDroping = false;
    isEnergyDropPaused = true;
    energyDropTimer = 0;
    if (_lavaController) _lavaController->_movingPaused = true;
    if (_gamePlayUIController) _gamePlayUIController->FlashScreen(0.4f, 1, engine::Color::White());
    if (foregroundEffectController) {
        foregroundEffectController->windStripSpawnTimer = 0;
        foregroundEffectController->isSpawningWindStrips = true;
    }
    if (CameraController) CameraController->shouldSmoothFollow = false;
}

// Undoes PrepareToFly, except that the lava's pause is not lifted in this method.
void GamePlayStatusManager::EndFly() {
    if (CameraController) CameraController->shouldSmoothFollow = true;
    if (foregroundEffectController) {
        foregroundEffectController->windStripSpawnTimer = 0;
        foregroundEffectController->isSpawningWindStrips = false;
    }
    if (_gamePlayUIController) _gamePlayUIController->FlashScreen(0.8f, 1, engine::Color::White());
    isEnergyDropPaused = false;
    SpawnItemForPlatform = PlatformSpawnItem::Random;
    SpawnItemForLevel = LevelSpawnItem::Random;
}

void GamePlayStatusManager::StartPoisonEffect(float duration, std::function<void()> complete) {
    // Without a camera there is no zoom to wait for, so complete runs at once, before the status
    // is shown. An empty std::function throws when called, hence the test on both paths.
    if (CameraController)
        CameraController->DoZoomIn(duration, [complete = std::move(complete)] {
            if (complete) complete();
        });
    else if (complete)
        complete();
    // The status on the screen outlasts duration by the zoom's stationary and zoom-in times.
    StartSpecialStatus(SpecialStatus::ToxicGas,
                       duration + Utility::zoominStationaryDuration + Utility::zoominDuration);
}

void GamePlayStatusManager::StartSpecialStatus(SpecialStatus status, float duration) {
    if (_gamePlayUIController) _gamePlayUIController->StartSpecialStatus(status, duration);
}

// The store's amount was already lowered when the run started, so only the choice is dropped here.
void GamePlayStatusManager::GameItemDidUse() {
    GameItemToUse = nullptr;
    if (_gamePlayUIController) _gamePlayUIController->UpdateShouldShowItem(GameItemStatus::Use, nullptr);
}

void GamePlayStatusManager::ShowGameItemPicker() {
    // Once the run has started the item has been taken from the store, so the choice can no longer
    // change.
    if (_gameDidStart || !_gamePlayUIController) return;
    std::vector<ItemModel> items;
    if (auto* m = GameItemManager::Checked()) items = m->AvailableGameItemsToUse();
    _gamePlayUIController->ShowGameItemPicker(
        items, GameItemToUse, [self = engine::Ref<GamePlayStatusManager>(this)](const ItemInfoModel* picked) {
            // The screen may call back after this manager is gone; the Ref then tests false.
            if (!self) return;
            auto* m = GameItemManager::Checked();
            // A null pick clears the choice; otherwise the model is looked up again by id, so that
            // the item manager's own is kept and not the picker's pointer.
            self->GameItemToUse = m && picked ? m->itemInfoModelForId(picked->id) : nullptr;
        });
}

// ---- end ----

float GamePlayStatusManager::RunTime() const {
    const float sinceLoad = engine::Time::timeSinceLevelLoad();
    // With startTime 3 and 10 seconds since the load the run has lasted 7; before the first level
    // it is the whole time since the load.
    return _gameDidStart ? sinceLoad - startTime : sinceLoad;
}

void GamePlayStatusManager::EndGame(CharacterId charId) {
    // Only the first call shows the menu and plays the end sound, even if a second cause follows
    // it.
    if (ended_) return;
    ended_ = true;
    if (_lavaController) _lavaController->_movingPaused = true;
    if (_gamePlayUIController)
        _gamePlayUIController->ShowEndMenu(_gameMode, charId, RunTime(), PlayerCurrentLevelCounter,
                                           DiamondNumber, BoxNumber);
    if (auto* a = Audio()) {
        a->PlayAudio(AudioType::end);
        a->StopBGM();
    }
}
