/*
 * Scrolls one decoration down in its parent's space as the target climbs, and repaints it when the
 * palette changes. Start records the baselines Update measures the climb from; lastTargetY holds
 * the highest point reached, so a falling target does not move the item back up.
 */
#include "world/bg_item_controller.h"

#include "engine/sprite.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

void BGItemController::Awake() {
    spRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void BGItemController::Start() {
    startingTargetY = _target ? _target->transform()->position().y : 0;
    startingY = transform()->localPosition().y;
    lastTargetY = startingTargetY;
}

void BGItemController::Update() {
    if (!_target) return;
    const float y = _target->transform()->position().y;
    if (y <= lastTargetY) return;
    lastTargetY = y;
    const float d = y - startingTargetY;
    if (d <= 0) return;
    engine::Vector3 p = transform()->localPosition();
    if (p.y <= -25) {
        engine::Destroy(gameObject());
        return;
    }
    // Worked out from the baselines, not added up frame by frame. An item starting at 24 with
    // speed 0.5 reaches -25 after a climb of 98, and the next climbing frame destroys it.
    p.y = startingY - d * movementSpeed;
    transform()->SetLocalPosition(p);
}

float BGItemController::LayerAlpha(const SceneColorInfoModel& palette, BGItemLayer layer) {
    switch (layer) {
        case BGItemLayer::BGItemLayerUpper:
            return palette.bgUpperItemAlpha;
        case BGItemLayer::BGItemLayerMiddle:
            return palette.bgMiddleItemAlpha;
        case BGItemLayer::BGItemLayerLower:
            break;
    }
    return palette.bgLowerItemAlpha;
}

void BGItemController::ChangeSceneColor(const SceneColorInfoModel& palette, float duration) {
    if (!spRenderer || spRenderer->color() == palette.bgItemColor) return;
    engine::Color to = palette.bgItemColor;
    to.a = LayerAlpha(palette, itemLayer);
    PaintSprite(spRenderer, to, duration);
}
