// The hazard steps of Spawner: the level's own hazard (cannon, guard, barrier, bats) and the platform
// trap and spider that stand on platforms, each made from its template and set up in the palette in force.
#include <algorithm>

#include "engine/random.h"
#include "hazards/barrier_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/grid.h"
#include "world/spawner.h"

namespace {
// Offsets in world units. The cannon's distance counts outward from the wall's column, the heights
// count up from the level's y, and the spider's offset is added to its platform's position.
constexpr float kCannonWallDistance = 3.0f;
constexpr float kCannonHeight = 1.0f;
constexpr float kGuardHeight = 1.6f;
constexpr float kBarrierHeight = 1.2f;
constexpr float kBatHeight = 2.0f;
constexpr engine::Vector3 kSpiderOffset{-2.0f, 0.6f, 0};
}  // namespace

// A record makes at most one kind of hazard. The first three need only the walls and the level;
// bats take the whole record because they are placed over its platforms.
void Spawner::DoSpawnLevelItem(const LevelDataModel& r) {
    switch (r.LevelItemType) {
        case LevelSpawnItem::Cannon:
            DoSpawnLevelItemCannon(r.LeftWallIndex, r.RightWallIndex, r.LevelIndex);
            break;
        case LevelSpawnItem::HorizontalGuard:
            DoSpawnHorizontalGuard(r.LeftWallIndex, r.RightWallIndex, r.LevelIndex);
            break;
        case LevelSpawnItem::MovingBarrier:
            DoSpawnMovingBarrier(r.LeftWallIndex, r.RightWallIndex, r.LevelIndex, r.CollectionOrder);
            break;
        case LevelSpawnItem::Enermy:
            DoSpawnLevelItemBat(r);
            break;
        default:  // None, Random and CircularGuard make nothing
            break;
    }
}

engine::GameObject* Spawner::DoSpawnLevelItemCannon(std::int32_t left, std::int32_t right,
                                                    std::int32_t level) {
    // Both sides come up: the draw includes its upper end.
    const bool inRightWall = engine::Random::RangeInclusive(0, 1) == 0;
    const float x =
        inRightWall ? grid::ColumnX(right) + kCannonWallDistance : grid::ColumnX(left) - kCannonWallDistance;
    // The cannon stands outside the room: beyond the right wall's column it is at ColumnX(right) +
    // 3, beyond the left one at ColumnX(left) - 3.
    engine::GameObject* cannon = Make(Cannon, {x, grid::LevelY(level) + kCannonHeight, 0}, Wrapper);
    if (!cannon) return nullptr;
    // The template serves the left side as it is; the right side gets its mirror image.
    if (inRightWall) cannon->transform()->SetLocalScale({-1, 1, 1});
    // An object whose template lacks the controller is still returned, only without its settings
    // and colours. The other makers here do the same.
    if (auto* c = cannon->GetComponent<CannonController>()) {
        c->direction = inRightWall ? Direction::Right : Direction::Left;
        c->fireInterval = SpawnNumbers::CannonFireInterval();
        c->SetupColor(PaletteNow(), 0);
    }
    return cannon;
}

// The guard keeps two columns from either wall: walls at 1 and 7 give a draw from 3 to 5, walls at
// 2 and 6 leave only 4.
engine::GameObject* Spawner::DoSpawnHorizontalGuard(std::int32_t left, std::int32_t right,
                                                    std::int32_t level) {
    // Walls only three columns apart leave no range: the guard stands two in from the left wall.
    const std::int32_t g =
        left + 2 <= right - 2 ? engine::Random::RangeInclusive(left + 2, right - 2) : left + 2;
    engine::GameObject* guard =
        Make(Obstacle, {grid::ColumnX(g), grid::LevelY(level) + kGuardHeight, 0}, Wrapper);
    if (!guard) return nullptr;
    if (auto* c = guard->GetComponent<ObstacleController>()) c->SetupColor(PaletteNow(), 0);
    return guard;
}

