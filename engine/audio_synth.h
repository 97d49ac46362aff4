// Sound synthesis from recipes: the data asset content/Sounds/<name>.json describes tones and note tracks;
// Synthesize turns it into a clip; AudioClips loads and shares clips by asset path. The same recipe always
// gives the same samples (noise included).
//
// A recipe (every field optional unless said):
//   "volume": master 0..1 (1), "length": seconds (the end of the last sound), "loop": true wraps release
//   tails past the end back onto the start, so a music loop joins without a click;
//   "tones": layered sounds, each {"waveform" (required: "sine", "square", "triangle", "saw", "noise"),
//     "frequency" (required, Hz), "frequencyEnd" (Hz, a sweep over the tone), "sweep" ("linear" or
//     "exponential"), "start" (s), "duration" (required, s, how long the note is held), "volume",
//     "attack", "decay" (s), "sustain" (level 0..1), "release" (s, after the hold), "duty" (square, 0..1)};
//   "tracks": note sequences for music, each {"waveform" (required), "bpm" (required), "volume", the
//     envelope fields and "duty" as above, "notes" (required): entries "C4", "A#3:0.5", "Eb5:2" or
//     "rest:1" (name and beats, one beat by default), or objects {"note": "C4", "beats": 1}}.
// Noise changes value `frequency` times a second. At least one tone or track is needed; a clip is at most
// kMaxClipSeconds long.
#pragma once

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio_clip.h"

namespace engine {

constexpr float kMaxClipSeconds = 60;

// Synthesises the recipe; ContentError naming the recipe's file and field when it is broken.
std::shared_ptr<AudioClip> Synthesize(const DataNode& recipe, const std::string& name);

// Clips by asset path: "Sounds/Jump" is synthesised from content/Sounds/Jump.json once and then shared.
// A missing or broken recipe throws ContentError naming the file and the field.
class AudioClips {
  public:
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    static void ClearCache();
};

// The frequency of a note name ("A4" is 440 Hz; sharps "#", flats "b"); 0 when the name is not a note.
float NoteFrequency(const std::string& name);

}  // namespace engine
