/*
 * Raises the camera from the demo's start level and turns the rise into level counts for the
 * player controller, which spawns further levels in answer. Start comes first, as it has the demo
 * built and sets the height that later frames add to. Each Update settles the pace from the input
 * count, then moves, then reports at most one level.
 */
#include "world/main_menu_bg_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/time.h"
#include "world/main_menu_bg_player_controller.h"

void MainMenuBGCameraController::Start() {
    const int level = bgPlayerController ? bgPlayerController->StartBGContent() : 0;
    engine::Vector3 p = transform()->position();
    height_ = static_cast<double>(level) * LevelHeight + StartAboveLevel;
    p.y = static_cast<float>(height_);
    transform()->SetPosition(p);
    lastLevelPostionY = std::trunc(p.y);
    feedsSeen_ = engine::Engine::Get().input().feedCount();
}

void MainMenuBGCameraController::WatchInput() {
    const unsigned long long feeds = engine::Engine::Get().input().feedCount();
    if (feeds != feedsSeen_) {
        feedsSeen_ = feeds;
        idleSeconds_ = 0;
    } else {
        idleSeconds_ += engine::Time::unscaledDeltaTime();
    }
    const float target = idleSeconds_ >= restAfterSeconds ? 0.0f : 1.0f;
    const float step = engine::Time::unscaledDeltaTime() / RestEaseSeconds;
    // The clamp lands the pace exactly on 0 or 1.
    pace_ = target > pace_ ? std::min(target, pace_ + step) : std::max(target, pace_ - step);
}

void MainMenuBGCameraController::Update() {
    WatchInput();
    if (pace_ <= 0) return;  // at rest: not even a rounding moves the picture
    height_ += static_cast<double>(engine::Time::deltaTime()) * movingSpeed * pace_;
    engine::Vector3 p = transform()->position();
    p.y = static_cast<float>(height_);
    transform()->SetPosition(p);
    if (height_ - lastLevelPostionY >= LevelHeight) {
        // Truncating drops the overshoot: from level 25 the camera starts at 112, and a crossing
        // at 116.01 stores 116, so the next is due at 120.
        lastLevelPostionY = static_cast<float>(std::trunc(height_));
        if (bgPlayerController) bgPlayerController->IncreasePlayerCurrentLevelCounter();
    }
}