engine::GameObject* Spawner::DoSpawnMovingBarrier(std::int32_t left, std::int32_t right, std::int32_t level,
                                                  std::int32_t collectionOrder) {
    // The barrier starts strictly between the walls, so 2 and 6 give 3 to 5. The max keeps the
    // range from turning round when the walls are adjacent: 3 and 4 give the single column 4.
    const std::int32_t b = engine::Random::RangeInclusive(left + 1, std::max(left + 1, right - 1));
    const float y = grid::LevelY(level) + kBarrierHeight;
    engine::GameObject* barrier = Make(Barrier, {grid::ColumnX(b), y, 0}, Wrapper);
    if (!barrier) return nullptr;
    if (auto* c = barrier->GetComponent<BarrierController>()) {
        c->_collectionOrder = collectionOrder;
        c->SetupColor(PaletteNow(), 0);
        // The two ends are the wall columns themselves, one column further out than the start may
        // be, and they share the barrier's y, so the line between them is level.
        c->_leftPosition = {grid::ColumnX(left), y, 0};
        c->_rightPosition = {grid::ColumnX(right), y, 0};
    }
    return barrier;
}

// Puts bats over randomly picked platforms, a different list entry each time, until enough are
// used or none are left. Asking for 3 platforms with 2 bats each on a level that has 2 platforms
// makes 4 bats; an empty list makes none.
std::vector<engine::GameObject*> Spawner::DoSpawnLevelItemBat(const LevelDataModel& r) {
    std::vector<engine::GameObject*> bats;
    // A copy, because each pick is erased from it while the record stays untouched.
    std::vector<PlatformDataModel> platforms = r.PlatformList;
    // Both counts treat anything below 2 as one, so zero or a negative number still gives a bat.
    const std::int32_t p = r.BatLevelNumber < 2 ? 1 : r.BatLevelNumber;
    const std::int32_t perPlatform = r.BatPlatformtNumber < 2 ? 1 : r.BatPlatformtNumber;
    std::int32_t withBats = 0;
    while (!platforms.empty() && withBats < p) {
        // The upper end is left out here, unlike in RangeInclusive, so three platforms give an
        // index from 0 to 2.
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(platforms.size())));
        const float x = grid::ColumnX(platforms[pick].Index);
        for (std::int32_t k = 0; k < perPlatform; ++k) {
            // All bats of one platform start at the same point.
            engine::GameObject* bat = Make(Enermy, {x, grid::LevelY(r.LevelIndex) + kBatHeight, 0}, Wrapper);
            if (!bat) continue;
            if (auto* c = bat->GetComponent<EnermyController>()) {
                c->setupEnermy(EnermyType::Bat);
                c->SetupColor(PaletteNow(), 0);
            }
            bats.push_back(bat);
        }
        platforms.erase(platforms.begin() + static_cast<std::ptrdiff_t>(pick));
        // The platform counts as used even if no bat could be made there.
        ++withBats;
    }
    return bats;
}

// Unlike the spider, the trap stands exactly at the given point, with no offset. The caller
// decides whether it can be dismissed.
engine::GameObject* Spawner::DoSpawnPlatformTrap(engine::Vector3 at, bool dismissable) {
    engine::GameObject* trap = Make(TrapWrapper, at, Wrapper);
    if (!trap) return nullptr;
    if (auto* c = trap->GetComponent<TrapWrapperController>()) {
        c->setDismissEnabled(dismissable);
        c->SetupColor(PaletteNow(), 0);
    }
    return trap;
}

engine::GameObject* Spawner::DoSpawnSpider(engine::Vector3 at) {
    // Bats and spiders share one template, and setupEnermy tells them apart. A platform at x 4, y
    // 10 gets its spider at x 2, y 10.6.
    engine::GameObject* spider = Make(Enermy, at + kSpiderOffset, Wrapper);
    if (!spider) return nullptr;
    if (auto* c = spider->GetComponent<EnermyController>()) {
        c->setupEnermy(EnermyType::Spider);
        c->SetupColor(PaletteNow(), 0);
    }
    return spider;
}
