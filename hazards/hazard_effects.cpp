/*
 * Helpers the hazards call when they burst, each of which accepts a missing object, template or
 * sprite and answers with a default.
 */
#include "hazards/hazard_effects.h"

#include "engine/particles.h"
#include "engine/sprite.h"
#include "scene/utility_mono.h"

bool IsGoing(const engine::GameObject* object) {
    // A null or dead object counts as going, so callers that stop on true never touch it
    // afterwards.
    if (!object || !object->IsAlive()) return true;
    // The walk starts at the object itself, and one marked ancestor is enough.
    for (const engine::Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject()->pendingDestroy()) return true;
    return false;
}

void SpawnBurst(const std::string& templatePath, engine::Vector3 position, engine::Color tint, int count) {
    if (templatePath.empty()) return;
    if (engine::ParticleSystem* ps = UtilityMono::SpawnParticleEffect(templatePath, position, tint))
        ps->Emit(count);
}

engine::SpriteRenderer* SpriteOf(const engine::Ref<engine::GameObject>& part) {
    return part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
}

engine::Color ColorOf(const engine::SpriteRenderer* sprite) {
    return sprite ? sprite->color() : engine::Color::White();
}
