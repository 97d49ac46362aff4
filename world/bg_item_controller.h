// One background decoration: it scrolls down against the backdrop at its layer's speed as the character
// climbs, and goes once it has fallen far enough below.
#pragma once

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

struct SceneColorInfoModel;

namespace engine {
class SpriteRenderer;
}

class BGItemController : public engine::Component {
  public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void ChangeSceneColor(const SceneColorInfoModel& colorInfoModel, float duration);

    // The opacity of a layer in a palette.
    static float LayerAlpha(const SceneColorInfoModel& colorInfoModel, BGItemLayer layer);

    engine::Ref<engine::GameObject> _target;
    float startingTargetY = 0;
    float startingY = 0;
    float movementSpeed = 0.3f;
    BGItemLayer itemLayer = BGItemLayer::BGItemLayerLower;
    float lastTargetY = 0;
    engine::SpriteRenderer* spRenderer = nullptr;
};
