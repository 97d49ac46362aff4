// A moving barrier: two spiked halves that wait in the walls, shake as a warning, slam together at the
// barrier's own position, stay shut and slide open again, for ever; a contact throws them open.
#pragma once

#include <string>

#include "engine/tween.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class SpriteRenderer;
}

// What the barrier template hands its controller.
struct BarrierParts {
    engine::GameObject* leftBarrier = nullptr;
    engine::GameObject* rightBarrier = nullptr;
    engine::GameObject* leftSpike = nullptr;
    engine::GameObject* rightSpike = nullptr;
    engine::GameObject* leftTexture = nullptr;
    engine::GameObject* rightTexture = nullptr;
    std::string burstPrefab;
};

// The root also answers a bomb (it carries the tag the bomb looks for), so that a bomb that meets the
// root before the halves bursts the barrier instead of dropping it silently.
class BarrierController : public engine::Component,
                          public IChangeColorInterface,
                          public IPlayerCollisionInterface {
  public:
    static constexpr int BurstParticles = 10;
    static constexpr float ClosedGap = 0.1f;      // each half stops this far short of the meeting point
    static constexpr float BarReachIntoWall = 2;  // how far a shut half's bar goes on into its wall

    explicit BarrierController(BarrierParts parts);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Move();
    void ResetFromCollision();
    void DestroyWithAnimation();
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    // Nothing: the player meets the halves, never the root.
    void HandlePlayerCollision() override {}
    void HandleBombCollision() override { DestroyWithAnimation(); }

    // The first delay before the cycle starts, for a place in a row of barriers (-1: standing alone).
    float FirstDelayFor(int collectionOrder) const;

    engine::Ref<engine::GameObject> _leftBarrier, _rightBarrier;
    engine::Ref<engine::GameObject> _leftSpike, _rightSpike, _leftTexture, _rightTexture;
    engine::Vector3 _leftPosition{}, _rightPosition{};
    float closingDuration = 0.2f;
    float openingDuration = 0.4f;
    float shakingDuration = 1;
    float closedDuration = 1.6f;
    float openedDuration = 2;
    float leftRightXBias = 0.5f;
    engine::Sequence SequenceLeft, SequenceRight;
    std::string _burstPrefab;
    bool IsResetting = false;
    int _collectionOrder = -1;

    float leftOpenX() const { return _leftPosition.x - leftRightXBias; }
    float rightOpenX() const { return _rightPosition.x + leftRightXBias; }

  private:
    engine::Sequence Cycle(engine::Transform* half, float closedX, float openX, bool announces);
    void Slammed();
    void StopMoving();

    engine::SpriteRenderer *_leftBody = nullptr, *_rightBody = nullptr;
    engine::SpriteRenderer *_leftSpikeSprite = nullptr, *_rightSpikeSprite = nullptr;
    engine::SpriteRenderer *_leftTextureSprite = nullptr, *_rightTextureSprite = nullptr;
    engine::Tween _openLeft, _openRight;
    float _leftRestY = 0, _rightRestY = 0;  // local heights of the halves, which a shake must not keep
};
