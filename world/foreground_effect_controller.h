// The foreground that follows the character and, during a rocket flight, makes bursts of wind streaks
// that rush down past it; and one streak.
#pragma once

#include <string>

#include "engine/object.h"

// What the world scene hands the foreground: what it follows, the template of one wind strip.
struct ForegroundEffectParts {
    engine::GameObject* target = nullptr;
    std::string windStripPrefab;
};

class ForegroundEffectController : public engine::Component {
  public:
    explicit ForegroundEffectController(ForegroundEffectParts parts)
        : _target(parts.target), _windStripPrefab(std::move(parts.windStripPrefab)) {}

    void Update() override;
    void StartWindStripEffect();
    void EndWindStripEffect();
    // One burst: up to four streaks, each slot filled with probability 7/11. Returns how many were made.
    int SpawnWindStrip();

    engine::Ref<engine::GameObject> _target;
    std::string _windStripPrefab;
    float windStripSpawnTimer = 0;
    float windStripSpawnMaxTime = 0.25f;
    bool isSpawningWindStrips = false;
};

class WindStripController : public engine::Component {
  public:
    void Update() override;
    float movingSpeed = 30;
};
