// SimulatedAdvertPanel: what the local advert stand-in shows for a rewarded advert: a full-screen panel that
// says it is simulated, counts down the seconds to the reward and has a close button. It runs on real time,
// so a paused game does not stop it; closing it early gives no reward.
#pragma once

#include <memory>

#include "engine/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine
class SimulatedRewardedAd;

class SimulatedAdvertPanel : public engine::Component {
  public:
    // Above the game's screens, below the scene transition.
    static constexpr int SortingOrder = 900;

    // Builds the panel in the current scene for the advert, rewarding after `seconds`.
    static SimulatedAdvertPanel* Open(std::shared_ptr<SimulatedRewardedAd> advert, double seconds);

    void Update() override;
    void OnDestroy() override;

    // The close button.
    void Close();

    double remainingSeconds() const { return remaining_; }
    engine::Button* closeButton() const { return closeButton_.get(); }

  private:
    void ShowRemaining();

    std::shared_ptr<SimulatedRewardedAd> advert_;
    double remaining_ = 0;
    bool rewarded_ = false, closed_ = false;
    int shownSeconds_ = -1;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Button> closeButton_;
};
