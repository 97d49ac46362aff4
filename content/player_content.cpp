// The player of a run and the lava below it, as the game scene builds them.
#include "content/run_content.h"
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "run/diamond_spawn_controller.h"
#include "run/lava_controller.h"
#include "run/magnet_effect_controller.h"
#include "run/player_controller.h"
#include "run/player_pose_controller.h"
#include "run/rocket_controller.h"
#include "run/spirit_controller.h"
#include "scene/high_contrast_outline.h"
#include "vocabulary/content_names.h"

namespace {
// Returns null when the template cannot be instantiated, and BuildPlayer stores that result
// unchecked, so the breath emitter fields can be null. The template must be registered before this
// runs, because it is instantiated at once.
engine::ParticleSystem* Emitter(engine::GameObject* parent, const std::string& path, engine::Vector3 at) {
    engine::GameObject* o = engine::Engine::Get().Instantiate(path, parent->transform());
    if (!o) return nullptr;
    // The offset is in the parent's space, so the emitter keeps its place beside the parent as it
    // moves.
    o->transform()->SetLocalPosition(at);
    return o->GetComponent<engine::ParticleSystem>();
}

// The hat thrown off by a hit: one particle with the hat's picture (set when the run starts).
engine::ParticleSystem* HatEmitter(engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create("ItemEmitter", parent->transform());
    o->transform()->SetLocalPosition({0, 0.9f, 0});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    // Foreground, not the Player layer the worn hat is drawn on.
    p->SetSortingLayerName("Foreground");
    auto& s = p->settings;
    s.startLifetime = engine::ParticleRange(1.2f);
    s.startSpeed = engine::ParticleRange(5.0f, 7.0f);
    s.startSize = engine::ParticleRange(1.1f);
    // The range spans zero, so a thrown hat may spin either way.
    s.angularVelocity = engine::ParticleRange(-540, 540);
    s.gravityModifier = 1.4f;
    s.shapeDirection = 90;
    s.shapeArc = 70;
    // Over its 1.2 second life the hat fades to 40 percent opacity and does not vanish completely.
    s.endColor = engine::Color{1, 1, 1, 0.4f};
    return p;
}

MagnetEffectController* MagnetVisual(engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create("MagnetEffect", parent->transform());
    o->transform()->SetLocalPosition({0, 0.3f, 0});
    engine::GameObject* c1 =
        kit::SpriteChild(o, "Circle1", kit::Picture("Sprites/Effects/MagnetCircle"), "Player", 5);
    engine::GameObject* c2 =
        kit::SpriteChild(o, "Circle2", kit::Picture("Sprites/Effects/MagnetCircle"), "Player", 5);
    auto* m = o->AddComponent<MagnetEffectController>(MagnetEffectParts{.circle1 = c1, .circle2 = c2});
    o->SetActive(false);
    return m;
}
}  // namespace

