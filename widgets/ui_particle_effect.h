// UIParticleEffect: a particle system on a canvas (the ability's full-energy sparkle, the high-score
// burst). Its particles are simulated by an engine particle system kept switched off, so the world never
// draws them, and shown as images under the effect's own object, in layout units around its pivot.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/particles.h"

namespace engine {
class Image;
}

class UIParticleEffect : public engine::Component {
  public:
    // Settings in layout units: sizes and speeds in layout pixels, gravity in layout pixels per second
    // squared (gravityModifier times 9.81 reads as that many layout pixels).
    engine::ParticleSettings& settings();

    void Awake() override;
    void Update() override;

    void Play();
    void Stop(bool clear = false);
    void Emit(int n);
    bool isPlaying() const;
    int particleCount() const;

    // The images shown now (for tests and drawing checks).
    int visibleImages() const { return visible_; }

  private:
    void Sync();
    engine::Ref<engine::ParticleSystem> system_;
    std::vector<engine::Ref<engine::Image>> pool_;
    int visible_ = 0;
};
