// What the autoplayer sees of a frame: only what the screen shows. The platforms, items and hazards inside
// the camera's view (its tilt and zoom included), the lava's surface, the player's own place and whether it
// stands, and from the gameplay screen the lives and whether the ability button is lit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Engine;
}

struct SeenPlatform {
    int level = 0, column = 0;
    PlatformSpawnItem item = PlatformSpawnItem::None;  // what visibly stands on it (collectable or spider)
};

// Something that hurts on contact, by its look.
struct SeenHazard {
    enum class Kind : std::uint8_t { Spike, Ball, Guard, Barrier, Bat, Spider };
    Kind kind = Kind::Spike;
    std::uintptr_t id = 0;  // the same thing in another frame has the same id
    engine::Rect box;       // its contact area's bounds in the world
    int level = 0;          // the level whose band it is in
};

// A cannon on a wall: where its balls start and which way they roll.
struct SeenCannon {
    int level = 0;
    engine::Vector2 ballStart{};
    float direction = 1;  // +1 rolls right, -1 left
};

// The inner faces of a level's two walls.
struct SeenWalls {
    int level = 0;
    float left = -1e9f, right = 1e9f;
};

struct Perception {
    double time = 0;  // game seconds of the frame
    bool inRun = false;
    engine::Vector2 player{};
    int playerLevel = 0, playerColumn = 4;
    bool standing = false;  // on a platform, neither hopping nor flying
    bool alive = true;
    int lives = 0, maxLives = 0;
    bool abilityLit = false;
    engine::Vector2 abilityButton{};  // where to tap it (layout points)
    float lavaTop = -1e9f;
    int topVisibleLevel = 0;
    // The camera's view: its middle, turn (degrees) and half size in world units.
    engine::Vector2 viewMiddle{};
    float viewTurn = 0;
    engine::Vector2 viewHalf{1e9f, 1e9f};
    // Whether the platforms, walls, cannons and items were looked at (see Perceive).
    bool detailed = false;
    std::vector<SeenPlatform> platforms;
    std::vector<SeenHazard> hazards;
    std::vector<SeenCannon> cannons;
    std::vector<SeenWalls> walls;

    // The platform of the level in the column, or nullptr when none is seen there.
    const SeenPlatform* PlatformAt(int level, int column) const;
    // Whether the place where a platform of the level and column would stand is on screen.
    bool PlaceInView(int level, int column) const;
    // The walls of the level, or nullptr when they are not seen.
    const SeenWalls* WallsOf(int level) const;
};

// The scene's named objects, found once and kept while they live.
struct SceneLookup {
    engine::Ref<engine::GameObject> player, camera, lava;
    engine::GameObject* Get(engine::Ref<engine::GameObject>& ref, const char* name);
};

// Looks at the game scene of the engine as its screen shows it now. With `detailsWhenActable`, the
// platforms, walls, cannons and items are looked at only when the player stands and is alive: the only
// frames the autoplayer acts on; of the others it needs only what hurts, to judge how things move.
void Perceive(engine::Engine& engine, Perception& out, SceneLookup& scene, bool detailsWhenActable = false);

// The player's contact box when it stands (or flies through) at a point.
engine::Rect PlayerBoxAt(engine::Vector2 at);
