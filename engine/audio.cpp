#include "engine/audio.h"

namespace engine {
AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;
void AudioSystem::Update() {}
}  // namespace engine
