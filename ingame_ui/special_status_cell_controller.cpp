/*
 * Counts a status down frame by frame, blinks its icon near the end and then destroys its own
 * object; configuring it again restarts the count.
 */
#include "ingame_ui/special_status_cell_controller.h"

#include "engine/time.h"
#include "engine/ui.h"

void SpecialStatusCellController::Awake() {
    image_ = gameObject()->GetComponent<engine::Image>();
}

void SpecialStatusCellController::ConfigureSpecialStatus(const std::string& icon, float duration) {
    // Fetches the image here too, in case this runs before Awake.
    if (!image_) image_ = gameObject()->GetComponent<engine::Image>();
    if (image_) {
        if (!icon.empty()) image_->SetPicture(icon);
        image_->color.a = 1;
    }
    _statusDuration = duration;
    _flashHidden = false;
    _timer = 0;
    _flashTimer = 0;
    done_ = false;
}

void SpecialStatusCellController::Update() {
    if (done_) return;
    const float dt = engine::Time::deltaTime();
    _timer += dt;
    if (_timer >= _statusDuration) {
        done_ = true;
        engine::Destroy(gameObject());
        return;
    }
    // A 10 second status blinks from second 8, switching every quarter second or so; one of 2
    // seconds or less blinks from the start.
    if (_timer >= _statusDuration - _flashTime) {
        _flashTimer += dt;
        if (_flashTimer >= _flashTimeGap) {
            _flashTimer = 0;
            _flashHidden = !_flashHidden;
            if (image_) image_->color.a = _flashHidden ? HiddenAlpha : 1.0f;
        }
    }
}
