// The backdrop that follows the climbing character, and the decorations it hangs in three depth layers
// (they scroll at different speeds, so the scene seems deep).
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "vocabulary/vocabulary.h"

struct SceneInfoModel;
struct SceneColorInfoModel;

namespace engine {
class SpriteRenderer;
}

// What the world scene hands the background: what it follows, the template of one decoration.
struct BackgroundParts {
    engine::GameObject* target = nullptr;
    std::string bgItemPrefab;
};

class BackgroundController : public engine::Component {
  public:
    static constexpr float lowerSpeed = 0.3f;
    static constexpr float middleSpeed = 0.5f;
    static constexpr float upperSpeed = 0.7f;
    static constexpr int upperLayerIncremental = 2;
    static constexpr int middleLayerIncremental = 1;
    static constexpr int lowerLayerIncremental = 0;

    // The scene sets what the backdrop follows and the decoration template.
    explicit BackgroundController(BackgroundParts parts)
        : _target(parts.target), bgItemPrefab(std::move(parts.bgItemPrefab)) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    void SpawnBackgroundItemAtLevel(const SceneInfoModel& infoModel,
                                    const SceneColorInfoModel& colorInfoModel, std::int32_t level);
    void SpawnBackgroundItemAtTop(const SceneInfoModel& infoModel, const SceneColorInfoModel& colorInfoModel);
    void ChangeSceneColor(const SceneColorInfoModel& colorInfoModel, float duration);
    engine::GameObject* SpawnItem(float movementSpeed, int layerIncremental, const std::string& sprite,
                                  engine::Color color, float alpha, float y, BGItemLayer layer);

    std::int32_t lowerCount = 0, middleCount = 0, upperCount = 0;
    engine::Ref<engine::GameObject> _target;
    engine::SpriteRenderer* spRenderer = nullptr;
    std::string bgItemPrefab;
};
