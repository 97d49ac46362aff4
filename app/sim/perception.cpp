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

void Perceive(engine::Engine& engine, Perception& out, SceneLookup& scene) {
    static const Layers layers;
    out.time = engine.clock().time;
    out.platforms.clear();
    out.hazards.clear();
    out.cannons.clear();
    out.walls.clear();
    out.inRun = false;
    GamePlayStatusManager* status = GamePlayStatusManager::Instance();
    engine::GameObject* playerObject = scene.Get(scene.player, names::object::Player);
    auto* player = playerObject ? playerObject->GetComponent<PlayerController>() : nullptr;
    if (!status || !player) return;
    out.inRun = true;
    const engine::Vector3 p = player->transform()->position();
    out.player = {p.x, p.y};
    out.playerColumn = ColumnOf(p.x);
    out.playerLevel = status->PlayerCurrentLevelCounter;
    out.standing = player->IsStanding();
    out.alive = !player->_dead && !player->_isFalling;
    out.lives = status->Lives;
    out.maxLives = status->MaxLives;

    out.abilityLit = false;
    if (GamePlayUIController* ui = GamePlayUIController::Instance(); ui && ui->display.abilityButton) {
        engine::GameObject* button = ui->display.abilityButton.get();
        auto* b = button->GetComponent<engine::Button>();
        auto* rect = button->GetComponent<engine::RectTransform>();
        if (b && rect && button->activeInHierarchy() && b->IsInteractable()) {
            out.abilityLit = true;
            out.abilityButton = rect->CanvasPosition();
        }
    }

    engine::GameObject* cameraObject = scene.Get(scene.camera, "Main Camera Game");
    const engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (camera) {
        const engine::Vector3 top = camera->ViewportToWorldPoint({0.5f, 1, 0});
        out.topVisibleLevel = LevelOf(top.y);
        const engine::Vector3 c = camera->transform()->position();
        out.viewMiddle = {c.x, c.y};
        out.viewTurn = camera->transform()->eulerAngles().z;
        out.viewHalf = camera->ViewSize() * 0.5f;
    } else {
        out.topVisibleLevel = out.playerLevel + 4;
    }

    out.lavaTop = -1e9f;
    if (engine::GameObject* lava = scene.Get(scene.lava, names::object::Lava))
        if (auto* area = lava->GetComponent<engine::Collider2D>()) {
            const engine::Rect b = area->bounds();
            out.lavaTop = b.y + b.height;
        }

    const float viewMiddleX = camera ? camera->ViewportToWorldPoint({0.5f, 0.5f, 0}).x : 0;
    const ViewTest InView(camera);
    // Only the band of levels around the player can be on screen; everything else is skipped cheaply.
    const float low = p.y - 12, high = p.y + 48;
    std::vector<std::pair<int, PlatformSpawnItem>> items;  // (level * 16 + column, item)
    for (engine::GameObject* o : engine.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        const int layer = o->layer();
        const bool platform = layer == layers.platform;
        const bool cannon = layer == layers.fallback && o->tag() == "Trap";
        if (!platform && !cannon && layer != layers.wall && layer != layers.trap && layer != layers.enermy &&
            layer != layers.barrier && layer != layers.collectable)
            continue;
        const engine::Vector3 at = o->transform()->position();
        if (layer != layers.barrier && (at.y < low || at.y > high)) continue;
        if (layer == layers.wall) {
            // A level's wall pieces stand at its walls' inner faces.
            if (!o->GetComponent<WallController>()) continue;
            const int level = LevelOf(at.y);
            SeenWalls* w = nullptr;
            for (SeenWalls& e : out.walls)
                if (e.level == level) w = &e;
            if (!w) {
                out.walls.push_back({level, at.x, at.x});
                continue;
            }
            w->left = std::min(w->left, at.x);
            w->right = std::max(w->right, at.x);
            continue;
        }
        if (cannon) {
            auto* c = o->GetComponent<CannonController>();
            if (!c || !InView(at)) continue;
            const float dir = c->direction == Direction::Left ? 1.0f : -1.0f;
            out.cannons.push_back(
                {LevelOf(at.y), {at.x + dir * CannonController::BallStartOffset, at.y}, dir});
            continue;
        }
        if (platform) {
            auto* pc = o->tag() == "Platform" ? o->GetComponent<PlatformController>() : nullptr;
            if (pc && InView(at)) out.platforms.push_back({pc->dataModel.level, pc->dataModel.Index});
            continue;
        }
        if (layer == layers.collectable) {
            auto* c = o->GetComponent<CollectableController>();
            if (c && c->IsPresent() && InView(at))
                items.emplace_back(LevelOf(at.y) * 16 + ColumnOf(at.x), c->Type);
            continue;
        }
        auto* area = o->GetComponent<engine::Collider2D>();
        if (!area || !area->isActiveAndEnabled()) continue;
        SeenHazard h;
        h.id = reinterpret_cast<std::uintptr_t>(o);
        h.box = area->bounds();
        if (layer == layers.barrier) {
            // A barrier half is a long bar reaching in from its wall: its height in view shows it, even
            // while its spiked tip still stands in a wall beyond the screen's edge.
            if (!o->GetComponent<BarrierWallController>()) continue;
            if (at.y < low || at.y > high || !InView({viewMiddleX, at.y, 0})) continue;
            h.kind = SeenHazard::Kind::Barrier;
        } else {
            if (!InView(at)) continue;
            if (auto* e = o->GetComponent<EnermyController>()) {
                h.kind = e->Type == EnermyType::Spider ? SeenHazard::Kind::Spider : SeenHazard::Kind::Bat;
                if (h.kind == SeenHazard::Kind::Spider && e->Platform)
                    if (auto* pc = e->Platform->GetComponent<PlatformController>())
                        items.emplace_back(pc->dataModel.level * 16 + pc->dataModel.Index,
                                           PlatformSpawnItem::Enermy);
            } else if (o->GetComponent<CannonBallController>()) {
                h.kind = SeenHazard::Kind::Ball;
            } else if (o->GetComponent<ObstacleController>()) {
                h.kind = SeenHazard::Kind::Guard;
            } else if (o->GetComponent<TrapController>()) {
                h.kind = SeenHazard::Kind::Spike;
                items.emplace_back(LevelOf(at.y) * 16 + ColumnOf(at.x), PlatformSpawnItem::PlatformTrap);
            } else {
                h.kind = SeenHazard::Kind::Guard;  // something else that hurts: kept clear of like a guard
            }
        }
        h.level = LevelOf(h.box.y + h.box.height * 0.5f);
        out.hazards.push_back(h);
    }
    for (SeenPlatform& sp : out.platforms)
        for (const auto& [key, item] : items)
            if (key == sp.level * 16 + sp.column && sp.item == PlatformSpawnItem::None) sp.item = item;
}