PlayerController* BuildPlayer() {
    engine::GameObject* root = engine::GameObject::Create(names::object::Player);
    root->SetTag(names::tag::Player);
    root->SetLayer(names::layer::Player);
    root->transform()->SetPosition({0, 0.5f, 0});
    auto* box = root->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.9f});
    box->SetOffset({0, 0.2f});
    root->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);

    // The pictures stand on the feet (pivot at the bottom), so the idle squash keeps them on the ground.
    engine::GameObject* wrapper = engine::GameObject::Create(names::object::ShakeWrapper, root->transform());
    engine::GameObject* body =
        kit::SpriteChild(wrapper, "Body", kit::Picture("Sprites/Characters/Robin/Body", {0.5f, 0}), "Player",
                         2, {0, -0.28f, 0});
    body->GetComponent<engine::SpriteRenderer>()->SetSize({1.1f, 1.1f});
    engine::GameObject* hatAnchor = engine::GameObject::Create("HatAnchor", wrapper->transform());
    hatAnchor->transform()->SetLocalPosition({0, 1.35f, 0});
    engine::GameObject* hat = kit::SpriteChild(hatAnchor, "Hat", kit::Picture("Sprites/Characters/Robin/Hat"),
                                               "Player", 3, {0, -0.5f, 0});
    hat->GetComponent<engine::SpriteRenderer>()->SetSize({1.0f, 0.5f});
    // The high-contrast switch's edge goes round the character's silhouette: body and hat.
    auto* outline = root->AddComponent<HighContrastOutline>();
    outline->shapes = {engine::Ref<engine::SpriteRenderer>(body->GetComponent<engine::SpriteRenderer>()),
                       engine::Ref<engine::SpriteRenderer>(hat->GetComponent<engine::SpriteRenderer>())};

    engine::GameObject* rocket = engine::GameObject::Create("Rocket", wrapper->transform());
    rocket->transform()->SetLocalPosition({0, -0.45f, 0});
    kit::AddSprite(rocket, kit::Picture("Sprites/Player/Rocket"), "Player", 1)->SetSize({0.75f, 1.2f});
    engine::GameObject* flame = kit::SpriteChild(
        rocket, "Flame", kit::Picture("Sprites/Player/Flame", {0.5f, 1}), "Player", 0, {0, -0.5f, 0});
    flame->GetComponent<engine::SpriteRenderer>()->SetSize({0.45f, 0.75f});
    rocket->AddComponent<RocketController>(flame);

    engine::GameObject* diamondArea = engine::GameObject::Create("DiamondSpawnArea", root->transform());
    diamondArea->AddComponent<engine::BoxCollider2D>(engine::Vector2{8, 9});
    diamondArea->AddComponent<DiamondSpawnController>();
    diamondArea->SetActive(false);

    // The emitters and the magnet are made before the controller, which is handed them.
    PlayerParts parts;
    parts.body = body;
    parts.hat = hat;
    parts.groundLayer = engine::Layers::Mask({names::layer::Platform});
    parts.rocket = rocket;
    parts.shakeWrapper = wrapper;
    parts.companionPrefabs = TemplatePaths::Companions;
    parts.dieEmitterPrefab = TemplatePaths::DieEmitter;
    parts.breathLeftEmitter = Emitter(root, TemplatePaths::BreathLeft, {-0.35f, -0.2f, 0});
    parts.breathRightEmitter = Emitter(root, TemplatePaths::BreathRight, {0.35f, -0.2f, 0});
    parts.magnetEffect = MagnetVisual(root);
    parts.itemEmitter = HatEmitter(root);
    parts.diamondGetTextPrefab = TemplatePaths::DiamondGetText;
    parts.diamondSpawnArea = diamondArea;
    auto* player = root->AddComponent<PlayerController>(std::move(parts));
    body->AddComponent<PlayerPoseController>(player);

    // The magnet's reach follows the player; it is switched on while a magnet runs.
    engine::GameObject* spirit = engine::GameObject::Create(names::object::Spirit);
    spirit->SetTag(names::tag::PlayerSpirit);
    spirit->transform()->SetPosition(root->transform()->position());
    spirit->AddComponent<engine::CircleCollider2D>(3.0f)->SetEnabled(false);
    spirit->AddComponent<SpiritController>(root);
    return player;
}

LavaController* BuildLava(engine::GameObject* player) {
    engine::GameObject* root = engine::GameObject::Create(names::object::Lava);
    root->SetLayer(names::layer::Wall);  // untagged: a bomb never removes it
    const float y = player ? player->transform()->position().y - kLavaRestDistance : -kLavaRestDistance;
    root->transform()->SetPosition({0, y, 0});
    // The surface is the object's height: the wave crests sit on it, and below them the body is a plain
    // rectangle (a picture that big would be rasterised thousands of pixels across).
    engine::GameObject* surface = kit::SpriteChild(
        root, "Surface", kit::Picture("Sprites/Lava/Surface", {0.5f, 0.7f}), "Foreground", 10);
    surface->GetComponent<engine::SpriteRenderer>()->SetSize({26, 1.6f});
    engine::GameObject* body =
        kit::SpriteChild(root, "Body", engine::Sprite{}, "Foreground", 10, {0, -0.48f - 10, 0});
    auto* bodySprite = body->GetComponent<engine::SpriteRenderer>();
    bodySprite->SetSize({26, 20});
    bodySprite->SetColor(engine::Color::Bytes(122, 15, 30));
    // A strip along the surface, as wide as the world between its walls: what enters it burns.
    auto* area = root->AddComponent<engine::BoxCollider2D>(engine::Vector2{26, 2});
    area->SetOffset({0, -1.2f});

    engine::GameObject* embers = engine::GameObject::Create("Embers", root->transform());
    auto* p = embers->AddComponent<engine::ParticleSystem>();
    p->SetSortingLayerName("Foreground");
    p->SetSortingOrder(12);
    auto& s = p->settings;
    s.sprite = kit::Picture("Sprites/Lava/Ember");
    s.playOnAwake = true;
    s.rateOverTime = 14;
    s.startLifetime = engine::ParticleRange(0.8f, 1.6f);
    s.startSpeed = engine::ParticleRange(1.5f, 4.0f);
    s.startSize = engine::ParticleRange(0.15f, 0.35f);
    s.shapeRadius = 6;
    s.shapeArc = 50;
    s.gravityModifier = 0.15f;
    s.endColor = engine::Color{1, 0.6f, 0.3f, 0};

    return root->AddComponent<LavaController>(
        LavaParts{.target = player, .emitter = embers, .brickPrefab = TemplatePaths::LavaBrick});
}
