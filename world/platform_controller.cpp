/*
 * Paints a platform and tells whether its place is free. Awake finds the sprite that both painting
 * methods use, so it comes before them. SetupPlatformSprites paints at once and settles the mask
 * for the theme, while ChangeSceneColor only recolors over a duration and leaves the mask alone.
 */
#include "world/platform_controller.h"

#include "engine/sprite.h"
#include "hazards/collectable_controller.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

void PlatformController::Awake() {
    GameObjectParentController::Awake();
    MainSp = gameObject()->GetComponent<engine::SpriteRenderer>();
}

engine::Color PlatformController::PlatformColorOf(const SceneColorInfoModel& palette) {
    return palette.platformColor == engine::Color::Clear() ? palette.mainColor : palette.platformColor;
}

void PlatformController::SetupPlatformSprites(const SceneInfoModel& theme,
                                              const SceneColorInfoModel& palette) {
    PaintSprite(MainSp, PlatformColorOf(palette), 0);
    PaintPart(textureObject.get(), palette.platformTextureColor, 0);
    if (!spriteMask) return;
    if (theme.isUsingTextureMask) {
        if (MainSp) spriteMask->SetSprite(MainSp->sprite());
    } else {
        engine::Destroy(spriteMask->gameObject());  // the texture is drawn unclipped from now on
        // With the reference cleared, a later set-up returns before it reaches the mask.
        spriteMask.reset();
    }
}

void PlatformController::ChangeSceneColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(MainSp, PlatformColorOf(palette), duration);
    PaintPart(textureObject.get(), palette.platformTextureColor, duration);
}

bool PlatformController::IsEmpty() const {
    engine::GameObject* item = AssociatedObject.get();
    if (!item || item->pendingDestroy()) return true;
    const auto* collectable = item->GetComponent<CollectableController>();
    // An item without a CollectableController fills the platform until it is destroyed; a
    // collectable stops counting once it is no longer present.
    return collectable && !collectable->IsPresent();
}
