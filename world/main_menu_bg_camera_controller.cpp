/*
 * Raises the menu camera at a steady speed and tells the background player controller about each
 * level of height gained, starting from the level StartBGContent returns, or 0 without a
 * controller.
 */
#include "world/main_menu_bg_camera_controller.h"

#include <cmath>

#include "engine/time.h"
#include "world/main_menu_bg_player_controller.h"

void MainMenuBGCameraController::Start() {
    const int level = bgPlayerController ? bgPlayerController->StartBGContent() : 0;
    engine::Vector3 p = transform()->position();
    height_ = static_cast<double>(level) * LevelHeight + StartAboveLevel;
    p.y = static_cast<float>(height_);
    transform()->SetPosition(p);
    lastLevelPostionY = std::trunc(p.y);
}

void MainMenuBGCameraController::Update() {
    height_ += static_cast<double>(engine::Time::deltaTime()) * movingSpeed;
    engine::Vector3 p = transform()->position();
    p.y = static_cast<float>(height_);
    transform()->SetPosition(p);
    if (height_ - lastLevelPostionY >= LevelHeight) {
        // Truncating drops the frame's overshoot, so it does not add up: from 12, a step to 16.004
        // counts one level and the next is due at 20.
        lastLevelPostionY = static_cast<float>(std::trunc(height_));
        if (bgPlayerController) bgPlayerController->IncreasePlayerCurrentLevelCounter();
    }
}
