// Painting a sprite from the palette: at once for a duration of 0, otherwise a fade that replaces any
// fade still running on it (so the latest palette always wins).
#pragma once

#include "engine/math.h"

namespace engine {
class SpriteRenderer;
class GameObject;
}  // namespace engine

void PaintSprite(engine::SpriteRenderer* sprite, engine::Color color, float duration);
// The sprite of a part object, when the part still exists.
void PaintPart(engine::GameObject* part, engine::Color color, float duration);
