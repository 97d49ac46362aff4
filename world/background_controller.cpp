/*
 * Lifts the backdrop with its target, never lowering it, and hangs decorations on it. Each
 * spawning call runs three layer counters against the theme's gaps and makes at most one item,
 * trying the lower layer first, then the middle, then the upper. Items are children of the
 * backdrop and get their speed, layer and target from SpawnItem; from then on BGItemController
 * moves them. ChangeSceneColor repaints the backdrop and the items already hanging.
 */
#include "world/background_controller.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/bg_item_controller.h"

namespace {
// An empty result makes SpawnItem keep the template's own picture. The reference otherwise points
// into the theme, so it must not outlive it.
const std::string& PickPicture(const SceneInfoModel& theme) {
    static const std::string none;
    if (theme.bgItemList.empty()) return none;
    return theme.bgItemList[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(theme.bgItemList.size())))];
}

// A whole number from lo to hi; a range written upside down in a theme gives its lower bound.
std::int32_t DrawCount(std::int32_t lo, std::int32_t hi) {
    return hi < lo ? lo : engine::Random::RangeInclusive(lo, hi);
}
}  // namespace

void BackgroundController::Awake() {
    spRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    // Start draws all three counts again, so these larger ones matter only to spawning done before
    // Start runs.
    lowerCount = engine::Random::RangeInclusive(25, 29);
    middleCount = engine::Random::RangeInclusive(13, 14);
    upperCount = engine::Random::RangeInclusive(5, 7);
}

void BackgroundController::Start() {
    lowerCount = engine::Random::RangeInclusive(6, 9);
    middleCount = engine::Random::RangeInclusive(3, 6);
    upperCount = engine::Random::RangeInclusive(0, 3);
}

void BackgroundController::Update() {
    if (!_target) return;
    const float y = _target->transform()->position().y;
    engine::Vector3 p = transform()->position();
    if (p.y < y) {
        p.y = y;
        transform()->SetPosition(p);
    }
}

void BackgroundController::SpawnBackgroundItemAtLevel(const SceneInfoModel& theme,
                                                      const SceneColorInfoModel& palette,
                                                      std::int32_t level) {
    const float y = grid::LevelY(level);
    // Noted before the middle step, because a middle spawn resets middleCount and the upper step
    // could no longer tell that this level is taken.
    const bool middleWasDue = middleCount > theme.bgMiddleGap;
    bool lowerMade = false;
    // The count must pass the gap, not just reach it. With bgLowerGap 5, a count of 0 takes six
    // calls to become 6, and the seventh makes the next item.
    if (lowerCount > theme.bgLowerGap) {
        SpawnItem(lowerSpeed, lowerLayerIncremental, PickPicture(theme), palette.bgItemColor,
                  palette.bgLowerItemAlpha, y, BGItemLayer::BGItemLayerLower);
        lowerCount = 0;
        lowerMade = true;
    } else {
        ++lowerCount;
    }

    // When a lower item takes the level the middle count still goes up, so a middle item that was
    // due stays due for the next call.
    if (lowerMade || middleCount <= theme.bgMiddleGap) {
        ++middleCount;
    } else {
        SpawnItem(middleSpeed, middleLayerIncremental, PickPicture(theme), palette.bgItemColor,
                  palette.bgMiddleItemAlpha, y, BGItemLayer::BGItemLayerMiddle);
        // About one time in ten the count restarts close to the gap, so the next item follows
        // sooner: with bgMiddleGap 4 it restarts at 2 or 3 instead of 0.
        middleCount =
            engine::Random::Value() > 0.9f ? DrawCount(theme.bgMiddleGap - 2, theme.bgMiddleGap - 1) : 0;
    }

    if (lowerMade || middleWasDue || upperCount <= theme.bgUpperGap) {
        ++upperCount;
    } else {
        SpawnItem(upperSpeed, upperLayerIncremental, PickPicture(theme), palette.bgItemColor,
                  palette.bgUpperItemAlpha, y, BGItemLayer::BGItemLayerUpper);
        upperCount =
            engine::Random::Value() > 0.75f ? DrawCount(theme.bgMiddleGap - 1, theme.bgUpperGap - 1) : 0;
    }
}

void BackgroundController::SpawnBackgroundItemAtTop(const SceneInfoModel& theme,
                                                    const SceneColorInfoModel& palette) {
    // Level 6 is 6 * 4 = 24 units above the backdrop's origin in its local space, since SpawnItem
    // sets local positions.
    SpawnBackgroundItemAtLevel(theme, palette, 6);
}

void BackgroundController::ChangeSceneColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(spRenderer, palette.bgColor, duration);
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::BackgroundDetail))
        if (auto* item = o->GetComponent<BGItemController>()) item->ChangeSceneColor(palette, duration);
}

engine::GameObject* BackgroundController::SpawnItem(float movementSpeed, int layerIncremental,
                                                    const std::string& sprite, engine::Color color,
                                                    float alpha, float y, BGItemLayer layer) {
    engine::GameObject* item = engine::Engine::Get().Instantiate(bgItemPrefab, transform());
    if (!item) return nullptr;
    auto* sr = item->GetComponent<engine::SpriteRenderer>();
    if (sr && !sprite.empty()) sr->SetSprite(engine::Sprite::Load(sprite, sr->sprite().pixelsPerUnit));
    const float x = engine::Random::Range(-7.5f, 7.5f);
    item->transform()->SetLocalPosition({x, y, 0});
    item->transform()->SetLocalEulerAngles({0, 0, 0});
    const float sx = engine::Random::Range(0.3f, 1.0f);
    const float sy = engine::Random::Range(0.2f, 0.5f);
    item->transform()->SetLocalScale({sx, sy, 1});
    // BGItemController's Start takes its baselines from _target and the local position, so both
    // have to be set before it runs.
    if (auto* c = item->GetComponent<BGItemController>()) {
        c->movementSpeed = movementSpeed;
        c->itemLayer = layer;
        c->_target = _target;
    }
    if (sr) {
        // Added to the template's own order, so the layers keep their depth relative to one
        // another wherever the template is sorted.
        sr->SetSortingOrder(sr->sortingOrder() + layerIncremental);
        sr->SetColor({color.r, color.g, color.b, alpha});
    }
    return item;
}
