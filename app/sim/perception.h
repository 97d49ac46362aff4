// What the autoplayer sees of a frame: only what the screen shows. The platforms, items and hazards inside
// the camera's view (its tilt and zoom included), the lava's surface, the player's own place and whether it
// stands, and from the gameplay screen the lives and whether the ability button is lit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/layer_lists.h"
#include "engine/math.h"
#include "engine/object.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Engine;
class Camera;
class Collider2D;
class Button;
class RectTransform;
}  // namespace engine
class PlayerController;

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
    std::vector<SeenWalls> walls;  // only when a guard is seen: nothing else turns at them

    // The platform of the level in the column, or nullptr when none is seen there.
    const SeenPlatform* PlatformAt(int level, int column) const;
    // Whether the place where a platform of the level and column would stand is on screen.
    bool PlaceInView(int level, int column) const;
    // The walls of the level, or nullptr when they are not seen.
    const SeenWalls* WallsOf(int level) const;
};

// One object of a layer a look reads, as the last look found it: the components it asks that object for,
// kept until the object's components may have changed (its transform's shape count or its number of
// components moved on, or a kept component is on its way out), so a look asks only new or changed objects.
struct KeptObject {
    std::uint64_t serial = 0;  // the object's place in its layer's list (see engine::LayerLists)
    std::uint32_t shape = 0;
    std::size_t components = 0;
    engine::Component* first = nullptr;   // a hazard's area; otherwise the layer's controller
    engine::Component* second = nullptr;  // what a hazard is (see KindOf), a barrier half's wall piece
    std::uint8_t kind = 0;
};

// A component of an object, found once and kept while it lives and is not being destroyed: GetComponent
// would give the same one (a component is only ever added after those there).
template <typename T>
struct KeptComponent {
    engine::Ref<T> ref;
    const engine::GameObject* of = nullptr;
    T* Of(engine::GameObject* o) {
        if (!o) return nullptr;
        T* c = ref.get();
        if (c && of == o && !c->pendingDestroy()) return c;
        c = o->template GetComponent<T>();
        ref = c;
        of = o;
        return c;
    }
};

// The scene's named objects, found once and kept while they live, and what the looks keep of the layers
// they read from one look to the next.
struct SceneLookup {
    engine::Ref<engine::GameObject> player, camera, lava;
    engine::GameObject* Get(engine::Ref<engine::GameObject>& ref, const char* name);
    KeptComponent<PlayerController> playerController;
    KeptComponent<engine::Camera> cameraComponent;
    KeptComponent<engine::Collider2D> lavaArea;
    KeptComponent<engine::Button> abilityButton;
    KeptComponent<engine::RectTransform> abilityRect;

    // By layer: the objects of its list as last looked at, in the list's order.
    std::vector<KeptObject> kept[engine::LayerLists::kLayers];
    // The cannons: the objects of the default layer that had a cannon when the layer was last gone
    // through, by serial. Only a component made or a layer changed can make another one a cannon, so the
    // layer is gone through again only when either count has moved, and only its new objects when every
    // component made since went to new objects.
    std::vector<std::uint64_t> cannons;
    std::uint64_t cannonsComponents = 0;
    std::uint64_t cannonsNewest = 0;  // the newest serial on any list then
    std::uint32_t cannonsLayerChanges = 0;
    bool cannonsKnown = false;
    // Room kept from look to look.
    std::vector<KeptObject> scratch;
    struct Item {
        std::uint64_t serial;  // of the object it was seen by: the first seen counts
        int key;               // level * 16 + column
        PlatformSpawnItem item;
    };
    std::vector<Item> items;
    struct Hazard {
        std::uint64_t serial;
        engine::GameObject* object;
        const KeptObject* kept;
        int layer;
    };
    std::vector<Hazard> hazards;
};

// Which looks take in the platforms, walls, cannons and items besides what hurts.
enum class Details : std::uint8_t {
    Always,
    // Only when the player stands and is alive: the only frames the autoplayer acts on; of the others it
    // needs only what hurts, to judge how things move.
    WhenActable,
    Never,  // a look that will never be acted on (one taken while a hop is still held)
};

// Looks at the game scene of the engine as its screen shows it now.
void Perceive(engine::Engine& engine, Perception& out, SceneLookup& scene, Details details = Details::Always);

// The player's contact box when it stands (or flies through) at a point.
engine::Rect PlayerBoxAt(engine::Vector2 at);
