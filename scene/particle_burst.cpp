// One burst at start.
#include "scene/particle_burst.h"

#include "engine/particles.h"

// Does nothing when the object has no particle system of its own.
void ParticleBurst::Start() {
    if (auto* ps = gameObject()->GetComponent<engine::ParticleSystem>()) ps->Emit(ps->settings.burstCount);
}
