// One platform: its planned record, the item standing on it, and its paint (own sprite and texture,
// the texture clipped to the platform's shape when the theme asks for it).
#pragma once

#include "engine/sprite.h"
#include "scene/game_object_parent_controller.h"
#include "tuning/level_data_model.h"

struct SceneInfoModel;
struct SceneColorInfoModel;

namespace engine {
class SpriteMask;
class SpriteRenderer;
}  // namespace engine

// What a platform template hands its controller: the mask and the texture object (its sprite is the texture
// layer).
struct PlatformParts {
    engine::SpriteMask* mask = nullptr;
    engine::GameObject* texture = nullptr;
};

class PlatformController : public GameObjectParentController {
  public:
    explicit PlatformController(PlatformParts parts) : spriteMask(parts.mask), textureObject(parts.texture) {}

    void Awake() override;

    void SetupPlatformSprites(const SceneInfoModel& sceneInfoModel,
                              const SceneColorInfoModel& colorInfoModel);
    void ChangeSceneColor(const SceneColorInfoModel& colorInfoModel, float duration);

    // The platform's own colour: platformColor, or mainColor when platformColor is the clear black.
    static engine::Color PlatformColorOf(const SceneColorInfoModel& colorInfoModel);

    // Carries nothing: no item, or one that is destroyed, being destroyed or dissolving after being taken.
    bool IsEmpty() const;

    engine::Ref<engine::GameObject> AssociatedObject;
    engine::Ref<engine::SpriteMask> spriteMask;
    engine::Ref<engine::GameObject> textureObject;
    PlatformDataModel dataModel;
    engine::SpriteRenderer* MainSp = nullptr;
};
