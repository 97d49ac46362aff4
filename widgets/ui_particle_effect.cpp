/*
 * Draws a particle simulation as canvas images. Awake adds the engine particle system that Play,
 * Stop and Emit steer; each Update advances it by hand and then calls Sync, which copies the
 * particle list onto a pool of child images. Stop with clear also calls Sync, so the images vanish
 * at once.
 */
#include "widgets/ui_particle_effect.h"

#include "engine/time.h"
#include "engine/ui.h"

void UIParticleEffect::Awake() {
    system_ = gameObject()->AddComponent<engine::ParticleSystem>();
    // Local space, because Sync uses the particle positions directly as anchored positions under
    // this object.
    system_->settings.simulationSpace = engine::ParticleSpace::Local;
    system_->settings.useUnscaledTime = true;
    // Switched off: the world must not draw it; this component runs its simulation.
    system_->SetEnabled(false);
}

// Usable only after Awake has added the system; unlike the other methods, it does not check for
// one.
engine::ParticleSettings& UIParticleEffect::settings() {
    return system_->settings;
}

void UIParticleEffect::Play() {
    if (system_) system_->Play();
}
void UIParticleEffect::Stop(bool clear) {
    if (system_) system_->Stop(clear);
    if (clear) Sync();
}
void UIParticleEffect::Emit(int n) {
    if (system_) system_->Emit(n);
}
bool UIParticleEffect::isPlaying() const {
    return system_ && system_->isPlaying();
}
int UIParticleEffect::particleCount() const {
    return system_ ? system_->particleCount() : 0;
}

void UIParticleEffect::Update() {
    if (!system_) return;
    const auto& s = system_->settings;
    system_->Simulate(s.useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
    Sync();
}

void UIParticleEffect::Sync() {
    if (!system_) return;
    const auto& s = system_->settings;
    const auto& particles = system_->particles();
    // The pool grows to the largest particle count seen and never shrinks; spare images are
    // switched off and reused.
    while (pool_.size() < particles.size()) {
        engine::GameObject* o = engine::GameObject::Create("Particle", transform());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->PinTo({0.5f, 0.5f}, {}, {1, 1});
        auto* img = o->AddComponent<engine::Image>();
        img->raycastTarget = false;
        pool_.push_back(img);
    }
    visible_ = 0;
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        engine::Image* img = pool_[i].get();
        if (!img) continue;
        engine::GameObject* o = img->gameObject();
        if (i >= particles.size()) {
            if (o->activeSelf()) o->SetActive(false);
            continue;
        }
        // Images are matched to particles by index alone, so every property is written anew.
        // endSize is a factor on the start size: startSize 20 with endSize 0.5 at half its life
        // gives 20 * 0.75 = 15.
        const engine::Particle& p = particles[i];
        const float t = engine::Clamp01(p.age / p.lifetime);
        const float size = p.startSize * engine::Lerp(1.0f, s.endSize, t);
        if (!o->activeSelf()) o->SetActive(true);
        img->picture = s.sprite.picture;
        img->color = p.startColor * engine::Lerp(engine::Color::White(), s.endColor, t);
        auto* rt = o->GetComponent<engine::RectTransform>();
        rt->anchoredPosition = p.position;
        rt->sizeDelta = {size, size};
        o->transform()->SetLocalEulerAngles({0, 0, p.rotation});
        ++visible_;
    }
}
