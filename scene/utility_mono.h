// UtilityMono: the shared routines that need the scene: a tinted particle burst made from a template, and
// the open and dismiss animations of interface panels.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class ParticleSystem;
}

class UtilityMono {
  public:
    // Makes the template registered under templatePath at position, upright, and returns its particle
    // system (nullptr, with a log line, when there is no such template or it has none). Unless color is
    // fully transparent it becomes the system's start colour. A burst template emits at its start (see
    // ParticleBurst) and goes when spent.
    static engine::ParticleSystem* SpawnParticleEffect(const std::string& templatePath,
                                                       engine::Vector3 position, engine::Color color);

    // Scale from 0.5 up past full size (1.1 in 0.2 s) and back to 1 (0.1 s), on real time so it plays in a
    // paused game; complete runs at the end.
    static void AnimateUIOpen(engine::GameObject* panel, std::function<void()> complete);
    // Closing is not animated: complete runs at once.
    static void AnimateUIDismiss(engine::GameObject* panel, std::function<void()> complete);

    static constexpr float OpenStartScale = 0.5f;
    static constexpr float OpenOvershootScale = 1.1f;
    static constexpr float OpenGrowSeconds = 0.2f;
    static constexpr float OpenSettleSeconds = 0.1f;
};
