// Sound synthesis from recipes: the data asset content/Sounds/<name>.json describes tones, note tracks or
// a song; Synthesize turns it into a clip at once, ClipSynthesis a slice at a time; AudioClips loads and
// shares clips by asset path. The same recipe always gives the same samples (noise included), however it
// is sliced.
//
// A recipe (every field optional unless said):
//   "volume": master 0..1 (1); "length": seconds (the end of the last sound, or of the beats of a loop);
//   "kind": a text naming the family the clip is levelled with (the synthesiser only checks it is a text);
//   "loop": true brings what sounds past the end back onto the start, so a music loop joins without a
//   click;
//   "tones": layered sounds, each {"waveform" (required: "sine", "square", "triangle", "saw", "noise"),
//     "frequency" (required, Hz), "frequencyEnd" (Hz, a sweep over the tone), "sweep" ("linear" or
//     "exponential"), "start" (s), "duration" (required, s, how long the note is held), "volume",
//     "attack", "decay" (s), "sustain" (level 0..1), "release" (s, after the hold), "curve" (1..4, the
//     envelope raised to that power, for decays that die away naturally), "duty" (square, 0..1),
//     "lowpass", "highpass" (one-pole cut-offs, Hz), "vibrato" (semitones), "vibratoRate" (Hz),
//     "drone" (true, loops only: the tone lasts the whole loop at its volume, with no envelope, start or
//     duration, and joins its own start: its pitch and vibrato are rounded to whole cycles of the loop,
//     its noise repeats with the loop and its filters begin as they end; a loop of drones needs "length")};
//   "tracks": note sequences, each {"waveform" (required), "bpm" (required), "gate" (held part of each
//     note, 0.9), the voice fields of a tone, "notes" (required)};
//   "song": {"bpm" (required), "step" (beats of a grid step, 0.25),
//     "instruments" (required): {name: {"volume", "gate", "tones" (required): layers like the tones
//       above, pitched by "ratio" to the note (1; "ratioEnd" sweeps) or fixed by "frequency" (drums);
//       "duration" fixes a layer's length, else it lasts as long as the note is held; "start" delays it}},
//     "patterns" (required): {name: {"beats" (the longest part's by default), instrument: notes or a
//       grid}} — a part shorter than its pattern repeats to fill it, a whole number of times,
//     "order" (required): pattern names, played one after another}.
// Notes: "C4" (one beat), "A#3:0.5", "Eb5:2@0.6" (beats, velocity), chords "C4+E4+G4:2", "x" (a hit at
// the instrument's own pitch), "rest:1" or "-:1", or {"note": "C4", "beats": 1, "velocity": 1}. A grid is
// a text of steps: "x" a hit, "X" an accented hit, "." a rest; spaces and "|" only show the bars.
// Noise changes value `frequency` times a second. At least one sound is needed; a clip is at most
// kMaxClipSeconds long.
#pragma once

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio_clip.h"

namespace engine {

constexpr float kMaxClipSeconds = 60;

// Synthesises the recipe at once; ContentError naming the recipe's file and field when it is broken.
std::shared_ptr<AudioClip> Synthesize(const DataNode& recipe, const std::string& name);

// A recipe synthesised a slice at a time, for music too long to make within a frame. Reading the recipe
// happens at construction (ContentError when broken); the clip's samples appear all at once when done,
// and until then the clip is empty.
class ClipSynthesis {
  public:
    ClipSynthesis(const DataNode& recipe, const std::string& name);
    // Into a clip handed out before its recipe was read (AudioClips' deferred reading).
    ClipSynthesis(const DataNode& recipe, std::shared_ptr<AudioClip> into);
    ~ClipSynthesis();
    ClipSynthesis(const ClipSynthesis&) = delete;
    ClipSynthesis& operator=(const ClipSynthesis&) = delete;

    // Does up to `samples` samples' worth of work; true once the clip is done.
    bool Step(std::size_t samples);
    // Works in steps of a few microseconds until the seconds have passed; true once the clip is done.
    bool RunFor(double seconds);
    bool done() const;
    // Work done and to do, in samples (every tone's samples, then the clip's own).
    std::size_t workDone() const;
    std::size_t workTotal() const;
    const std::shared_ptr<AudioClip>& clip() const;

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// Clips by asset path: "Sounds/Jump" is read from content/Sounds/Jump.json once and then shared. A missing
// or broken recipe throws ContentError naming the file and the field when it is loaded (at start-up).
// A clip's samples are made when first needed: a device that plays samples starting it (AudioSource makes
// it there and then), Finish, or Hurry and Pump a slice at a time. A clip never played is never made, and
// none is made for a device that hears nothing. Its length is known from the start.
class AudioClips {
  public:
    // The clip, read; made when first needed (at once instead while deferred loading is off).
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    // The clip, read and put in line: its samples are made by Pump over the frames that follow.
    static std::shared_ptr<const AudioClip> LoadInSlices(const std::string& path);
    // Whether the clip's samples are made.
    static bool Ready(const AudioClip& clip);
    // Puts the clip's synthesis first in line (a clip not in line yet joins it there).
    static void Hurry(const AudioClip& clip);
    // Works on the clips in line for about `seconds`; true while some are still in line.
    static bool Pump(double seconds);
    // A backend with idle time of its own between frames (a browser page) makes the clips in line there,
    // with PumpIdle, and the frame's Pump leaves them to it (a slice of music is not the frame's work).
    static void SetPumpedWhenIdle(bool on);
    static bool PumpIdle(double seconds);
    // Clips in line.
    static std::size_t Pending();
    // Makes every clip not made yet, in line or not.
    static void FinishAll();
    // Deferred loading (on by default): Load leaves the synthesis until the clip is needed, so that a
    // start-up does not wait for every sound (the first frame, the browser's page) nor keeps the samples of
    // sounds nobody plays. Off, Load makes the clip at once (and finishes one in line).
    static void SetDeferredLoading(bool on);
    static bool DeferredLoading();
    // Deferred reading (off by default; the browser's, whose first frame waits for nothing it does not
    // draw): while loading is deferred too, Load does not even read the recipe, and the clip's length is
    // unknown (0) until it is read: when the clip is first needed (as above: it is then read and made), or
    // by ReadNext. Every recipe is still read once: a broken one throws ContentError there, naming the file
    // and the field, as Load does when it reads.
    static void SetDeferredReading(bool on);
    // Reads the first recipe not read yet (its clip is then made when first needed); false when none was
    // left.
    static bool ReadNext();
    // Makes a clip that is not made yet at once.
    static void Finish(const AudioClip& clip);
    static void ClearCache();
};

// The frequency of a note name ("A4" is 440 Hz; sharps "#", flats "b"); 0 when the name is not a note.
float NoteFrequency(const std::string& name);

// A clip's levels against full scale (an int16 of 32768): peak and RMS over its whole length, in dB
// (-inf for silence).
struct ClipLevels {
    float seconds = 0;
    float peakDb = 0;
    float rmsDb = 0;
};
ClipLevels MeasureLevels(const AudioClip& clip);

}  // namespace engine
