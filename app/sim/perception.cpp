#include "app/sim/perception.h"

#include <algorithm>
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

// The pointer goes into the platforms vector, so the next Perceive on the same record makes it
// stale.
const SeenPlatform* Perception::PlatformAt(int level, int column) const {
    for (const SeenPlatform& p : platforms)
        if (p.level == level && p.column == column) return &p;
    return nullptr;
}

// At most one entry exists for a level, because Perceive merges a level's wall pieces; the pointer
// lasts no longer than PlatformAt's.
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

// A name that is not found leaves the reference empty, so the result is null and the search is
// made again on the next call.
engine::GameObject* SceneLookup::Get(engine::Ref<engine::GameObject>& ref, const char* name) {
    if (!ref) ref = engine::GameObject::Find(name);
    return ref.get();
}

namespace {
// The player and the run's status: false when there is no run to look at.
bool LookAtPlayer(Perception& out, SceneLookup& scene) {
    GamePlayStatusManager* status = GamePlayStatusManager::Instance();
    PlayerController* player = scene.playerController.Of(scene.Get(scene.player, names::object::Player));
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
void LookAtAbilityButton(Perception& out, SceneLookup& scene) {
    out.abilityLit = false;
    GamePlayUIController* ui = GamePlayUIController::Instance();
    if (!ui || !ui->display.abilityButton) return;
    engine::GameObject* button = ui->display.abilityButton.get();
    auto* b = scene.abilityButton.Of(button);
    auto* rect = scene.abilityRect.Of(button);
    if (b && rect && button->activeInHierarchy() && b->IsInteractable()) {
        out.abilityLit = true;
        out.abilityButton = rect->CanvasPosition();
    }
}

// The camera's view, or a guess at the top level without one.
const engine::Camera* LookAtView(Perception& out, SceneLookup& scene) {
    const engine::Camera* camera = scene.cameraComponent.Of(scene.Get(scene.camera, "Main Camera Game"));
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
        if (auto* area = scene.lavaArea.Of(lava)) {
            const engine::Rect b = area->bounds();
            out.lavaTop = b.y + b.height;
        }
}

// A tag's number once some object has it (numbers never change once given); -1 before.
int TagNumber(const char* name, int& kept) {
    if (kept < 0) kept = engine::Tags::Find(name);
    return kept;
}

// What a layer's objects are asked for.
enum class Role : std::uint8_t { Wall, Platform, Collectable, Barrier, Hurting, Cannon };
// What a hazard is by its look, in the order KindOf asks.
enum HazardKind : std::uint8_t { kOther, kEnermy, kBall, kGuard, kSpike };

// The components the look asks the object for; the same answers GetComponent gives.
void Resolve(KeptObject& k, engine::GameObject* o, Role role) {
    k.shape = o->transform()->shapeVersion();
    k.components = o->components().size();
    k.first = k.second = nullptr;
    k.kind = kOther;
    switch (role) {
        case Role::Wall:
            k.first = o->GetComponent<WallController>();
            break;
        case Role::Platform:
            k.first = o->GetComponent<PlatformController>();
            break;
        case Role::Collectable:
            k.first = o->GetComponent<CollectableController>();
            break;
        case Role::Cannon:
            k.first = o->GetComponent<CannonController>();
            break;
        case Role::Barrier:
            k.first = o->GetComponent<engine::Collider2D>();
            k.second = o->GetComponent<BarrierWallController>();
            break;
        case Role::Hurting:
            k.first = o->GetComponent<engine::Collider2D>();
            if ((k.second = o->GetComponent<EnermyController>()))
                k.kind = kEnermy;
            else if ((k.second = o->GetComponent<CannonBallController>()))
                k.kind = kBall;
            else if ((k.second = o->GetComponent<ObstacleController>()))
                k.kind = kGuard;
            else if ((k.second = o->GetComponent<TrapController>()))
                k.kind = kSpike;
            break;
    }
}

// Whether what was found of the object still holds. A component is only ever added at the end of the
// list (which counts as a change of shape) and taken away by a destruction that marks it first, so with the
// shape and the number unchanged and the kept ones not going, GetComponent would answer the same.
bool StillHolds(const KeptObject& k, const engine::GameObject* o) {
    return o->transform()->shapeVersion() == k.shape && o->components().size() == k.components &&
           (!k.first || !k.first->pendingDestroy()) && (!k.second || !k.second->pendingDestroy());
}

// The layer's objects with what is known of them, kept in `kept` (in the list's order) for the next look:
// each object already known and unchanged is taken as it was, the others are asked again.
// With `askKnown` false the objects already known are taken as they were without a look at them: for a
// caller that knows none of them gained a component, and reads their answers again where they count.
const std::vector<KeptObject>& Keep(const std::vector<engine::LayerLists::Entry>& list,
                                    std::vector<KeptObject>& kept, std::vector<KeptObject>& scratch,
                                    Role role, bool askKnown = true) {
    // Mostly nothing came or went: the lists match entry by entry and are brought up to date in place.
    std::size_t same = 0;
    const std::size_t n = std::min(list.size(), kept.size());
    while (same < n && kept[same].serial == list[same].serial) {
        if (askKnown && !StillHolds(kept[same], list[same].object))
            Resolve(kept[same], list[same].object, role);
        ++same;
    }
    if (same == list.size() && same == kept.size()) return kept;
    // From the first difference on: merged by serial (both are in creation order).
    scratch.assign(kept.begin() + static_cast<std::ptrdiff_t>(same), kept.end());
    kept.resize(same);
    std::size_t j = 0;
    for (std::size_t i = same; i < list.size(); ++i) {
        while (j < scratch.size() && scratch[j].serial < list[i].serial) ++j;
        KeptObject k;
        if (j < scratch.size() && scratch[j].serial == list[i].serial) {
            k = scratch[j++];
            if (askKnown && !StillHolds(k, list[i].object)) Resolve(k, list[i].object, role);
        } else {
            k.serial = list[i].serial;
            Resolve(k, list[i].object, role);
        }
        kept.push_back(k);
    }
    return kept;
}

// One look at the things on screen: the view, the band of levels around the player that can be on it
// (everything else is skipped cheaply), and the items seen standing on platforms.
struct Sight {
    Perception& out;
    ViewTest InView;
    float viewMiddleX, low, high;
    bool details;  // platforms, walls, cannons and items too, not only what hurts
    std::vector<SceneLookup::Item>& items;

    // Whether the object counts at all: there, shown, and (unless `anyHeight`) in the band.
    bool Present(const engine::GameObject* o, engine::Vector3& at, bool anyHeight = false) const {
        if (o->pendingDestroy() || !o->activeInHierarchy()) return false;
        at = o->transform()->position();
        return anyHeight || (at.y >= low && at.y <= high);
    }
    void Wall(const KeptObject& k, engine::Vector3 at) {
        // A level's wall pieces stand at its walls' inner faces.
        if (!k.first) return;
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
    void Platform(const engine::GameObject* o, const KeptObject& k, engine::Vector3 at, int platformTag) {
        auto* pc = o->CompareTag(platformTag) ? static_cast<PlatformController*>(k.first) : nullptr;
        if (pc && InView(at)) out.platforms.push_back({pc->dataModel.level, pc->dataModel.Index});
    }
    void Collectable(const KeptObject& k, engine::Vector3 at) {
        auto* c = static_cast<CollectableController*>(k.first);
        if (c && c->IsPresent() && InView(at))
            items.push_back({k.serial, LevelOf(at.y) * 16 + ColumnOf(at.x), c->Type});
    }
    // Something with a contact area on a layer that hurts.
    void Hazard(engine::GameObject* o, const KeptObject& k, engine::Vector3 at, bool barrier) {
        auto* area = static_cast<engine::Collider2D*>(k.first);
        if (!area || !area->isActiveAndEnabled()) return;
        SeenHazard h;
        h.id = reinterpret_cast<std::uintptr_t>(o);
        if (barrier) {
            // A barrier half is a long bar reaching in from its wall: its height in view shows it, even
            // while its spiked tip still stands in a wall beyond the screen's edge.
            if (!k.second) return;
            if (at.y < low || at.y > high || !InView({viewMiddleX, at.y, 0})) return;
            h.kind = SeenHazard::Kind::Barrier;
        } else {
            if (!InView(at)) return;
            h.kind = KindOf(k, at);
        }
        h.box = area->bounds();
        h.level = LevelOf(h.box.y + h.box.height * 0.5f);
        out.hazards.push_back(h);
    }
    // What a hazard in view is by its look; a spider or a spike marks the platform it stands on.
    SeenHazard::Kind KindOf(const KeptObject& k, engine::Vector3 at) {
        switch (k.kind) {
            case kEnermy: {
                auto* e = static_cast<EnermyController*>(k.second);
                if (e->Type != EnermyType::Spider) return SeenHazard::Kind::Bat;
                if (details && e->Platform)
                    if (auto* pc = e->Platform->GetComponent<PlatformController>())
                        items.push_back({k.serial, pc->dataModel.level * 16 + pc->dataModel.Index,
                                         PlatformSpawnItem::Enermy});
                return SeenHazard::Kind::Spider;
            }
            case kBall:
                return SeenHazard::Kind::Ball;
            case kGuard:
                return SeenHazard::Kind::Guard;
            case kSpike:
                if (details)
                    items.push_back(
                        {k.serial, LevelOf(at.y) * 16 + ColumnOf(at.x), PlatformSpawnItem::PlatformTrap});
                return SeenHazard::Kind::Spike;
            default:
                return SeenHazard::Kind::Guard;  // something else that hurts: kept clear of like a guard
        }
    }
};

// Each item seen goes to the platform it stands on; the first one seen (the oldest object) counts.
void GiveItems(Perception& out, std::vector<SceneLookup::Item>& items) {
    // A few at most, found layer by layer: put back in the order of the objects that showed them (one
    // item an object, so the serials differ), in place: a sort with a buffer would allocate every look.
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t j = i; j > 0 && items[j].serial < items[j - 1].serial; --j)
            std::swap(items[j], items[j - 1]);
    for (SeenPlatform& sp : out.platforms)
        for (const SceneLookup::Item& i : items)
            if (i.key == sp.level * 16 + sp.column && sp.item == PlatformSpawnItem::None) sp.item = i.item;
}

// What is kept of the layer's objects; a layer beyond the lists' (which lists nothing) keeps nothing.
std::vector<KeptObject>& KeptOf(SceneLookup& scene, int layer) {
    static thread_local std::vector<KeptObject> none;
    none.clear();
    return layer >= 0 && layer < engine::LayerLists::kLayers ? scene.kept[static_cast<std::size_t>(layer)]
                                                             : none;
}

// The object of the list with the serial, or nullptr when it is no longer on it.
engine::GameObject* WithSerial(const std::vector<engine::LayerLists::Entry>& list, std::uint64_t serial) {
    const auto it =
        std::lower_bound(list.begin(), list.end(), serial,
                         [](const engine::LayerLists::Entry& e, std::uint64_t s) { return e.serial < s; });
    return it != list.end() && it->serial == serial ? it->object : nullptr;
}
// The newest serial on any list, and whether every component made since `made` went to an object newer
// than `serial` that is still there: then no older object gained one.
bool OnlyNewObjectsGainedComponents(const engine::LayerLists& lists, std::uint64_t serial, std::uint64_t made,
                                    std::uint64_t madeNow, std::uint64_t& newest) {
    std::uint64_t onNew = 0;
    newest = serial;
    for (int layer = 0; layer < engine::LayerLists::kLayers; ++layer) {
        const std::vector<engine::LayerLists::Entry>& list = lists.On(layer);
        if (list.empty() || list.back().serial <= serial) continue;
        newest = std::max(newest, list.back().serial);
        auto it = std::upper_bound(
            list.begin(), list.end(), serial,
            [](std::uint64_t s, const engine::LayerLists::Entry& e) { return s < e.serial; });
        for (; it != list.end(); ++it) onNew += it->object->components().size();
    }
    // Made since, counted where they are now: any made to an older object (or to one gone or on no
    // list, or taken away again) leaves the sum short.
    return onNew == madeNow - made;
}

// The default layer's cannons, kept (see SceneLookup::cannons): the serials of the objects that have one.
void KeepCannons(engine::Engine& engine, const engine::LayerLists& lists, int layer, SceneLookup& scene) {
    const std::uint64_t made = engine.componentsMade();
    const std::uint32_t moved = engine::GameObject::layerChanges();
    if (scene.cannonsKnown && made == scene.cannonsComponents && moved == scene.cannonsLayerChanges) return;
    const std::vector<engine::LayerLists::Entry>& list = lists.On(layer);
    std::uint64_t newest = 0;
    const bool onlyNew =
        scene.cannonsKnown &&
        OnlyNewObjectsGainedComponents(lists, scene.cannonsNewest, scene.cannonsComponents, made, newest);
    if (onlyNew && moved == scene.cannonsLayerChanges) {
        // Components came only with new objects: those on the layer are asked, the rest stand as they were
        // (the gone ones are passed over where the cannons are read).
        auto it = std::upper_bound(
            list.begin(), list.end(), scene.cannonsNewest,
            [](std::uint64_t s, const engine::LayerLists::Entry& e) { return s < e.serial; });
        for (; it != list.end(); ++it)
            if (it->object->GetComponent<CannonController>()) scene.cannons.push_back(it->serial);
        std::erase_if(scene.cannons, [&list](std::uint64_t s) { return !WithSerial(list, s); });
    } else {
        // Objects may have come onto the layer from others: the list is gone through by serial, and those
        // known from before are asked again only when an older object may have gained a component.
        const std::vector<KeptObject>& kept =
            Keep(list, KeptOf(scene, layer), scene.scratch, Role::Cannon, !onlyNew);
        scene.cannons.clear();
        for (const KeptObject& k : kept)
            if (k.first) scene.cannons.push_back(k.serial);
        if (!onlyNew) {
            newest = 0;
            for (int l = 0; l < engine::LayerLists::kLayers; ++l)
                if (!lists.On(l).empty()) newest = std::max(newest, lists.On(l).back().serial);
        }
    }
    scene.cannonsNewest = newest;
    scene.cannonsComponents = made;
    scene.cannonsLayerChanges = moved;
    scene.cannonsKnown = true;
}

}  // namespace

void Perceive(engine::Engine& engine, Perception& out, SceneLookup& scene, Details wanted) {
    static const Layers layers;
    static int platformTag = -1, trapTag = -1;
    out.time = engine.clock().time;
    out.platforms.clear();
    out.hazards.clear();
    out.cannons.clear();
    out.walls.clear();
    out.detailed = false;
    out.inRun = LookAtPlayer(out, scene);
    if (!out.inRun) return;
    LookAtAbilityButton(out, scene);
    const engine::Camera* camera = LookAtView(out, scene);
    LookAtLava(out, scene);

    scene.items.clear();
    const bool details =
        wanted == Details::Always || (wanted == Details::WhenActable && out.standing && out.alive);
    Sight sight{out,
                ViewTest(camera),
                camera ? camera->ViewportToWorldPoint({0.5f, 0.5f, 0}).x : 0,
                out.player.y - 12,
                out.player.y + 48,
                details,
                scene.items};
    const engine::LayerLists& lists = engine.layerLists();
    const auto keep = [&](int layer, Role role) -> const std::vector<KeptObject>& {
        return Keep(lists.On(layer), KeptOf(scene, layer), scene.scratch, role);
    };
    engine::Vector3 at;

    // What hurts, in the order the objects were made across its three layers (as a walk over every
    // object met them): the hazards seen come out in that order.
    const int hurting[] = {layers.trap, layers.enermy, layers.barrier};
    const std::vector<engine::LayerLists::Entry>* list[3];
    const std::vector<KeptObject>* kept[3];
    for (int i = 0; i < 3; ++i) {
        list[i] = &lists.On(hurting[i]);
        kept[i] = &keep(hurting[i], hurting[i] == layers.barrier ? Role::Barrier : Role::Hurting);
    }
    scene.hazards.clear();
    for (std::size_t next[3] = {};;) {
        int pick = -1;
        for (int i = 0; i < 3; ++i)
            if (next[i] < list[i]->size() &&
                (pick < 0 || (*list[i])[next[i]].serial < (*list[pick])[next[pick]].serial))
                pick = i;
        if (pick < 0) break;
        const std::size_t at = next[pick]++;
        scene.hazards.push_back(
            {(*list[pick])[at].serial, (*list[pick])[at].object, &(*kept[pick])[at], hurting[pick]});
    }
    // What each object is was kept: those that cannot count are passed over before anything else of
    // them is looked at (the same answers, less to read).
    for (const SceneLookup::Hazard& h : scene.hazards) {
        const bool barrier = h.layer == layers.barrier;
        if (h.kept->first && (!barrier || h.kept->second) && sight.Present(h.object, at, barrier))
            sight.Hazard(h.object, *h.kept, at, barrier);
    }
    if (!details) return;
    out.detailed = true;

    {
        const std::vector<engine::LayerLists::Entry>& list = lists.On(layers.platform);
        const std::vector<KeptObject>& kept = keep(layers.platform, Role::Platform);
        const int tag = TagNumber(names::tag::Platform, platformTag);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (kept[i].first && list[i].object->CompareTag(tag) && sight.Present(list[i].object, at))
                sight.Platform(list[i].object, kept[i], at, tag);
    }
    // Only a guard turns at the walls (see Autoplayer::Risk): a look that sees none leaves them out.
    const bool guardSeen = std::any_of(out.hazards.begin(), out.hazards.end(),
                                       [](const SeenHazard& h) { return h.kind == SeenHazard::Kind::Guard; });
    if (guardSeen) {
        const std::vector<engine::LayerLists::Entry>& list = lists.On(layers.wall);
        const std::vector<KeptObject>& kept = keep(layers.wall, Role::Wall);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (kept[i].first && sight.Present(list[i].object, at)) sight.Wall(kept[i], at);
    }
    {
        const std::vector<engine::LayerLists::Entry>& list = lists.On(layers.collectable);
        const std::vector<KeptObject>& kept = keep(layers.collectable, Role::Collectable);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (kept[i].first && sight.Present(list[i].object, at)) sight.Collectable(kept[i], at);
    }
    // Cannons stand on the default layer, told apart from the rest there by their tag.
    KeepCannons(engine, lists, layers.fallback, scene);
    const std::vector<engine::LayerLists::Entry>& fallback = lists.On(layers.fallback);
    const int trap = TagNumber(names::tag::Trap, trapTag);
    for (std::uint64_t serial : scene.cannons) {
        engine::GameObject* o = WithSerial(fallback, serial);
        if (o && o->CompareTag(trap) && sight.Present(o, at)) sight.Cannon(o, at);
    }
    GiveItems(out, scene.items);
}
