#include "app/sim/perception.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "hazards/barrier_controller.h"
#include "hazards/barrier_wall_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/collectable_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "run/game_play_status_manager.h"
#include "run/lava_controller.h"
#include "run/player_controller.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {
// A thing counts as on screen while its middle is inside the view or just at its edge.
constexpr float kViewMargin = 0.03f;

int ColumnOf(float x) {
    return grid::NearestColumn(x);
}
int LevelOf(float y) {
    return static_cast<int>(std::floor((y + 1.0f) / grid::LevelHeight));
}
// The camera's view for one look: the same sums as Camera::WorldToViewportPoint, its turn's sine and
// cosine worked out once instead of for every object.
struct ViewTest {
    bool any = false;
    engine::Vector2 middle{}, size{1, 1};
    float degrees = 0, c = 1, s = 0;
    explicit ViewTest(const engine::Camera* camera) {
        if (!camera) return;
        any = true;
        const engine::Vector3 m = camera->transform()->position();
        middle = {m.x, m.y};
        size = camera->ViewSize();
        degrees = -camera->transform()->eulerAngles().z;
        const float r = degrees * engine::kDeg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    bool operator()(engine::Vector3 at) const {
        if (!any) return true;
        engine::Vector2 v{at.x - middle.x, at.y - middle.y};
        if (degrees != 0) v = {c * v.x - s * v.y, s * v.x + c * v.y};
        const float x = 0.5f + v.x / size.x, y = 0.5f + v.y / size.y;
        return x >= -kViewMargin && x <= 1 + kViewMargin && y >= -kViewMargin && y <= 1 + kViewMargin;
    }
};
struct Layers {
    int fallback, platform, wall, trap, enermy, barrier, collectable;
    Layers()
        : fallback(engine::Layers::NameToLayer(names::layer::Default)),
          platform(engine::Layers::NameToLayer(names::layer::Platform)),
          wall(engine::Layers::NameToLayer(names::layer::Wall)),
          trap(engine::Layers::NameToLayer(names::layer::Trap)),
          enermy(engine::Layers::NameToLayer(names::layer::Enermy)),
          barrier(engine::Layers::NameToLayer(names::layer::Barrier)),
          collectable(engine::Layers::NameToLayer(names::layer::Collectable)) {}
};
}  // namespace

const SeenPlatform* Perception::PlatformAt(int level, int column) const {
    for (const SeenPlatform& p : platforms)
        if (p.level == level && p.column == column) return &p;
    return nullptr;
}

const SeenWalls* Perception::WallsOf(int level) const {
    for (const SeenWalls& w : walls)
        if (w.level == level) return &w;
    return nullptr;
}

bool Perception::PlaceInView(int level, int column) const {
    const float dx = grid::ColumnX(column) - viewMiddle.x;
    const float dy = grid::LevelY(level) - viewMiddle.y;
    const float a = -viewTurn * 3.14159265f / 180.0f;
    const float x = dx * std::cos(a) - dy * std::sin(a), y = dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(x) <= viewHalf.x * (1 + 2 * kViewMargin) &&
           std::fabs(y) <= viewHalf.y * (1 + 2 * kViewMargin);
}

engine::Rect PlayerBoxAt(engine::Vector2 at) {
    // The player's contact box: 0.8 x 0.9, raised 0.2 above its feet's point.
    return {at.x - 0.4f, at.y + 0.2f - 0.45f, 0.8f, 0.9f};
}

engine::GameObject* SceneLookup::Get(engine::Ref<engine::GameObject>& ref, const char* name) {
    if (!ref) ref = engine::GameObject::Find(name);
    return ref.get();
}

