/*
 * Gives an object a translucent black copy of its own picture as a child, shifted by ShadowOffset
 * and sorted one step behind it.
 */
#include "scene/game_object_parent_controller.h"

#include "engine/sprite.h"

void GameObjectParentController::Awake() {
    auto* own = gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::GameObject* shadow = engine::GameObject::Create("Shadow", transform());
    shadow->transform()->SetLocalPosition(ShadowOffset);
    auto* sr = shadow->AddComponent<engine::SpriteRenderer>();
    if (own) {
        sr->SetSprite(own->sprite());
        // Copied only when the owner was resized away from its sprite's natural size.
        if (own->size() != own->sprite().worldSize()) sr->SetSize(own->size());
        sr->SetSortingLayerID(own->sortingLayerID());
        sr->SetSortingOrder(own->sortingOrder() - 1);
    }
    sr->SetColor({0, 0, 0, 0.25f});
    _shadow = shadow;
}
