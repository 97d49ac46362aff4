// The player's pose: its body shows the character's jump picture while a hop (or a fall) is under way,
// and the standing picture the rest of the time.
#pragma once

#include <string>

#include "engine/object.h"

class PlayerController;

class PlayerPoseController : public engine::Component {
  public:
    explicit PlayerPoseController(PlayerController* player) : player_(player) {}

    void Update() override;

    // The picture the body shows in the air for a standing picture, or "" when the character has none.
    static std::string JumpPictureFor(const std::string& standing);

  private:
    PlayerController* player_;
    std::string standing_;  // what the body shows on the ground, as the player last set it
    std::string jump_;      // its jump picture, or ""
};
