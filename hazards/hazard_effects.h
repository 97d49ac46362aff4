// What the hazards share on their way out: the check that keeps a hazard from going (and bursting) twice
// when a bomb reaches it through more than one of its parts, and the burst from a particle template.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class SpriteRenderer;
}

// The object, or one of its parents, is gone or being destroyed.
bool IsGoing(const engine::GameObject* object);

// Makes the particle template at the position, tinted (a fully transparent colour keeps the template's
// own), and emits count particles from it at once. Nothing when the template is missing.
void SpawnBurst(const std::string& templatePath, engine::Vector3 position, engine::Color tint, int count);

// The sprite of a part, when the part still exists.
engine::SpriteRenderer* SpriteOf(const engine::Ref<engine::GameObject>& part);

// The colour a sprite shows now; white when there is no sprite.
engine::Color ColorOf(const engine::SpriteRenderer* sprite);
