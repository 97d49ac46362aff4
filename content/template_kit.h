// Small helpers the template families share: pictures at the layout's scale, sprite children.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace kit {

// Pictures are drawn in layout pixels; the game camera shows 20 world units over the 1280 layout rows.
inline constexpr float kPixelsPerUnit = 64;

inline engine::Sprite Picture(const std::string& path, engine::Vector2 pivot = {0.5f, 0.5f}) {
    engine::Sprite s = engine::Sprite::Load(path, kPixelsPerUnit);
    s.pivot = pivot;
    return s;
}

inline engine::SpriteRenderer* AddSprite(engine::GameObject* o, const engine::Sprite& picture,
                                         const char* sortingLayer, int order) {
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(picture);
    sr->SetSortingLayerName(sortingLayer);
    sr->SetSortingOrder(order);
    return sr;
}

inline engine::GameObject* SpriteChild(engine::GameObject* parent, const std::string& name,
                                       const engine::Sprite& picture, const char* sortingLayer, int order,
                                       engine::Vector3 at = {}) {
    engine::GameObject* o = engine::GameObject::Create(name, parent->transform());
    o->transform()->SetLocalPosition(at);
    AddSprite(o, picture, sortingLayer, order);
    return o;
}

// Registers a template after checking that the table of paths lists it.
void Register(engine::Engine& engine, const std::string& path, engine::Engine::TemplateBuilder build);

}  // namespace kit
