// The templates of a run's own pieces: the player's death burst and landing puffs, the companion effect
// of each character, the bomb's explosion, a brick of the lava and a life icon of the gameplay screen.
#include "content/run_content.h"
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/particles.h"
#include "engine/render_tweens.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "run/lava_controller.h"

namespace {
engine::GameObject* BuildDieEmitter() {
    engine::GameObject* root = engine::GameObject::Create("DieEmitter");
    auto* p = root->AddComponent<engine::ParticleSystem>();
    p->SetSortingLayerName("Foreground");
    p->SetSortingOrder(20);  // in front of the lava that may have taken the player
    auto& s = p->settings;
    s.sprite = kit::Picture("Sprites/Player/Puff");
    s.startLifetime = engine::ParticleRange(0.8f);
    s.startSpeed = engine::ParticleRange(3.0f, 9.0f);
    s.startSize = engine::ParticleRange(0.25f, 0.6f);
    s.gravityModifier = 0.6f;
    s.endSize = 0.2f;
    s.endColor = engine::Color{1, 1, 1, 0};
    // The player is handed only this template's path, so a burst is an object of its own and has
    // to clear itself away. The breath emitters, which BuildPlayer makes once and hands over,
    // leave this unset.
    s.destroyWhenSpent = true;
    return root;
}

// Puffs at the feet on landing, one emitter per side.
engine::GameObject* BuildBreath(bool right) {
    engine::GameObject* root = engine::GameObject::Create(right ? "BreathRight" : "BreathLeft");
    auto* p = root->AddComponent<engine::ParticleSystem>();
    p->SetSortingLayerName("Player");
    // Behind the player's own pictures on this layer, whose orders start at 0 with the rocket's
    // flame.
    p->SetSortingOrder(-1);
    auto& s = p->settings;
    s.sprite = kit::Picture("Sprites/Player/Puff");
    s.startLifetime = engine::ParticleRange(0.35f, 0.5f);
    s.startSpeed = engine::ParticleRange(1.2f, 2.2f);
    s.startSize = engine::ParticleRange(0.18f, 0.3f);
    // The sides mirror each other about the vertical: 180 - 10 = 170. If one angle changes, the
    // other must follow.
    s.shapeDirection = right ? 10.0f : 170.0f;
    s.shapeArc = 30;
    s.endSize = 2.2f;
    s.endColor = engine::Color{1, 1, 1, 0};
    return root;
}

// At 7 sparks a second, each living 0.5 to 0.9 seconds, about 3.5 to 6.3 are alive at once;
// raising the rate or the lifetime thickens the effect.
engine::GameObject* BuildCompanion(engine::Color color) {
    engine::GameObject* root = engine::GameObject::Create("Companion");
    auto* p = root->AddComponent<engine::ParticleSystem>();
    p->SetSortingLayerName("Player");
    p->SetSortingOrder(-2);
    auto& s = p->settings;
    s.sprite = kit::Picture("Sprites/Effects/Spark");
    s.playOnAwake = true;
    s.rateOverTime = 7;
    s.startLifetime = engine::ParticleRange(0.5f, 0.9f);
    s.startSpeed = engine::ParticleRange(0.2f, 0.8f);
    s.startSize = engine::ParticleRange(0.15f, 0.3f);
    s.startColor = engine::ParticleColorRange(color, engine::Color::White());
    s.shapeRadius = 0.45f;
    s.endSize = 0.2f;
    s.endColor = engine::Color{1, 1, 1, 0};
    return root;
}

// The bomb's explosion: grows from a little smaller and fades within its second.
class ExplosionAnimation : public engine::Component {
  public:
    // Growth ends at 0.25 seconds and the fade at 0.4 + 0.5 = 0.9, just inside the explosion's
    // second. OutBack overshoots the full size briefly before settling.
    void Start() override {
        engine::Transform* t = transform();
        // Read before the halving, since this is the scale to grow back to; one set before Start
        // is therefore kept.
        const engine::Vector3 s = t->localScale();
        t->SetLocalScale(s * 0.5f);
        engine::Tweens::Scale(t, s, 0.25f).SetEase(engine::Ease::OutBack);
        if (auto* r = gameObject()->GetComponent<engine::SpriteRenderer>())
            engine::RenderTweens::FadeTo(r, 0, 0.5f).SetDelay(0.4f);
    }
};

engine::GameObject* BuildExplosion() {
    engine::GameObject* root = engine::GameObject::Create("Explosion");
    // The size goes on the renderer, which leaves the transform's scale free for the animation: at
    // scale 1 the picture grows from 1.3 units to 2.6.
    kit::AddSprite(root, kit::Picture("Sprites/Player/Explosion"), "Foreground", 5)->SetSize({2.6f, 2.6f});
    root->AddComponent<ExplosionAnimation>();
    return root;
}

// Order 8 puts a brick behind the lava's surface and body, both at 10 on this layer, so they cover
// it where they overlap.
engine::GameObject* BuildLavaBrick() {
    engine::GameObject* root = engine::GameObject::Create("LavaBrick");
    kit::AddSprite(root, kit::Picture("Sprites/Lava/Brick"), "Foreground", 8)->SetSize({1.5f, 1.5f});
    root->AddComponent<LavaBrickController>();
    return root;
}

engine::GameObject* BuildLifeIcon() {
    engine::GameObject* root = engine::GameObject::Create("LifeIcon");
    root->AddComponent<engine::RectTransform>()->PinTo({0.5f, 0.5f}, {}, {60, 60});
    // The icon is display only and must not take pointers from the controls around it.
    root->AddComponent<engine::Image>()->raycastTarget = false;
    return root;
}
}  // namespace

void RegisterRunTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::DieEmitter, BuildDieEmitter);
    kit::Register(engine, TemplatePaths::BreathLeft, [] { return BuildBreath(false); });
    kit::Register(engine, TemplatePaths::BreathRight, [] { return BuildBreath(true); });
    kit::Register(engine, TemplatePaths::Explosion, BuildExplosion);
    kit::Register(engine, TemplatePaths::LavaBrick, BuildLavaBrick);
    kit::Register(engine, TemplatePaths::LifeIcon, BuildLifeIcon);
    // Matched to TemplatePaths::Companions by position, so that list may hold at most four paths;
    // a fifth needs a colour here first.
    const engine::Color colors[] = {engine::Color::Bytes(219, 69, 61), engine::Color::Bytes(255, 143, 163),
                                    engine::Color::Bytes(120, 200, 255), engine::Color::Bytes(140, 220, 120)};
    // Each builder copies its colour, because the array is gone once this function returns.
    for (std::size_t i = 0; i < TemplatePaths::Companions.size(); ++i)
        kit::Register(engine, TemplatePaths::Companions[i], [c = colors[i]] { return BuildCompanion(c); });
}
