// SpecialStatusCellController: the icon of one timed status of the player (magnet, toxic gas, diamonds after
// gold, shield): steady, blinking in its last 2 seconds, gone at the end. It counts in game time, so a paused
// game holds it.
#pragma once

#include <string>

#include "engine/object.h"

namespace engine {
class Image;
}

class SpecialStatusCellController : public engine::Component {
  public:
    static constexpr float _flashTime = 2.0f;
    static constexpr float _flashTimeGap = 0.25f;
    static constexpr float HiddenAlpha = 0.3f;

    float _statusDuration = 0;
    float _timer = 0;
    float _flashTimer = 0;
    bool _flashHidden = false;

    void Awake() override;
    void Update() override;
    // Shows the icon at full opacity and starts the count-down anew.
    void ConfigureSpecialStatus(const std::string& icon, float duration);
    engine::Image* image() const { return image_.get(); }

  private:
    engine::Ref<engine::Image> image_;
    bool done_ = false;
};
