/*
 * Decides at set-up which optional parts a wall piece keeps, paints those and destroys the others;
 * later palette changes repaint what is left. Awake must run first, because it fetches MainSp,
 * which takes the main colour and lends its sprite to the mask. SetupWallSprites is for one call
 * per piece: a second would add the colliders again and turn a right-hand piece back.
 */
#include "world/wall_controller.h"

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

WallController::WallController(WallParts parts)
    : spriteMask(parts.spriteMask),
      textureObject(parts.textureObject),
      subTextureObject(parts.subTextureObject),
      wallItem(parts.wallItem),
      wallView(parts.wallView),
      outline_(std::move(parts.outline)) {}

void WallController::Awake() {
    GameObjectParentController::Awake();
    if (wallView)
        if (auto* sr = wallView->GetComponent<engine::SpriteRenderer>()) sr->SetSortingLayerName("Platform");
    MainSp = gameObject()->GetComponent<engine::SpriteRenderer>();
}

// A fully clear colour stands for "none given", and the sub-texture then shares the texture's
// colour.
engine::Color WallController::SubTextureColorOf(const SceneColorInfoModel& palette) {
    return palette.wallSubTextureColor == engine::Color::Clear() ? palette.wallTextureColor
                                                                 : palette.wallSubTextureColor;
}

// Takes the member by reference so that it ends up empty, and dropping an already empty part does
// nothing.
void WallController::DropPart(engine::Ref<engine::GameObject>& part) {
    if (part) engine::Destroy(part.get());
    part.reset();
}

void WallController::SetupWallSprites(const SceneInfoModel& theme, const SceneColorInfoModel& palette,
                                      Direction direction, WallType wallType, float wallViewX) {
    PaintSprite(MainSp, palette.mainColor, 0);

    // One draw settles texture, sub-texture and mask together. With a chance of 0.3, a draw of
    // 0.25 keeps them and 0.5 removes them.
    if (engine::Random::Value() <= theme.wallTextureChance) {
        PaintPart(textureObject.get(), palette.wallTextureColor, 0);
        PaintPart(subTextureObject.get(), SubTextureColorOf(palette), 0);
        if (spriteMask && MainSp) spriteMask->SetSprite(MainSp->sprite());
    } else {
        // The mask is held as a component, so its whole object is destroyed.
        if (spriteMask) engine::Destroy(spriteMask->gameObject());
        spriteMask.reset();
        DropPart(textureObject);
        DropPart(subTextureObject);
    }

    if (engine::Random::Value() <= theme.wallItemChance)
        PaintPart(wallItem.get(), palette.wallItemColor, 0);
    else
        DropPart(wallItem);

    for (auto& polygon : outline_) gameObject()->AddComponent<engine::PolygonCollider2D>(polygon);

    if (wallType == WallType::EdgeContent && !theme.wallViewSpriteList.empty() && wallView) {
        const auto& pictures = theme.wallViewSpriteList;
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pictures.size())));
        if (auto* sr = wallView->GetComponent<engine::SpriteRenderer>()) {
            // The picture takes over the pixels per unit of the sprite it replaces, so the
            // template's scale still fits.
            engine::Sprite picture = engine::Sprite::Load(pictures[pick], sr->sprite().pixelsPerUnit);
            picture.pivot = sr->sprite().pivot;  // the template places the view by its pivot
            sr->SetSprite(picture);
        }
        PaintPart(wallView.get(), palette.wallViewColor, 0);
    } else {
        DropPart(wallView);
    }

    // Templates are drawn for the left side. Negating x keeps the size, so a scale of 2 becomes
    // -2.
    if (direction == Direction::Right) {
        const engine::Vector3 s = transform()->localScale();
        transform()->SetLocalScale({-s.x, s.y, s.z});
        if (_shadow) {
            // Under the mirrored piece the shadow's local x turns round, so it falls the same way.
            const engine::Vector3 p = _shadow->transform()->localPosition();
            _shadow->transform()->SetLocalPosition({-ShadowOffset.x, ShadowOffset.y, p.z});
        }
    }

    // This has to follow the mirroring, which moves child objects to the other side. The x is a
    // world position; y and z stay as they are.
    if (wallView) {
        const engine::Vector3 p = wallView->transform()->position();
        wallView->transform()->SetPosition({wallViewX, p.y, p.z});
    }
}

// Parts dropped at set-up reach PaintPart as null pointers.
void WallController::ChangeSceneColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(MainSp, palette.mainColor, duration);
    PaintPart(textureObject.get(), palette.wallTextureColor, duration);
    PaintPart(subTextureObject.get(), SubTextureColorOf(palette), duration);
    PaintPart(wallItem.get(), palette.wallItemColor, duration);
    PaintPart(wallView.get(), palette.wallViewColor, duration);
}
