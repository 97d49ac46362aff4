// The living hazards: a bat that circles for ever along a closed curve through its way-points, and a
// spider that patrols a small rectangle beside its platform. Both flap two frames; both burst when touched
// or bombed.
#pragma once

#include <string>
#include <vector>

#include "engine/tween.h"
#include "hazards/platform_item_controller.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class SpriteRenderer;
}

// The pictures of one kind: its body and the two frames of its wings (or legs); the shadows show the frames.
struct EnermyLook {
    std::string body;
    std::string eyes;
    std::string framesUp;
    std::string framesDown;
};

// What the enemy template hands its controller.
struct EnermyParts {
    engine::GameObject* body = nullptr;
    engine::GameObject* eyes = nullptr;  // keeps its own colour
    engine::GameObject* wingsUp = nullptr;
    engine::GameObject* wingsDown = nullptr;
    engine::GameObject* wingsUpShadow = nullptr;
    engine::GameObject* wingsDownShadow = nullptr;
    std::vector<engine::GameObject*> batPoints;
    std::string burstPrefab;
    EnermyLook batLook;
    EnermyLook spiderLook;
};

class EnermyController : public PlatformItemController,
                         public IChangeColorInterface,
                         public IPlayerCollisionInterface {
  public:
    static constexpr const char* VisibleSortingLayer = "Enermy";
    static constexpr const char* HiddenSortingLayer = "Default";
    static constexpr int FrameSortingOrder = 5;
    static constexpr int BurstParticles = 10;
    static constexpr float SpiderAreaRadius = 0.5f;
    static constexpr float BatLoopSeconds = 10;
    static constexpr int BatPathResolution = 10;

    explicit EnermyController(EnermyParts parts);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Stores the kind and shows its pictures; the spawner calls it before the enemy first runs.
    void setupEnermy(EnermyType type);
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void HandlePlayerCollision() override;
    void HandleBombCollision() override;

    EnermyType Type = EnermyType::None;
    engine::Sequence PlatformSequence;
    engine::Tween Path;
    std::vector<engine::Ref<engine::GameObject>> _batPoints;
    float SpiderMovingDuration = 2;
    float SpiderMovingDistance = 4;
    float BatPathScaleChangeTime = 2;
    float BatPathTimer = 0;
    float _wingsChangeTimer = 0;
    float _wingsChangeTime = 0.3f;
    bool isWingsUp = true;

    engine::Ref<engine::GameObject> _body, _eyes, _wingsUp, _wingsDown, _wingsUpShadow, _wingsDownShadow;
    std::string _burstPrefab;
    EnermyLook _batLook, _spiderLook;

    // The world points of the bat's flight in flying order, starting with its first way-point (empty for
    // a spider, or a bat without way-points).
    const std::vector<engine::Vector3>& flightPath() const { return _flightPath; }

  private:
    void SetUpBatPath();
    void SetUpSpiderPath();
    void ChangeBatSpeed();
    void Flap();
    void ShowLook(const EnermyLook& look);
    void Burst();

    engine::SpriteRenderer* _bodySprite = nullptr;
    engine::SpriteRenderer* _eyesSprite = nullptr;
    engine::SpriteRenderer* _wingsUpSprite = nullptr;
    engine::SpriteRenderer* _wingsDownSprite = nullptr;
    engine::SpriteRenderer* _wingsUpShadowSprite = nullptr;
    engine::SpriteRenderer* _wingsDownShadowSprite = nullptr;
    std::vector<engine::Vector3> _flightPath;
};
