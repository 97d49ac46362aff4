// The collectables on platforms ("Prefabs/Collectable" for every kind but the gas, "Prefabs/Gas") and the
// burst a diamond leaves.
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "hazards/collectable_controller.h"
#include "vocabulary/content_names.h"

namespace {
// Builds the templates for collectables, gas and the diamond burst, and registers each builder
// under its template path. Both pickups carry the same CollectableController and differ in the
// CollectableParts they hand it: a box background for one, a gas texture for the other. They name
// the burst by path, so no burst object exists until that template is used.
engine::GameObject* BuildCollectable() {
    engine::GameObject* root = engine::GameObject::Create("Collectable");
    root->SetLayer(names::layer::Collectable);
    // Order 2 draws the picture in front of the BoxBG child, which has order 1 in the same layer.
    kit::AddSprite(root, kit::Picture(CollectableController::Diamond1), "Item", 2);
    root->AddComponent<engine::CircleCollider2D>(0.5f);
    engine::GameObject* box =
        kit::SpriteChild(root, "BoxBG", kit::Picture("Sprites/Collectables/BoxBG"), "Item", 1);
    root->AddComponent<CollectableController>(
        CollectableParts{.boxBG = box, .diamondEmitter = TemplatePaths::DiamondBurst});
    return root;
}

engine::GameObject* BuildGas() {
    engine::GameObject* root = engine::GameObject::Create("Gas");
    root->SetLayer(names::layer::Collectable);
    kit::AddSprite(root, kit::Picture("Sprites/Collectables/Gas"), "Item", 2);
    root->AddComponent<engine::BoxCollider2D>(engine::Vector2{1.2f, 1.2f});
    // Order 3 puts the texture over the gas picture, the reverse of the box, which lies behind its
    // item.
    engine::GameObject* texture =
        kit::SpriteChild(root, "GasTexture", kit::Picture("Sprites/Collectables/GasTexture"), "Item", 3);
    root->AddComponent<CollectableController>(
        CollectableParts{.gasTexture = texture, .diamondEmitter = TemplatePaths::DiamondBurst});
    return root;
}

engine::GameObject* BuildDiamondBurst() {
    engine::GameObject* root = engine::GameObject::Create("DiamondBurst");
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->SetSortingLayerName("Item");
    ps->SetSortingOrder(5);
    auto& s = ps->settings;
    s.startLifetime = {0.35f, 0.6f};
    s.startSpeed = {2.5f, 5.5f};
    s.startSize = {0.15f, 0.35f};
    s.startColor = engine::ParticleColorRange(engine::Color::Bytes(170, 230, 255), engine::Color::White());
    // The range is symmetric about zero, so sparks turn either way.
    s.angularVelocity = {-180, 180};
    s.endSize = 0.3f;
    // Alpha ends at 0, so a spark fades out rather than vanishing at full strength.
    s.endColor = {1, 1, 1, 0};
    s.maxParticles = 40;
    // Nothing here removes the burst, so it has to end itself once its sparks, which live 0.6
    // seconds at most, are gone.
    s.destroyWhenSpent = true;
    s.sprite = kit::Picture("Sprites/Effects/Spark");
    return root;
}
}  // namespace

void RegisterCollectableTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::Collectable, BuildCollectable);
    kit::Register(engine, TemplatePaths::Gas, BuildGas);
    kit::Register(engine, TemplatePaths::DiamondBurst, BuildDiamondBurst);
}
