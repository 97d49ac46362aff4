// The spawning half of Spawner: planned records become platforms, items, wall pieces and markers.
#include <stdexcept>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "hazards/collectable_controller.h"
#include "scene/camera_controller.h"
#include "scene/camera_keep_in_view.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/background_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/level_text_object_controller.h"
#include "world/platform_controller.h"
#include "world/spawner.h"
#include "world/wall_controller.h"

namespace {
// The inner faces of a level's walls: a wall piece stands one unit outside its column and reaches two
// units in (the wall templates), so its face lies one unit inside the wall's column.
float WallInnerLeft(const LevelDataModel& r) {
    return grid::ColumnX(r.LeftWallIndex) + 1.0f;
}
float WallInnerRight(const LevelDataModel& r) {
    return grid::ColumnX(r.RightWallIndex) - 1.0f;
}

// There is no fallback theme, as there is for the palette: spawning without one throws.
const SceneInfoModel& ThemeNow() {
    if (const auto* t = GamePlaySceneManager::CurrentSceneInfoModel) return *t;
    throw std::logic_error("Spawner: no theme is in force (a batch is spawned before it was planned)");
}

// The result refers into the theme's list, so it must not outlive that list. The second argument
// only serves the error text.
const std::string& PickTemplate(const std::vector<std::string>& list, const char* what) {
    if (list.empty()) throw std::logic_error(std::string("Spawner: the theme has no ") + what + " templates");
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// The parents are empty until SpawnerController::Awake has set them and after its OnDestroy has
// released them, so an empty one becomes nullptr instead of being dereferenced.
engine::Transform* ParentOf(const engine::Ref<engine::GameObject>& wrapper) {
    return wrapper ? wrapper->transform() : nullptr;
}

// Ties platform and item together in both directions; a side without the matching component is
// skipped. Neither argument may be null.
void Link(engine::GameObject* platform, engine::GameObject* item) {
    if (auto* pc = platform->GetComponent<PlatformController>()) pc->AssociatedObject = item;
    if (auto* ic = item->GetComponent<PlatformItemController>()) ic->Platform = platform;
}
}  // namespace

// Takes the palette in force, or the Red one while none has been chosen, and throws if that is not
// loaded either. The result is a reference to the stored palette, not a copy.
const SceneColorInfoModel& Spawner::PaletteNow() {
    if (const auto* p = GamePlaySceneManager::CurrentSceneColorInfoModel) return *p;
    auto it = GamePlaySceneManager::SceneColorInfoDict.find(GameplaySceneColor::Red);
    if (it != GamePlaySceneManager::SceneColorInfoDict.end()) return it->second;
    throw std::logic_error("Spawner: no palette is loaded");
}

// The one place where Spawner's objects are instantiated. The rotation is zeroed relative to the
// parent, whatever the template holds. The result may be null, so each caller checks it before
// use.
engine::GameObject* Spawner::Make(const std::string& path, engine::Vector3 at,
                                  const engine::Ref<engine::GameObject>& parent) {
    engine::GameObject* o = engine::Engine::Get().Instantiate(path, at, ParentOf(parent));
    if (o) o->transform()->SetLocalEulerAngles({0, 0, 0});
    return o;
}

// Builds the whole batch in one go, level by level. The first argument is not needed because each
// record carries its own LevelIndex.
void Spawner::DoSpawn(std::int32_t /*fromLevel*/, const std::vector<LevelDataModel>& map) {
    for (const LevelDataModel& record : map) {
        for (const PlatformDataModel& platform : record.PlatformList)
            DoSpawnAPlatform(record.LevelIndex, platform);
        DoSpawnWall(record);
        DoSpawnLevelItem(record);
        if (_gameMode != GameMode::None) {
            // Level 20 gets a line and 25 does not; a record for level 0 would get one too, as 0 %
            // 10 is 0.
            if (record.LevelIndex % 10 == 0) DoSpawnLevelLine(record);
            // The test for a positive score keeps level 0 from being marked when there is no high
            // score yet. A high score of 20 puts both markers on level 20.
            if (_highScore > 0 && _highScore == record.LevelIndex) DoSpawnHighScoreLine(record);
        }
    }
}

engine::GameObject* Spawner::DoSpawnAPlatform(std::int32_t level, const PlatformDataModel& record) {
    const SceneInfoModel& theme = ThemeNow();
    const SceneColorInfoModel& palette = PaletteNow();
    // The template is drawn anew for each platform, so one level can mix several.
    const std::string& path = PickTemplate(theme.platformPrefabList, "platform");
    engine::GameObject* platform =
        Make(path, {grid::ColumnX(record.Index), grid::LevelY(level), 0}, PlatformWrapper);
    if (!platform) return nullptr;
    if (auto* pc = platform->GetComponent<PlatformController>()) {
        pc->dataModel = record;
        pc->SetupPlatformSprites(theme, palette);
    }
    // The item comes last because it takes its position from the finished platform. Its result is
    // ignored: a platform without an item is still a valid platform.
    DoSpawnPlatformItem(platform, record);
    return platform;
}

// Each case either fills item or returns early, so Link never receives null. Kinds that are not
// listed make nothing and leave the platform unlinked.
engine::GameObject* Spawner::DoSpawnPlatformItem(engine::GameObject* platform,
                                                 const PlatformDataModel& record) {
    const engine::Vector3 at = platform->transform()->position();
    engine::GameObject* item = nullptr;
    switch (record.PlatformSpawnItem) {
        case PlatformSpawnItem::Gold:
        case PlatformSpawnItem::RandomBox:
        case PlatformSpawnItem::Rocket:
        case PlatformSpawnItem::Magnet:
        case PlatformSpawnItem::Life:
        case PlatformSpawnItem::Bomb:
        case PlatformSpawnItem::Mist:
        case PlatformSpawnItem::Diamond: {
            item = Make(Collectable, at, Wrapper);
            if (!item) return nullptr;
            if (auto* c = item->GetComponent<CollectableController>()) {
                c->setCollectableType(record.PlatformSpawnItem);
                // Only a diamond takes its value from the record; the other kinds ignore that
                // field.
                if (record.PlatformSpawnItem == PlatformSpawnItem::Diamond) c->SetValue(record.value);
            }
            break;
        }
        case PlatformSpawnItem::ToxicGas: {
            item = Make(CollectableGas, at, Wrapper);
            if (!item) return nullptr;
            if (auto* c = item->GetComponent<CollectableController>())
                c->setCollectableType(PlatformSpawnItem::ToxicGas);
            break;
        }
        case PlatformSpawnItem::PlatformTrap:
            item = DoSpawnPlatformTrap(at, record.trapDismissable);
            if (!item) return nullptr;
            break;
        // On a platform this kind means a spider, while the level item of the same name makes
        // bats.
        case PlatformSpawnItem::Enermy:
            item = DoSpawnSpider(at);
            if (!item) return nullptr;
            break;
        default:
            return nullptr;
    }
    Link(platform, item);
    return item;
}

// Each side also passes its previous column, which matters only for a wall of type EdgeContent.
void Spawner::DoSpawnWall(const LevelDataModel& r) {
    DoSpawnAWall(Direction::Left, r.LeftWallIndex, r.LevelIndex, r.PreLeftWallIndex, r.LeftWallType);
    DoSpawnAWall(Direction::Right, r.RightWallIndex, r.LevelIndex, r.PreRightWallIndex, r.RightWallType);
}

engine::GameObject* Spawner::DoSpawnAWall(Direction direction, std::int32_t column, std::int32_t level,
                                          std::int32_t prevColumn, WallType wallType) {
    const SceneInfoModel& theme = ThemeNow();
    const std::string& path = PickTemplate(theme.wallPrefabList, "wall");
    const bool left = direction == Direction::Left;
    // The piece stands one unit outside its column, the placement WallInnerLeft and WallInnerRight
    // rely on. Changing it here means changing them as well.
    const float x = left ? grid::ColumnX(column) - 1.0f : grid::ColumnX(column) + 1.0f;
    engine::GameObject* wall = Make(path, {x, grid::LevelY(level), 0}, WallWrapper);
    if (!wall) return nullptr;
    // The 0 is never used as a position: for the other wall types SetupWallSprites drops the view
    // before it would be placed. With EdgeContent the view stands 1.5 units outside the previous
    // column, half a unit further out than a wall piece there would.
    float wallViewX = 0;
    if (wallType == WallType::EdgeContent)
        wallViewX = left ? grid::ColumnX(prevColumn) - 1.5f : grid::ColumnX(prevColumn) + 1.5f;
    if (auto* wc = wall->GetComponent<WallController>())
        wc->SetupWallSprites(theme, PaletteNow(), direction, wallType, wallViewX);
    return wall;
}

namespace {
constexpr std::int32_t kFirstPlatformColumn = 1, kLastPlatformColumn = 7;
// The narrowest room, in world units, that a marker takes in the middle before it keeps to its own level.
constexpr float kMarkerRoomSeenFromAnywhere = 2.5f;
}  // namespace

// Returns the stretch a marker may occupy, x being its left end and y its right end in world
// units.
engine::Vector2 Spawner::MarkerRoom(const LevelDataModel& r) {
    const float wallLeft = WallInnerLeft(r), wallRight = WallInnerRight(r);
    // The camera slides to keep a player on an outer column in view; the views from two columns share
    // the stretch in between, the camera at rest.
    const float half = CameraController::NormalSize * engine::Camera::aspect();
    // The shared view runs from the left edge seen from the rightmost column to the right edge
    // seen from the leftmost one, cut to the walls. Say half is 4 and the slides are -1 and 1: the
    // views are -5 to 3 and -3 to 5, sharing -3 to 3. Inner walls at -2 and 4 then leave -2 to 3.
    auto room = [&](std::int32_t leftmost, std::int32_t rightmost) {
        const float fromLeftmost = CameraKeepInView::RestingSlide(grid::ColumnX(leftmost), half);
        const float fromRightmost = CameraKeepInView::RestingSlide(grid::ColumnX(rightmost), half);
        return engine::Vector2{std::max(wallLeft, fromRightmost - half),
                               std::min(wallRight, fromLeftmost + half)};
    };
    // A marker is seen from the levels below it, wherever the player stands: the views from every column
    // share it when its walls leave it room there; a level off to one side is seen whole from its own
    // platforms.
    const engine::Vector2 seenFromAnywhere = room(kFirstPlatformColumn, kLastPlatformColumn);
    // The -2 to 3 of that example is 5 wide and passes. A level wholly outside the shared stretch
    // gives a negative width and fails here too.
    if (seenFromAnywhere.y - seenFromAnywhere.x >= kMarkerRoomSeenFromAnywhere) return seenFromAnywhere;
    // Only the columns between the walls count now: walls at 5 and 9 use the views from 6 and 8.
    return room(r.LeftWallIndex + 1, r.RightWallIndex - 1);
}

engine::GameObject* Spawner::DoSpawnLevelLine(const LevelDataModel& r) {
    // The division drops the half, so walls at 2 and 7 give column 4.
    const std::int32_t column = (r.LeftWallIndex + r.RightWallIndex) / 2;
    engine::GameObject* marker =
        Make(LevelTextReminderPrefab, {grid::ColumnX(column), grid::LevelY(r.LevelIndex) + 1.6f, 0}, Wrapper);
    if (!marker) return nullptr;
    if (auto* c = marker->GetComponent<LevelTextObjectController>()) {
        c->ConfigureLevelTextObject(r.LevelIndex, PaletteNow().mainColor);
        c->KeepBetween(MarkerRoom(r).x, MarkerRoom(r).y);
    }
    return marker;
}

// Starts at the left wall's column, and KeepBetween is then given the same room as for a level
// line. The lower height, 0.3 against 1.6, separates the two when both mark one level.
engine::GameObject* Spawner::DoSpawnHighScoreLine(const LevelDataModel& r) {
    engine::GameObject* marker =
        Make(LevelTextReminderPrefab, {grid::ColumnX(r.LeftWallIndex), grid::LevelY(r.LevelIndex) + 0.3f, 0},
             Wrapper);
    if (!marker) return nullptr;
    if (auto* c = marker->GetComponent<LevelTextObjectController>()) {
        c->ConfigureHighestScore(PaletteNow().mainColor);
        c->KeepBetween(MarkerRoom(r).x, MarkerRoom(r).y);
    }
    return marker;
}

// Adds a diamond to a platform that already exists. Any other kind, a null platform, one about to
// be destroyed or one already holding something gives nullptr and changes nothing.
engine::GameObject* Spawner::SpawnItemForPlatformIfEmpty(engine::GameObject* platform,
                                                         PlatformSpawnItem item) {
    if (item != PlatformSpawnItem::Diamond || !platform || platform->pendingDestroy()) return nullptr;
    auto* pc = platform->GetComponent<PlatformController>();
    if (!pc || !pc->IsEmpty()) return nullptr;
    const engine::Vector3 p = platform->transform()->position();
    engine::GameObject* diamond = Make(Collectable, {p.x, p.y, 0}, Wrapper);
    if (!diamond) return nullptr;
    // The platform must learn of its diamond, just as it does for planned items.
    Link(platform, diamond);
    if (auto* c = diamond->GetComponent<CollectableController>()) {
        c->setCollectableType(PlatformSpawnItem::Diamond);
        // There is no planned record to read here, so the value comes from SpawnNumbers.
        c->SetValue(static_cast<float>(SpawnNumbers::DiamondValue()));
        c->ShowDiamondSpawn();
    }
    return diamond;
}

// The new palette must already be in force when this runs, since it is read once at the start.
// Existing objects get the change duration, whereas newly spawned hazards are set up with a
// duration of 0.
void Spawner::ChangeSceneColorForExistingObjects() {
    const SceneColorInfoModel& palette = PaletteNow();
    constexpr float d = GamePlaySceneManager::SceneColorChangeDuration;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::Platform))
        if (auto* c = o->GetComponent<PlatformController>()) c->ChangeSceneColor(palette, d);
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::Wall))
        if (auto* c = o->GetComponent<WallController>()) c->ChangeSceneColor(palette, d);
    if (engine::GameObject* bg = engine::GameObject::FindWithTag(names::tag::Background))
        if (auto* c = bg->GetComponent<BackgroundController>()) c->ChangeSceneColor(palette, d);
    // These kinds have no common controller class, so they are reached through the interface, and
    // every component of an object that implements it is told.
    for (const char* tag : {"Trap", "Enermy", "InGameUI"})
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag))
            for (IChangeColorInterface* c : o->GetComponents<IChangeColorInterface>())
                c->SetupColor(palette, d);
}