namespace {
// The player and the run's status: false when there is no run to look at.
bool LookAtPlayer(Perception& out, SceneLookup& scene) {
    GamePlayStatusManager* status = GamePlayStatusManager::Instance();
    engine::GameObject* playerObject = scene.Get(scene.player, names::object::Player);
    auto* player = playerObject ? playerObject->GetComponent<PlayerController>() : nullptr;
    if (!status || !player) return false;
    const engine::Vector3 p = player->transform()->position();
    out.player = {p.x, p.y};
    out.playerColumn = ColumnOf(p.x);
    out.playerLevel = status->PlayerCurrentLevelCounter;
    out.standing = player->IsStanding();
    out.alive = !player->_dead && !player->_isFalling;
    out.lives = status->Lives;
    out.maxLives = status->MaxLives;
    return true;
}

// Whether the ability button is lit, and where it is.
void LookAtAbilityButton(Perception& out) {
    out.abilityLit = false;
    GamePlayUIController* ui = GamePlayUIController::Instance();
    if (!ui || !ui->display.abilityButton) return;
    engine::GameObject* button = ui->display.abilityButton.get();
    auto* b = button->GetComponent<engine::Button>();
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (b && rect && button->activeInHierarchy() && b->IsInteractable()) {
        out.abilityLit = true;
        out.abilityButton = rect->CanvasPosition();
    }
}

// The camera's view, or a guess at the top level without one.
const engine::Camera* LookAtView(Perception& out, SceneLookup& scene) {
    engine::GameObject* cameraObject = scene.Get(scene.camera, "Main Camera Game");
    const engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!camera) {
        out.topVisibleLevel = out.playerLevel + 4;
        return nullptr;
    }
    const engine::Vector3 top = camera->ViewportToWorldPoint({0.5f, 1, 0});
    out.topVisibleLevel = LevelOf(top.y);
    const engine::Vector3 c = camera->transform()->position();
    out.viewMiddle = {c.x, c.y};
    out.viewTurn = camera->transform()->eulerAngles().z;
    out.viewHalf = camera->ViewSize() * 0.5f;
    return camera;
}

void LookAtLava(Perception& out, SceneLookup& scene) {
    out.lavaTop = -1e9f;
    if (engine::GameObject* lava = scene.Get(scene.lava, names::object::Lava))
        if (auto* area = lava->GetComponent<engine::Collider2D>()) {
            const engine::Rect b = area->bounds();
            out.lavaTop = b.y + b.height;
        }
}

// One look at the things on screen: the view, the band of levels around the player that can be on it
// (everything else is skipped cheaply), and the items seen standing on platforms.
struct Sight {
    Perception& out;
    ViewTest InView;
    float viewMiddleX, low, high;
    bool details;  // platforms, walls, cannons and items too, not only what hurts
    std::vector<std::pair<int, PlatformSpawnItem>>& items;  // (level * 16 + column, item)

    void Wall(engine::GameObject* o, engine::Vector3 at) {
        // A level's wall pieces stand at its walls' inner faces.
        if (!o->GetComponent<WallController>()) return;
        const int level = LevelOf(at.y);
        SeenWalls* w = nullptr;
        for (SeenWalls& e : out.walls)
            if (e.level == level) w = &e;
        if (!w) {
            out.walls.push_back({level, at.x, at.x});
            return;
        }
        w->left = std::min(w->left, at.x);
        w->right = std::max(w->right, at.x);
    }
    void Cannon(engine::GameObject* o, engine::Vector3 at) {
        auto* c = o->GetComponent<CannonController>();
        if (!c || !InView(at)) return;
        const float dir = c->direction == Direction::Left ? 1.0f : -1.0f;
        out.cannons.push_back({LevelOf(at.y), {at.x + dir * CannonController::BallStartOffset, at.y}, dir});
    }
    void Platform(engine::GameObject* o, engine::Vector3 at) {
        auto* pc = o->tag() == names::tag::Platform ? o->GetComponent<PlatformController>() : nullptr;
        if (pc && InView(at)) out.platforms.push_back({pc->dataModel.level, pc->dataModel.Index});
    }
    void Collectable(engine::GameObject* o, engine::Vector3 at) {
        auto* c = o->GetComponent<CollectableController>();
        if (c && c->IsPresent() && InView(at))
            items.emplace_back(LevelOf(at.y) * 16 + ColumnOf(at.x), c->Type);
    }
    // Something with a contact area on a layer that hurts.
    void Hazard(engine::GameObject* o, engine::Vector3 at, bool barrier) {
        auto* area = o->GetComponent<engine::Collider2D>();
        if (!area || !area->isActiveAndEnabled()) return;
        SeenHazard h;
        h.id = reinterpret_cast<std::uintptr_t>(o);
        h.box = area->bounds();
        if (barrier) {
            // A barrier half is a long bar reaching in from its wall: its height in view shows it, even
            // while its spiked tip still stands in a wall beyond the screen's edge.
            if (!o->GetComponent<BarrierWallController>()) return;
            if (at.y < low || at.y > high || !InView({viewMiddleX, at.y, 0})) return;
            h.kind = SeenHazard::Kind::Barrier;
        } else {
            if (!InView(at)) return;
            h.kind = KindOf(o, at);
        }
        h.level = LevelOf(h.box.y + h.box.height * 0.5f);
        out.hazards.push_back(h);
    }
    // What a hazard in view is by its look; a spider or a spike marks the platform it stands on.
    SeenHazard::Kind KindOf(engine::GameObject* o, engine::Vector3 at) {
        if (auto* e = o->GetComponent<EnermyController>()) {
            if (e->Type != EnermyType::Spider) return SeenHazard::Kind::Bat;
            if (details && e->Platform)
                if (auto* pc = e->Platform->GetComponent<PlatformController>())
                    items.emplace_back(pc->dataModel.level * 16 + pc->dataModel.Index,
                                       PlatformSpawnItem::Enermy);
            return SeenHazard::Kind::Spider;
        }
        if (o->GetComponent<CannonBallController>()) return SeenHazard::Kind::Ball;
        if (o->GetComponent<ObstacleController>()) return SeenHazard::Kind::Guard;
        if (o->GetComponent<TrapController>()) {
            if (details)
                items.emplace_back(LevelOf(at.y) * 16 + ColumnOf(at.x), PlatformSpawnItem::PlatformTrap);
            return SeenHazard::Kind::Spike;
        }
        return SeenHazard::Kind::Guard;  // something else that hurts: kept clear of like a guard
    }
    // One object of the layers looked at, in the order the objects were made.
    void Object(engine::GameObject* o, int layer) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) return;
        const engine::Vector3 at = o->transform()->position();
        if (layer != layers.barrier && (at.y < low || at.y > high)) return;
        if (layer == layers.wall)
            Wall(o, at);
        else if (layer == layers.platform)
            Platform(o, at);
        else if (layer == layers.collectable)
            Collectable(o, at);
        else
            Hazard(o, at, layer == layers.barrier);
    }
    const Layers& layers;
};

