// The sound content: the positional sound carrier template, and the clips an audio manager is given.
#pragma once

class AudioManager;

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Positional carriers are fully 3D: full volume up to this distance from the camera, silent from the
// other. The camera stands 10 in front of the world, so what is on screen is heard fully.
constexpr float kAudio3DMinDistance = 14;
constexpr float kAudio3DMaxDistance = 34;

void RegisterAudioTemplates(engine::Engine& engine);

// Adds the audio manager to host with every clip and the carrier template set. Throws ContentError when a
// sound recipe is missing or broken.
AudioManager* AddAudioManager(engine::GameObject* host);
