// Particle bursts and panel animations.
#include "scene/utility_mono.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/tween.h"

using namespace engine;

// Two independent static routines: one instantiates a template and tints the particle system found
// in it or its children, the other drives a panel's scale with a two-step tween sequence.
ParticleSystem* UtilityMono::SpawnParticleEffect(const std::string& templatePath, Vector3 position,
                                                 Color color) {
    GameObject* obj = Engine::Get().Instantiate(templatePath, position);
    if (!obj) return nullptr;
    obj->transform()->SetEulerAngles({0, 0, 0});
    auto* ps = obj->GetComponentInChildren<ParticleSystem>(true);
    if (!ps) {
        LogError("the particle template \"" + templatePath + "\" has no particle system");
        return nullptr;
    }
    // Only all four channels at zero count as transparent: {0, 0, 0, 0} keeps the template's own
    // colour, while {1, 1, 1, 0} replaces it.
    const bool transparent = color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0;
    if (!transparent) ps->SetStartColor(color);
    return ps;
}

void UtilityMono::AnimateUIOpen(GameObject* panel, std::function<void()> complete) {
    if (!panel) return;
    Transform* t = panel->transform();
    t->SetLocalScale({OpenStartScale, OpenStartScale, 1});
    Sequence seq = Tweens::NewSequence(panel);
    seq.Append(Tweens::Scale(t, {OpenOvershootScale, OpenOvershootScale, 1}, OpenGrowSeconds))
        .Append(Tweens::Scale(t, {1, 1, 1}, OpenSettleSeconds))
        .SetRealTime();
    if (complete) seq.OnComplete(std::move(complete));
}

// The panel is left as it is, neither hidden nor destroyed, so whatever should happen to it
// belongs in complete or the caller.
void UtilityMono::AnimateUIDismiss(GameObject* /*panel*/, std::function<void()> complete) {
    if (complete) complete();
}
