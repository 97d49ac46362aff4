// One wall piece: its paint and optional layers (textures, decoration, the view piece of a wall that
// steps out to the edge), its outline contact area, and its mirroring on the right-hand side.
#pragma once

#include <vector>

#include "engine/sprite.h"
#include "scene/game_object_parent_controller.h"
#include "vocabulary/vocabulary.h"

struct SceneInfoModel;
struct SceneColorInfoModel;

namespace engine {
class SpriteMask;
class SpriteRenderer;
}  // namespace engine

// What a wall template hands its controller: the parts, and the outline of its picture as convex
// polygons in the piece's local units.
struct WallParts {
    engine::SpriteMask* spriteMask = nullptr;
    engine::GameObject* textureObject = nullptr;
    engine::GameObject* subTextureObject = nullptr;
    engine::GameObject* wallItem = nullptr;
    engine::GameObject* wallView = nullptr;
    std::vector<std::vector<engine::Vector2>> outline;
};

class WallController : public GameObjectParentController {
  public:
    explicit WallController(WallParts parts);

    void Awake() override;

    void SetupWallSprites(const SceneInfoModel& sceneInfoModel, const SceneColorInfoModel& colorInfoModel,
                          Direction direction, WallType wallType, float wallViewX);
    void ChangeSceneColor(const SceneColorInfoModel& colorInfoModel, float duration);

    // The second texture's colour: wallSubTextureColor, or wallTextureColor when that is the clear black.
    static engine::Color SubTextureColorOf(const SceneColorInfoModel& colorInfoModel);

    engine::Ref<engine::SpriteMask> spriteMask;
    engine::Ref<engine::GameObject> textureObject;
    engine::Ref<engine::GameObject> subTextureObject;
    engine::Ref<engine::GameObject> wallItem;
    engine::Ref<engine::GameObject> wallView;
    engine::SpriteRenderer* MainSp = nullptr;

  private:
    static void DropPart(engine::Ref<engine::GameObject>& part);
    std::vector<std::vector<engine::Vector2>> outline_;
};
