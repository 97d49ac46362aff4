#include "content/world_scene.h"

#include <cstdlib>

#include "content/template_kit.h"
#include "content/templates.h"
#include "core/garbadge_controller.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "world/background_controller.h"
#include "world/foreground_effect_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/spawner.h"
#include "world/spawner_controller.h"

SpawnerTemplates GameSpawnerTemplates() {
    return {TemplatePaths::Collectable, TemplatePaths::Gas,    TemplatePaths::LevelTextObject,
            TemplatePaths::TrapWrapper, TemplatePaths::Cannon, TemplatePaths::Obstacle,
            TemplatePaths::Barrier,     TemplatePaths::Enermy};
}

WorldRig BuildWorldRig(engine::GameObject* followed) {
    WorldRig rig;
    rig.wrapper = engine::GameObject::Create("Wrapper");
    rig.wallWrapper = engine::GameObject::Create("WallWrapper");
    rig.platformWrapper = engine::GameObject::Create("PlatformWrapper");

    engine::GameObject* bg = engine::GameObject::Create("Background");
    bg->SetTag("Background");
    auto* backdrop = kit::AddSprite(bg, kit::Picture("Sprites/Background/Backdrop"), "Background", 0);
    backdrop->SetSize({64, 64});
    rig.background = bg->AddComponent<BackgroundController>(followed, TemplatePaths::BackgroundItem);

    engine::GameObject* fg = engine::GameObject::Create("Foreground");
    rig.foreground = fg->AddComponent<ForegroundEffectController>(followed, TemplatePaths::WindStrip);

    // Trails 50 units below and spans the whole width of the world; it rises at most half its area's
    // height a frame, so a long step of the followed object skips nothing.
    engine::GameObject* collector = engine::GameObject::Create("Garbadge");
    collector->AddComponent<engine::BoxCollider2D>(engine::Vector2{60, 40});
    if (followed) {
        const engine::Vector3 p = followed->transform()->position();
        collector->transform()->SetPosition({0, p.y - GarbadgeController::kTrailDistance, 0});
    }
    rig.collector = collector->AddComponent<GarbadgeController>(followed);

    engine::GameObject* spawner = engine::GameObject::Create("Spawner");
    rig.spawner = spawner->AddComponent<SpawnerController>(GameSpawnerTemplates());
    return rig;
}

void WorldClimb::Start(GameMode mode, std::int32_t highScore) {
    Spawner::InitializeSettings(mode, highScore);
    GamePlaySceneManager::InitializeSettings();
    currentLevel_ = 0;
    spawned_ = 0;
    latest_ = ColumnSet{4};
    Spawner::SpawnColorIfNeeded(0);
    SpawnBatchIfDue(PlatformSpawnItem::Random, LevelSpawnItem::Random);
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (rig_.background && theme && palette) {
        for (std::int32_t level = 1; level <= 5; ++level)
            rig_.background->SpawnBackgroundItemAtLevel(*theme, *palette, level);
        rig_.background->ChangeSceneColor(*palette, 0);
    }
}

void WorldClimb::SpawnBatchIfDue(PlatformSpawnItem spawnItem, LevelSpawnItem levelItem) {
    if (spawned_ != 0 && !(currentLevel_ % 5 == 0 && currentLevel_ % 10 != 0)) return;
    const SpawnLevelsResult r = Spawner::SpawnLevels(spawned_ + 1, latest_, Spawner::SpawnLevelBatchNumber,
                                                     false, currentLevel_, spawnItem, levelItem);
    latest_ = r.nextIndices;
    spawned_ += r.count;
}

void WorldClimb::ReachNextLevel(PlatformSpawnItem spawnItem, LevelSpawnItem levelItem) {
    ++currentLevel_;
    Spawner::SpawnColorIfNeeded(currentLevel_);
    SpawnBatchIfDue(spawnItem, levelItem);
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (rig_.background && theme && palette) rig_.background->SpawnBackgroundItemAtTop(*theme, *palette);
}

void WorldClimb::Fly(std::int32_t levels) {
    const SpawnLevelsResult r = Spawner::SpawnLevels(spawned_ + 1, latest_, levels, true, currentLevel_,
                                                     PlatformSpawnItem::None, LevelSpawnItem::None);
    latest_ = r.nextIndices;
    spawned_ += r.count;
    if (rig_.foreground) rig_.foreground->StartWindStripEffect();
    for (std::int32_t i = 0; i < levels; ++i) ReachNextLevel(PlatformSpawnItem::None, LevelSpawnItem::None);
    if (rig_.foreground) rig_.foreground->EndWindStripEffect();
}

namespace {
// Hops the stand-in up one level at a time onto a platform of the next level (one column aside where
// there is one), the camera a little above it, so the game scene shows the world being spawned,
// recoloured and collected as a run will.
class WorldPreviewController : public engine::Component {
  public:
    WorldPreviewController(WorldRig rig, engine::GameObject* climber, engine::GameObject* camera)
        : climb_(rig), climber_(climber), camera_(camera) {}

    void Start() override { climb_.Start(GameMode::Arcade, 0); }
    void Update() override {
        timer_ += engine::Time::deltaTime();
        if (camera_ && climber_) {
            const float y = climber_->transform()->position().y;
            camera_->transform()->SetPosition({0, y + 5, kCameraZ});
        }
        if (timer_ < kSecondsPerLevel) return;
        timer_ = 0;
        const int next = climb_.currentLevel() + 1;
        int best = -1;
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform")) {
            const auto* p = o->GetComponent<PlatformController>();
            if (!p || p->dataModel.level != next) continue;
            if (best < 0 ||
                std::abs(std::abs(p->dataModel.Index - column_) - 1) < std::abs(std::abs(best - column_) - 1))
                best = p->dataModel.Index;
        }
        if (best > 0) column_ = best;
        if (climber_)
            engine::Tweens::Move(climber_->transform(), {Spawner::X(column_), Spawner::Y(next) + 0.5f, 0},
                                 0.2f);
        climb_.ReachNextLevel();
    }

  private:
    static constexpr float kSecondsPerLevel = 0.8f;
    static constexpr float kCameraZ = -10;
    WorldClimb climb_;
    engine::Ref<engine::GameObject> climber_, camera_;
    float timer_ = 0;
    int column_ = 4;
};

void BuildWorldScene() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera Game");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 5.5f, -10});
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(14);
    engine::GameObject* climber = engine::GameObject::Create("Climber");
    climber->transform()->SetPosition({0, 0.5f, 0});
    kit::AddSprite(climber, kit::Picture("Sprites/Demo/Hopper"), "Player", 0)->SetSize({1, 1});
    const WorldRig rig = BuildWorldRig(climber);
    engine::GameObject::Create("WorldPreview")->AddComponent<WorldPreviewController>(rig, climber, camera);
}
}  // namespace

void RegisterWorldScene(engine::Engine& engine) {
    engine.RegisterScene(static_cast<int>(SceneId::Game), BuildWorldScene);
}