// The objects of the layers, oldest first across all of them: the lists by layer merged by creation order,
// so what is seen comes in the order a walk over every object met it.
template <std::size_t N, typename Each>
void InCreationOrder(const engine::LayerLists& lists, const int (&layers)[N], Each each) {
    constexpr std::size_t count = N;
    const std::vector<engine::LayerLists::Entry>* list[N];
    std::size_t next[N] = {};
    for (std::size_t i = 0; i < count; ++i) list[i] = &lists.On(layers[i]);
    for (;;) {
        std::size_t pick = count;
        for (std::size_t i = 0; i < count; ++i)
            if (next[i] < list[i]->size() &&
                (pick == count || (*list[i])[next[i]].serial < (*list[pick])[next[pick]].serial))
                pick = i;
        if (pick == count) return;
        each((*list[pick])[next[pick]++].object, layers[pick]);
    }
}

// Each item seen goes to the platform it stands on; the first one seen counts.
void GiveItems(Perception& out, const std::vector<std::pair<int, PlatformSpawnItem>>& items) {
    for (SeenPlatform& sp : out.platforms)
        for (const auto& [key, item] : items)
            if (key == sp.level * 16 + sp.column && sp.item == PlatformSpawnItem::None) sp.item = item;
}
}  // namespace

void Perceive(engine::Engine& engine, Perception& out, SceneLookup& scene, bool detailsWhenActable) {
    static const Layers layers;
    out.time = engine.clock().time;
    out.platforms.clear();
    out.hazards.clear();
    out.cannons.clear();
    out.walls.clear();
    out.detailed = false;
    out.inRun = LookAtPlayer(out, scene);
    if (!out.inRun) return;
    LookAtAbilityButton(out);
    const engine::Camera* camera = LookAtView(out, scene);
    LookAtLava(out, scene);

    static thread_local std::vector<std::pair<int, PlatformSpawnItem>> items;
    items.clear();
    const bool details = !detailsWhenActable || (out.standing && out.alive);
    Sight sight{out,
                ViewTest(camera),
                camera ? camera->ViewportToWorldPoint({0.5f, 0.5f, 0}).x : 0,
                out.player.y - 12,
                out.player.y + 48,
                details,
                items,
                layers};
    const engine::LayerLists& lists = engine.layerLists();
    const int looked[] = {layers.platform, layers.wall,    layers.trap,
                          layers.enermy,   layers.barrier, layers.collectable};
    const int hurting[] = {layers.trap, layers.enermy, layers.barrier};
    const auto each = [&sight](engine::GameObject* o, int layer) { sight.Object(o, layer); };
    if (details)
        InCreationOrder(lists, looked, each);
    else
        InCreationOrder(lists, hurting, each);
    if (!details) return;
    out.detailed = true;
    // Cannons stand on the default layer, told apart from the rest there by their tag.
    for (const engine::LayerLists::Entry& e : lists.On(layers.fallback)) {
        engine::GameObject* o = e.object;
        if (o->tag() != names::tag::Trap || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        const engine::Vector3 at = o->transform()->position();
        if (at.y >= sight.low && at.y <= sight.high) sight.Cannon(o, at);
    }
    GiveItems(out, items);
}
