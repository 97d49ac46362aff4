/*
 * Keeps the foreground on its target and, between StartWindStripEffect and EndWindStripEffect,
 * makes a burst of streaks each time the timer fills. Streaks are children of the foreground, and
 * each moves and destroys itself.
 */
#include "world/foreground_effect_controller.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"

void ForegroundEffectController::Update() {
    if (_target) {
        const engine::Vector3 t = _target->transform()->position();
        transform()->SetPosition({t.x, t.y, transform()->position().z});
    }
    if (!isSpawningWindStrips) return;
    windStripSpawnTimer += engine::Time::deltaTime();
    if (windStripSpawnTimer >= windStripSpawnMaxTime) {
        SpawnWindStrip();
        // Time beyond the limit is dropped, so a long frame gives one burst, not several.
        windStripSpawnTimer = 0;
    }
}

void ForegroundEffectController::StartWindStripEffect() {
    // The first burst comes a full interval after the start, not at once.
    windStripSpawnTimer = 0;
    isSpawningWindStrips = true;
}

void ForegroundEffectController::EndWindStripEffect() {
    windStripSpawnTimer = 0;
    // Only new bursts stop; streaks already made fall until they remove themselves.
    isSpawningWindStrips = false;
}

int ForegroundEffectController::SpawnWindStrip() {
    // The x range of each slot, from one bound to the other.
    static constexpr float kSlotX[4][2] = {{10, 20}, {0, 10}, {0, -10}, {10, -20}};
    int made = 0;
    for (const auto& slot : kSlotX) {
        if (engine::Random::RangeInclusive(0, 10) > 6) continue;
        engine::GameObject* strip = engine::Engine::Get().Instantiate(_windStripPrefab, transform());
        if (!strip) continue;
        const float y = engine::Random::Range(-5.0f, 15.0f);
        // Two slots list their bounds in descending order, such as 0 to -10, so they are sorted
        // before the draw.
        const float x = engine::Random::Range(std::min(slot[0], slot[1]), std::max(slot[0], slot[1]));
        strip->transform()->SetLocalPosition({x, y, 0});
        const engine::Vector3 s = strip->transform()->localScale();
        strip->transform()->SetLocalScale({s.x, s.y + engine::Random::Range(0.0f, 0.6f), s.z});
        ++made;
    }
    return made;
}

void WindStripController::Update() {
    transform()->Translate({0, -engine::Time::deltaTime() * movingSpeed, 0});
    // At speed 30, an unrotated streak starting at 15 covers the 40 units to -25 in about 1.3
    // seconds.
    if (transform()->localPosition().y <= -25) engine::Destroy(gameObject());
}
