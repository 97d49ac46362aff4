// The hazards as content (the platform trap, the cannon and its ball, the rolling guard, the moving
// barrier, the bat and spider, and the burst they go out with): pictures, parts, tags, layers, sorting and
// contact areas.
//
// The palette tints the white and grey parts; the warm marks (eyes, spike tips, hazard stripes) are
// parts of their own that keep their colour, so danger reads warm in every palette.
#include <iterator>
#include <string>

#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "hazards/barrier_controller.h"
#include "hazards/barrier_wall_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "scene/high_contrast_outline.h"
#include "vocabulary/content_names.h"

using namespace engine;

namespace {
constexpr float kPixelsPerUnit = kit::kPixelsPerUnit;
constexpr const char* kPictures = "Sprites/Traps/";

Sprite Picture(const std::string& name, Vector2 pivot = {0.5f, 0.5f}) {
    return kit::Picture(kPictures + name, pivot);
}

SpriteRenderer* AddPicture(GameObject* o, const std::string& name, const char* layer, int order,
                           Vector2 pivot = {0.5f, 0.5f}) {
    return kit::AddSprite(o, Picture(name, pivot), layer, order);
}

// A child part, with a picture unless none is named.
GameObject* Part(const std::string& name, Transform* parent, Vector2 at, const std::string& picture,
                 const char* layer, int order, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition(at);
    if (!picture.empty()) AddPicture(o, picture, layer, order, pivot);
    return o;
}

template <typename Area, typename... Args>
Area* AddArea(GameObject* o, Args&&... args) {
    auto* a = o->AddComponent<Area>(std::forward<Args>(args)...);
    a->SetIsTrigger(true);
    return a;
}

// ---- the burst every hazard goes out with ----

// The stronger edge of the high-contrast switch round the shapes that make the hazard's silhouette.
void Outline(GameObject* root, std::initializer_list<GameObject*> shapes) {
    auto* outline = root->AddComponent<HighContrastOutline>();
    for (GameObject* o : shapes)
        if (auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr) outline->shapes.emplace_back(r);
}

GameObject* BuildHazardBurst() {
    GameObject* o = GameObject::Create("HazardBurst");
    auto* ps = o->AddComponent<ParticleSystem>();
    ParticleSettings& s = ps->settings;
    s.sprite = Picture("Shard");
    s.startLifetime = {0.45f, 0.8f};
    s.startSpeed = {2.5f, 6.5f};
    s.startSize = {0.16f, 0.36f};
    s.startRotation = {0, 360};
    s.angularVelocity = {-540, 540};
    s.gravityModifier = 0.6f;
    s.shapeRadius = 0.2f;
    s.endSize = 0.4f;
    s.endColor = Color(1, 1, 1, 0);
    s.destroyWhenSpent = true;
    ps->SetSortingLayerName("Foreground");
    ps->SetSortingOrder(5);
    return o;
}

// ---- the platform trap ----

// Its surrounding area spans the two platforms diagonally below, where the player comes from.
constexpr Vector2 kTrapAreaSize{6, 5};
constexpr Vector2 kTrapAreaOffset{0, -2};
constexpr float kSpikeHeight = 0.7f;  // the spike's centre above the platform's

GameObject* BuildTrapWrapper() {
    GameObject* root = GameObject::Create("TrapWrapper");
    root->SetTag(names::tag::Trap);
    auto* area = AddArea<BoxCollider2D>(root, kTrapAreaSize);
    area->SetOffset(kTrapAreaOffset);

    GameObject* spike = Part("Trap", root->transform(), {0, kSpikeHeight}, "Spike", "Item", 2);
    spike->SetTag(names::tag::Trap);
    spike->SetLayer(names::layer::Trap);
    AddArea<BoxCollider2D>(spike, Vector2{0.8f, 0.8f});
    Part("Tips", spike->transform(), {}, "SpikeTips", "Item", 3);
    Outline(root, {spike});

    auto* wrapper = root->AddComponent<TrapWrapperController>(
        TrapWrapperParts{.trap = spike, .burstPrefab = TemplatePaths::HazardBurst});
    spike->AddComponent<TrapController>(wrapper);
    return root;
}

// ---- bats and spiders ----

// Where a bat flies, around the point it is made at: a loop across its level, inside the walls of any
// level it can be made on (a bat stands over a platform, at least one column in from a wall).
constexpr Vector2 kBatPoints[] = {{-1.8f, 0.2f}, {-0.6f, 1.3f}, {1.7f, 0.7f}, {0.8f, -0.8f}};
constexpr Vector2 kShadowOffset{0.15f, -0.22f};
constexpr Color kShadowColor{0, 0, 0, 0.3f};

GameObject* BuildEnermy() {
    GameObject* root = GameObject::Create("Enermy");
    root->SetTag(names::tag::Enermy);
    root->SetLayer(names::layer::Enermy);
    AddArea<CircleCollider2D>(root, 0.5f);
    Transform* t = root->transform();

    EnermyParts parts;
    // The frame shown first sits in the visible layer, the other in the hidden one.
    parts.wingsUpShadow = Part("WingsUpShadow", t, kShadowOffset, "BatWingsUp", "Enermy", 0);
    parts.wingsDownShadow = Part("WingsDownShadow", t, kShadowOffset, "BatWingsDown", "Default", 0);
    for (GameObject* shadow : {parts.wingsUpShadow, parts.wingsDownShadow})
        shadow->GetComponent<SpriteRenderer>()->SetColor(kShadowColor);
    parts.wingsUp = Part("WingsUp", t, {0, 0.15f}, "BatWingsUp", "Enermy", 5);
    parts.wingsDown = Part("WingsDown", t, {0, 0.15f}, "BatWingsDown", "Default", 0);
    // The shadows stand behind their frames: they follow the frames' offset.
    for (GameObject* shadow : {parts.wingsUpShadow, parts.wingsDownShadow})
        shadow->transform()->SetLocalPosition(Vector2{kShadowOffset.x, kShadowOffset.y + 0.15f});
    parts.body = Part("Body", t, {}, "BatBody", "Enermy", 6);
    parts.eyes = Part("Eyes", t, {}, "BatEyes", "Enermy", 7);
    for (int i = 0; i < static_cast<int>(std::size(kBatPoints)); ++i)
        parts.batPoints.push_back(Part("Point" + std::to_string(i), t, kBatPoints[i], "", "", 0));
    parts.burstPrefab = TemplatePaths::HazardBurst;
    Outline(root, {parts.body, parts.wingsUp, parts.wingsDown});
    const std::string dir = kPictures;
    parts.batLook = {dir + "BatBody", dir + "BatEyes", dir + "BatWingsUp", dir + "BatWingsDown"};
    parts.spiderLook = {dir + "SpiderBody", dir + "SpiderEyes", dir + "SpiderLegsUp", dir + "SpiderLegsDown"};
    root->AddComponent<EnermyController>(std::move(parts));
    return root;
}

// ---- the rolling guard ----

GameObject* BuildObstacle() {
    GameObject* root = GameObject::Create("Obstacle");
    root->SetTag(names::tag::Trap);
    root->SetLayer(names::layer::Trap);
    AddPicture(root, "Guard", "Item", 2);
    Outline(root, {root});
    AddArea<CircleCollider2D>(root, 0.6f);
    GameObject* texture = Part("Texture", root->transform(), {}, "GuardTexture", "Item", 3);
    Part("Hub", texture->transform(), {}, "GuardHub", "Item", 4);
    root->AddComponent<ObstacleController>(ObstacleParts{.texture = texture,
                                                         .wallLayer = Layers::Mask({names::layer::Wall}),
                                                         .burstPrefab = TemplatePaths::HazardBurst});
    return root;
}

// ---- the cannon and its ball ----

// The cannon is drawn from its back, which stands 3 units deep in its wall piece; its muzzle reaches 4 units
// towards the far wall, to the piece's inner face, so a ball (which starts 2.5 units out) rolls out of
// the barrel.
constexpr Vector2 kCannonPivot{6.0f / 262.0f, 0.5f};
constexpr float kMuzzleX = 4.0f;

GameObject* BuildCannon() {
    GameObject* root = GameObject::Create("Cannon");
    root->SetTag(names::tag::Trap);
    AddPicture(root, "Cannon", "Wall", 10, kCannonPivot);
    Outline(root, {root});
    // No contact for the player (its layer is Default); the collector needs something to take.
    auto* area = AddArea<BoxCollider2D>(root, Vector2{4.0f, 1.2f});
    area->SetOffset({2.0f, 0});
    Part("Stripes", root->transform(), {}, "CannonStripes", "Wall", 11, kCannonPivot);

    GameObject* muzzle = Part("MuzzleFlash", root->transform(), {kMuzzleX, 0}, "", "", 0);
    auto* flash = muzzle->AddComponent<ParticleSystem>();
    ParticleSettings& s = flash->settings;
    s.sprite = Picture("Flash");
    s.startLifetime = 0.18f;
    s.startSpeed = 0;
    s.startSize = 1.1f;
    s.startRotation = {0, 360};
    s.endSize = 1.6f;
    s.endColor = Color(1, 1, 1, 0);
    flash->SetSortingLayerName("Foreground");
    flash->SetSortingOrder(4);

    root->AddComponent<CannonController>(
        CannonParts{.muzzleFlash = flash, .burstPrefab = TemplatePaths::HazardBurst});
    return root;
}

GameObject* BuildCannonBall() {
    GameObject* root = GameObject::Create("CannonBall");
    root->SetTag(names::tag::Trap);
    root->SetLayer(names::layer::Trap);
    AddArea<CircleCollider2D>(root, 0.25f);
    // Behind the cannon, so a new ball shows only as it leaves the barrel; in front of the wall pieces.
    GameObject* body = Part("Body", root->transform(), {}, "CannonBall", "Wall", 6);
    GameObject* texture = Part("Texture", root->transform(), {}, "CannonBallTexture", "Wall", 7);
    Outline(root, {body});
    root->AddComponent<CannonBallController>(CannonBallParts{.body = body, .texture = texture});
    return root;
}

// ---- the moving barrier ----

// A half is a long spiked bar whose position is the tip of its spikes; the bar reaches back far enough to
// stay in its wall when shut across the widest level.
constexpr float kBarLength = 20;
constexpr float kBarHeight = 44.0f / kPixelsPerUnit;
constexpr float kSpikeLength = 44.0f / kPixelsPerUnit;

GameObject* BuildHalf(const char* name, Transform* parent, bool right, GameObject*& spike,
                      GameObject*& texture) {
    GameObject* half = GameObject::Create(name, parent);
    half->SetTag(names::tag::Trap);
    half->SetLayer(names::layer::Barrier);
    if (right) half->transform()->SetLocalScale({-1, 1, 1});  // drawn as the left half, turned round
    // The bar ends under the spikes' base.
    const Vector2 barPivot{(kBarLength + kSpikeLength - 0.2f) / kBarLength, 0.5f};
    auto* body = AddPicture(half, "BarrierBody", "Wall", -8, barPivot);
    body->SetDrawMode(SpriteDrawMode::Tiled);
    body->SetSize({kBarLength, kBarHeight});
    texture = GameObject::Create("Texture", half->transform());
    auto* tex = AddPicture(texture, "BarrierTexture", "Wall", -7, barPivot);
    tex->SetDrawMode(SpriteDrawMode::Tiled);
    tex->SetSize({kBarLength, kBarHeight});
    spike = Part("Spike", half->transform(), {-kSpikeLength * 0.5f, 0}, "BarrierSpike", "Wall", -6);
    Part("Tips", spike->transform(), {}, "BarrierSpikeTips", "Wall", -5);
    auto* area = AddArea<BoxCollider2D>(half, Vector2{kBarLength, 0.7f});
    area->SetOffset({-kBarLength * 0.5f, 0});
    return half;
}

GameObject* BuildBarrier() {
    GameObject* root = GameObject::Create("Barrier");
    root->SetTag(names::tag::Trap);
    BarrierParts parts;
    parts.leftBarrier =
        BuildHalf("LeftBarrier", root->transform(), false, parts.leftSpike, parts.leftTexture);
    parts.rightBarrier =
        BuildHalf("RightBarrier", root->transform(), true, parts.rightSpike, parts.rightTexture);
    parts.burstPrefab = TemplatePaths::HazardBurst;
    GameObject* left = parts.leftBarrier;
    GameObject* right = parts.rightBarrier;
    Outline(root, {left, parts.leftSpike, right, parts.rightSpike});
    auto* barrier = root->AddComponent<BarrierController>(std::move(parts));
    left->AddComponent<BarrierWallController>(barrier);
    right->AddComponent<BarrierWallController>(barrier);
    return root;
}
}  // namespace

void RegisterHazardTemplates(Engine& engine) {
    kit::Register(engine, TemplatePaths::HazardBurst, BuildHazardBurst);
    kit::Register(engine, TemplatePaths::TrapWrapper, BuildTrapWrapper);
    kit::Register(engine, TemplatePaths::Enermy, BuildEnermy);
    kit::Register(engine, TemplatePaths::Obstacle, BuildObstacle);
    kit::Register(engine, TemplatePaths::Cannon, BuildCannon);
    kit::Register(engine, TemplatePaths::CannonBall, BuildCannonBall);
    kit::Register(engine, TemplatePaths::Barrier, BuildBarrier);
}
