/*
 * Builds the objects of a game scene's world, then plans its levels as a run goes up.
 * BuildWorldRig creates the parents and controllers and returns plain pointers to them; a
 * WorldClimb keeps a copy and uses its backdrop and foreground, while levels are planned through
 * static calls on Spawner. The climb keeps two counts apart: currentLevel_ is the level reached,
 * spawned_ how many have been planned. Start must run before the other calls, as it initialises
 * the static settings and resets both counts.
 */
#include "content/world_scene.h"

#include <cstdlib>

#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/background_controller.h"
#include "world/foreground_effect_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/garbadge_controller.h"
#include "world/platform_controller.h"
#include "world/spawner.h"
#include "world/spawner_controller.h"

SpawnerTemplates GameSpawnerTemplates() {
    // Filled by position, so the order here must follow the order of the fields in
    // SpawnerTemplates.
    return {TemplatePaths::Collectable, TemplatePaths::Gas,    TemplatePaths::LevelTextObject,
            TemplatePaths::TrapWrapper, TemplatePaths::Cannon, TemplatePaths::Obstacle,
            TemplatePaths::Barrier,     TemplatePaths::Enermy};
}

WorldRig BuildWorldRig(engine::GameObject* followed) {
    WorldRig rig;
    rig.wrapper = engine::GameObject::Create(names::object::Wrapper);
    rig.wallWrapper = engine::GameObject::Create(names::object::WallWrapper);
    rig.platformWrapper = engine::GameObject::Create(names::object::PlatformWrapper);

    engine::GameObject* bg = engine::GameObject::Create(names::object::Background);
    bg->SetTag(names::tag::Background);
    // A plain rectangle in the palette's colour: as a picture it would be rasterised at 64 units across.
    auto* backdrop = kit::AddSprite(bg, engine::Sprite{}, "Background", 0);
    backdrop->SetSize({64, 64});
    rig.background = bg->AddComponent<BackgroundController>(
        BackgroundParts{.target = followed, .bgItemPrefab = TemplatePaths::BackgroundItem});

    engine::GameObject* fg = engine::GameObject::Create("Foreground");
    rig.foreground = fg->AddComponent<ForegroundEffectController>(
        ForegroundEffectParts{.target = followed, .windStripPrefab = TemplatePaths::WindStrip});

    // Trails 50 units below and spans the whole width of the world; it rises at most half its area's
    // height a frame, so a long step of the followed object skips nothing.
    engine::GameObject* collector = engine::GameObject::Create("Garbadge");
    collector->AddComponent<engine::BoxCollider2D>(engine::Vector2{60, 40});
    // With nothing to follow, the collector stays where it was created. Otherwise it is put at its
    // trailing distance before its controller is added, so it doesn't begin level with the
    // followed object.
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
    // The first batch is planned as if the one before it had ended in the centre column.
    latest_ = ColumnSet{grid::CentreColumn};
    Spawner::SpawnColorIfNeeded(0);
    SpawnBatchIfDue(PlatformSpawnItem::Random, LevelSpawnItem::Random);
    // Read after the palette check above, so the backdrop gets the theme and palette that hold
    // once it has run. If either is null, the levels are still planned but nothing is decorated.
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
    if (rig_.background && theme && palette) {
        for (std::int32_t level = 1; level <= 5; ++level)
            rig_.background->SpawnBackgroundItemAtLevel(*theme, *palette, level);
        rig_.background->ChangeSceneColor(*palette, 0);
    }
}

void WorldClimb::SpawnBatchIfDue(PlatformSpawnItem spawnItem, LevelSpawnItem levelItem) {
    // The first batch is due whatever the level. After that level 5 passes (5 % 10 is 5), level 10
    // doesn't (10 % 10 is 0), and level 15 does.
    if (spawned_ != 0 && !(currentLevel_ % 5 == 0 && currentLevel_ % 10 != 0)) return;
    const SpawnLevelsResult r = Spawner::SpawnLevels(spawned_ + 1, latest_, Spawner::SpawnLevelBatchNumber,
                                                     false, currentLevel_, spawnItem, levelItem);
    // The columns this batch ended on are where the next one takes up.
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
    // The flight's own levels are planned before any is reached. With 20 planned and level 8
    // reached, a flight of 10 plans from 21, then reaches 9 to 18; level 15 falls due on the way
    // and adds an ordinary batch after the flight's.
    const SpawnLevelsResult r = Spawner::SpawnLevels(spawned_ + 1, latest_, levels, true, currentLevel_,
                                                     PlatformSpawnItem::None, LevelSpawnItem::None);
    latest_ = r.nextIndices;
    spawned_ += r.count;
    if (rig_.foreground) rig_.foreground->StartWindStripEffect();
    for (std::int32_t i = 0; i < levels; ++i) ReachNextLevel(PlatformSpawnItem::None, LevelSpawnItem::None);
    if (rig_.foreground) rig_.foreground->EndWindStripEffect();
}
