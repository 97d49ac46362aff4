/*
 * Recolours sprites at once or by a fade; PaintPart looks up a part's renderer and leaves the rest
 * to PaintSprite.
 */
#include "scene/paint.h"

#include "engine/render_tweens.h"
#include "engine/sprite.h"

void PaintSprite(engine::SpriteRenderer* sprite, engine::Color color, float duration) {
    if (!sprite) return;
    // Must precede both branches: a fade still running would overwrite a colour set at once.
    engine::Tweens::Kill(sprite);
    if (duration <= 0)
        sprite->SetColor(color);
    else
        engine::RenderTweens::ColorTo(sprite, color, duration);
}

void PaintPart(engine::GameObject* part, engine::Color color, float duration) {
    if (!part || part->pendingDestroy()) return;
    PaintSprite(part->GetComponent<engine::SpriteRenderer>(), color, duration);
}
