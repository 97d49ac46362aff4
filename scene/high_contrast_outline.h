// HighContrastOutline: the stronger edge round a hazard or the player while the settings' "high contrast"
// switch is on: a dark outline 6 layout pixels wide (twice the thinnest outline of the art) round the shapes
// that make the silhouette. Read each frame, so the switch holds at once for what stands already.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"

class HighContrastOutline : public engine::Component {
  public:
    // 6 layout pixels: a level (4 world units) is 256 of them on the 720 x 1280 layout.
    static constexpr float kWidth = 6.0f * 4.0f / 256.0f;
    // The house's ink, all but opaque.
    static constexpr engine::Color kColor{11 / 255.0f, 12 / 255.0f, 24 / 255.0f, 0.95f};

    // The renderers whose shape gets the edge (body and hat of the player, a hazard's body and spikes).
    std::vector<engine::Ref<engine::SpriteRenderer>> shapes;

    void Update() override;
    bool shown() const { return shown_; }

  private:
    bool shown_ = false;
};
