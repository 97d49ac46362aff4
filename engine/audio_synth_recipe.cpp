// Recipes into tones: plain tones, note tracks, and songs (instruments, patterns of notes and rests, and
// the order the patterns play in), each broken field named in one line.
#include "engine/audio_synth_recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/audio_clip.h"
#include "engine/audio_synth.h"

namespace engine::synth {

namespace {
// Turns a recipe's data into one flat list of tones with times in seconds, plus the clip's length,
// loop flag and volume. ParseRecipe is the way in: plain tones are read directly, while tracks and
// songs first become notes, whose beats are turned into seconds as tones are appended to the same
// list. In a song the instruments are read before the patterns, which point at them, and the order
// then plays the patterns one after another. Drones are settled last, because they need the final
// length of the loop.
constexpr float kNyquist = kAudioSampleRate / 2.0f;
// Bounds the whole tone list, which plain tones, tracks and the song share.
constexpr std::size_t kMaxSounds = 20000;
// What a hit on a grid, or an "x" in a note list, plays: instruments of fixed pitch ignore it.
constexpr float kHitFrequency = 261.6256f;  // C4

// A number for error texts without its padding: to_string gives six decimals, so 0.5 comes as
// "0.500000" and leaves as "0.5", and 60 passes through "60." to become "60".
std::string Num(double x) {
    std::string s = std::to_string(x);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The fallback is returned without a range check, so a field can have a default outside its range:
// "lowpass" takes 1 and up, yet is 0 when absent. A required field goes straight to the read, even
// when it is absent.
float CheckedFloat(const DataNode& n, std::string_view field, float lo, float hi, float fallback,
                   bool required) {
    if (!required && !n.Has(field)) return fallback;
    const float v = n.Float(field);
    // NaN compares false with both bounds, so it needs the isfinite test to be refused.
    if (!std::isfinite(v) || v < lo || v > hi) n.Fail(field, "must be from " + Num(lo) + " to " + Num(hi));
    return v;
}

// The match is exact and case matters. The function ends in Fail with no return after it, so it
// relies on Fail not coming back.
Wave ParseWave(const DataNode& n) {
    const std::string w = n.String("waveform");
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    n.Fail("waveform", "must be one of sine, square, triangle, saw, noise (is \"" + w + "\")");
}

// Shared by plain tones, instrument layers and tracks, so a voice field has the same range in all
// three. Where v's own member is passed as the fallback, the default is the one Voice starts with.
Voice ParseVoice(const DataNode& n) {
    Voice v;
    v.wave = ParseWave(n);
    v.duty = CheckedFloat(n, "duty", 0.01f, 0.99f, 0.5f, false);
    v.volume = CheckedFloat(n, "volume", 0, 4, 1, false);
    v.attack = CheckedFloat(n, "attack", 0, kMaxClipSeconds, v.attack, false);
    v.decay = CheckedFloat(n, "decay", 0, kMaxClipSeconds, v.decay, false);
    v.sustain = CheckedFloat(n, "sustain", 0, 1, v.sustain, false);
    v.release = CheckedFloat(n, "release", 0, kMaxClipSeconds, v.release, false);
    if (n.Has("curve")) {
        const float c = CheckedFloat(n, "curve", 1, 4, 1, true);
        // The curve is stored as an int: without this test 2.5 would quietly become 2.
        if (c != std::floor(c)) n.Fail("curve", "must be a whole number from 1 to 4");
        v.curve = static_cast<int>(c);
    }
    v.lowpass = CheckedFloat(n, "lowpass", 1, kNyquist, 0, false);
    v.highpass = CheckedFloat(n, "highpass", 1, kNyquist, 0, false);
    v.vibrato = CheckedFloat(n, "vibrato", 0, 12, 0, false);
    v.vibratoRate = CheckedFloat(n, "vibratoRate", 0.1f, 50, v.vibratoRate, false);
    return v;
}

// The word is checked even when the tone has no end frequency to sweep to.
bool ParseSweep(const DataNode& n) {
    const std::string sweep = n.StringOr("sweep", "linear");
    if (sweep != "linear" && sweep != "exponential")
        n.Fail("sweep", "must be \"linear\" or \"exponential\" (is \"" + sweep + "\")");
    return sweep == "exponential";
}

// ---- notes ----

struct Note {
    // Several pitches are a chord: they start together and share the beats and velocity.
    std::vector<float> pitches;  // Hz; none for a rest
    double beats = 1;
    float velocity = 1;
};

// The whole text must be a number: "1x" stops at the x and fails. Words such as "inf" and "nan" do
// get through strtof, so the caller has to check that the value is finite.
float ParseNumber(const DataNode& note, const std::string& text, const char* what) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // An empty text leaves end on the terminator, just as a full read does, so it is tested on its
    // own.
    if (text.empty() || *end != '\0')
        note.Fail("", "has " + std::string(what) + " \"" + text + "\", which is not a number");
    return v;
}

// "C4", "rest", "-", "x", or chords "C4+E4+G4".
std::vector<float> ParsePitches(const DataNode& note, const std::string& text) {
    // A rest is a note without pitches: it makes no tone, but its beats still move the time on. It
    // must stand alone, since "rest" inside a chord is looked up as a note name and fails.
    if (text == "rest" || text == "-") return {};
    std::vector<float> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t plus = text.find('+', from);
        // For "C4+E4" the first turn finds the plus at 2 and takes "C4", and the second starts at
        // 3 and takes the remainder. A trailing plus leaves an empty name, which fails below.
        const std::string name =
            text.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        // NoteFrequency answers 0 for a name that is not a note, which the test below turns into
        // an error.
        const float f = name == "x" ? kHitFrequency : NoteFrequency(name);
        if (f <= 0 || f > kNyquist)
            note.Fail("", "names \"" + name +
                              "\", which is not a note (like C4, F#3, Bb5, a chord C4+E4+G4, x or rest)");
        out.push_back(f);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return out;
}

// "C4", "A#3:0.5", "C4+E4:2@0.6" (pitches, beats, velocity), or {"note": "C4", "beats": 1, "velocity": 1}.
Note ParseNote(const DataNode& note) {
    Note out;
    std::string pitch;
    if (note.json().is_string()) {
        std::string s = note.AsString();
        const auto at = s.find('@');
        if (at != std::string::npos) {
            out.velocity = ParseNumber(note, s.substr(at + 1), "a velocity");
            s.erase(at);
        }
        const auto colon = s.find(':');
        pitch = s.substr(0, colon);
        if (colon != std::string::npos) out.beats = ParseNumber(note, s.substr(colon + 1), "beats");
    } else if (note.json().is_object()) {
        pitch = note.String("note");
        out.beats = note.FloatOr("beats", 1);
        out.velocity = note.FloatOr("velocity", 1);
    } else {
        note.Fail("", "must be a text like \"C4:1\" or an object with \"note\" and \"beats\"");
    }
    // Both forms of a note are checked here. Beats above 0 mean that a list of notes has a length
    // above 0, which ParsePattern divides by.
    if (!std::isfinite(out.beats) || out.beats <= 0 || out.beats > 1000)
        note.Fail("", "must last from 0 to 1000 beats");
    if (!std::isfinite(out.velocity) || out.velocity < 0 || out.velocity > 4)
        note.Fail("", "has a velocity that is not from 0 to 4");
    out.pitches = ParsePitches(note, pitch);
    return out;
}

// A step grid: "x..x X.x. |" — x a hit, X an accented hit, . a rest, one step each; spaces and | only
// show the bars.
std::vector<Note> ParseGrid(const DataNode& grid, double step) {
    // With a step of 0.25, "x..x" becomes four notes lasting one beat in all.
    std::vector<Note> out;
    const std::string s = grid.AsString();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == ' ' || ch == '|') continue;
        // A "." keeps this note without pitches and still adds it, so that the hits after it fall
        // on their own steps.
        Note n;
        n.beats = step;
        if (ch == 'x' || ch == 'X') {
            n.pitches = {kHitFrequency};
            // A plain hit is quieter, so that an accent stands out without going above the normal
            // velocity of 1.
            n.velocity = ch == 'X' ? 1.0f : 0.7f;
        } else if (ch != '.') {
            // The position counts from 0 and includes the spaces and bars, so it matches the text
            // as written.
            grid.Fail("", "has '" + std::string(1, ch) + "' at " + std::to_string(i) +
                              "; a grid holds x (hit), X (accent), . (rest), spaces and |");
        }
        out.push_back(n);
    }
    // A grid of only spaces and bars would last 0 beats, and ParsePattern divides by that length.
    if (out.empty()) grid.Fail("", "holds no steps");
    return out;
}

// Rests count too, so this is the time a part takes and not just its sounding notes.
double Beats(const std::vector<Note>& notes) {
    double b = 0;
    for (const Note& n : notes) b += n.beats;
    return b;
}

// ---- instruments ----

// One layer of an instrument: pitched as a ratio of the note, or fixed in Hz (drums).
struct Layer {
    Voice voice;
    bool fixed = false;
    // Play multiplies these by the note's pitch, or takes them as they are when the layer is
    // fixed.
    float from = 1, to = 1;  // ratios, or Hz when fixed
    bool exponential = false;
    double start = 0;
    // Zero is a length a recipe may give, so the mark for "not given" has to be negative.
    double duration = -1;  // seconds; below 0: as long as the note is held
};

// Gate is the part of a note's time it is held; volume scales every layer.
struct Instrument {
    std::string name;
    std::vector<Layer> layers;
    float gate = 0.9f;
    float volume = 1;
};

// Each layer is stored with its pitch still relative or fixed, since the notes are not known yet;
// Play works out the frequencies for each note.
Instrument ParseInstrument(const DataNode& n, const std::string& name) {
    Instrument ins;
    ins.name = name;
    ins.gate = CheckedFloat(n, "gate", 0.01f, 1, ins.gate, false);
    ins.volume = CheckedFloat(n, "volume", 0, 4, 1, false);
    const auto layers = n.Array("tones");
    if (layers.empty()) n.Fail("tones", "must hold at least one tone");
    for (const DataNode& t : layers) {
        Layer l;
        l.voice = ParseVoice(t);
        if (t.Has("frequency")) {
            // The two are refused together because a layer has a single pair of pitch values, read
            // either as Hz or as ratios.
            if (t.Has("ratio"))
                t.Fail("ratio", "cannot go with \"frequency\" (a tone is fixed or follows the note)");
            l.fixed = true;
            l.from = CheckedFloat(t, "frequency", 1, kNyquist, 0, true);
            // Without an end frequency the layer ends where it starts, so its pitch holds. The
            // ratio below does the same.
            l.to = CheckedFloat(t, "frequencyEnd", 1, kNyquist, l.from, false);
        } else {
            l.from = CheckedFloat(t, "ratio", 0.01f, 64, 1, false);
            l.to = CheckedFloat(t, "ratioEnd", 0.01f, 64, l.from, false);
        }
        l.exponential = ParseSweep(t);
        l.start = CheckedFloat(t, "start", 0, kMaxClipSeconds, 0, false);
        // The layer's own length is in seconds and does not change with the tempo or the gate.
        l.duration = t.Has("duration") ? CheckedFloat(t, "duration", 0, kMaxClipSeconds, 0, true) : -1.0;
        ins.layers.push_back(l);
    }
    return ins;
}

// The instrument playing one note: a tone per layer and pitch.
void Play(const Instrument& ins, const Note& note, double at, double beat, const DataNode& where,
          std::vector<Tone>& tones) {
    // Beats times seconds per beat times gate: 2 beats at 120 bpm with a gate of 0.9 are held for
    // 2 * 0.5 * 0.9 = 0.9 s.
    const double held = note.beats * beat * ins.gate;
    for (float pitch : note.pitches)
        for (const Layer& l : ins.layers) {
            Tone t;
            t.voice = l.voice;
            // Three volumes multiply here: a layer at 0.5 in an instrument at 0.8, played at
            // velocity 0.5, comes to 0.2.
            t.voice.volume *= ins.volume * note.velocity;
            t.start = at + l.start;
            t.duration = l.duration >= 0 ? l.duration : held;
            t.f0 = l.fixed ? l.from : pitch * l.from;
            t.f1 = l.fixed ? l.to : pitch * l.to;
            // Pitch and ratio have each passed their own range, but their product can still go
            // past the limit, so it is checked here, where both are known.
            if (t.f0 > kNyquist || t.f1 > kNyquist)
                where.Fail("", "is too high for the instrument \"" + ins.name +
                                   "\" (a tone of it goes above " + Num(kNyquist) + " Hz)");
            t.exponential = l.exponential;
            // The seed is the tone's place in the list, counted from 1: it differs between the
            // tones and stays the same each time the recipe is read. Adding or moving tones
            // changes the seeds of those after them.
            t.seed = static_cast<std::uint32_t>(tones.size() + 1);
            tones.push_back(t);
        }
}

// ---- songs ----

struct Track {
    // Points into ParseSong's map of instruments, which must outlive the patterns and keep its
    // entries in place, as a std::map does.
    const Instrument* instrument = nullptr;
    std::vector<Note> notes;
    // Kept in step with notes: the same index gives the note and its place in the recipe.
    std::vector<DataNode> where;  // of each note, for errors found while playing
    int repeats = 1;
};

struct Pattern {
    double beats = 0;
    std::vector<Track> tracks;
};

// Each key but "beats" names an instrument and its part. The parts are read first, because the
// pattern's default length is that of the longest one; only then can each part's repeats be worked
// out.
Pattern ParsePattern(const DataNode& p, const std::map<std::string, Instrument>& instruments, double step) {
    Pattern out;
    for (const auto& [key, value] : p.json().items()) {
        // This key is the pattern's length, so an instrument of that name could not be given a
        // part.
        if (key == "beats") continue;
        const DataNode node = p.Child(value);
        auto ins = instruments.find(key);
        if (ins == instruments.end()) {
            std::string names;
            for (const auto& [n, _] : instruments) names += (names.empty() ? "" : ", ") + n;
            p.Fail(key, "names no instrument of the song (it has " + names + ")");
        }
        Track t;
        t.instrument = &ins->second;
        if (value.is_string()) {
            t.notes = ParseGrid(node, step);
            // The steps of a grid have no nodes of their own, so each one points at the whole grid
            // for its errors.
            t.where.assign(t.notes.size(), node);
        } else if (value.is_array()) {
            for (const DataNode& n : p.Array(key)) {
                t.notes.push_back(ParseNote(n));
                t.where.push_back(n);
            }
            if (t.notes.empty()) p.Fail(key, "holds no notes");
        } else {
            p.Fail(key, "must be a list of notes or a grid like \"x...x...\"");
        }
        out.tracks.push_back(std::move(t));
    }
    if (out.tracks.empty()) p.Fail("", "plays no instrument");
    double longest = 0;
    for (const Track& t : out.tracks) longest = std::max(longest, Beats(t.notes));
    out.beats = p.Has("beats") ? CheckedFloat(p, "beats", 0.01f, 1000, 0, true) : longest;
    for (Track& t : out.tracks) {
        // A shorter track repeats to fill the pattern: a bar of drums under four bars of tune.
        const double b = Beats(t.notes);
        // A 4-beat part in a 16-beat pattern gives 4 repeats. A 6-beat part gives 2.67, which is
        // 0.33 away from 3 and fails, and a part longer than the pattern fails as well. The small
        // tolerance allows for rounding when many fractional beats are added up.
        const double times = out.beats / b;
        const long whole = std::lround(times);
        if (whole < 1 || std::fabs(times - static_cast<double>(whole)) > 1e-6)
            t.where.front().Fail("", "begins a part of \"" + t.instrument->name + "\" lasting " + Num(b) +
                                         " beats, which does not fill the pattern's " + Num(out.beats) +
                                         " beats a whole number of times");
        t.repeats = static_cast<int>(whole);
    }
    return out;
}

// Appends the song's tones and returns where its last pattern ends, in seconds. That is the end of
// its beats, so a release may sound beyond it.
double ParseSong(const DataNode& song, std::vector<Tone>& tones) {
    // Seconds per beat: 120 bpm gives 0.5.
    const double beat = 60.0 / CheckedFloat(song, "bpm", 1, 1000, 0, true);
    const double step = CheckedFloat(song, "step", 0.01f, 16, 0.25f, false);

    // Complete before the patterns are read, since they look their instruments up here and keep
    // pointers to them.
    std::map<std::string, Instrument> instruments;
    const DataNode ins = song.Object("instruments");
    for (const auto& [name, value] : ins.json().items())
        instruments.emplace(name, ParseInstrument(ins.Child(value), name));
    if (instruments.empty()) song.Fail("instruments", "must name at least one instrument");

    std::map<std::string, Pattern> patterns;
    const DataNode pats = song.Object("patterns");
    for (const auto& [name, value] : pats.json().items()) {
        if (!value.is_object()) pats.Fail(name, "must be an object of instrument parts");
        patterns.emplace(name, ParsePattern(pats.Child(value), instruments, step));
    }

    const auto order = song.Array("order");
    if (order.empty()) song.Fail("order", "must list at least one pattern");
    double at = 0;  // beats
    for (const DataNode& entry : order) {
        const std::string name = entry.AsString();
        auto p = patterns.find(name);
        if (p == patterns.end())
            entry.Fail("", "names \"" + name + "\", which is not one of the song's patterns");
        for (const Track& t : p->second.tracks) {
            // Each part starts again from the pattern's start, so the parts sound together; within
            // a part, time runs on through its repeats.
            double when = at;
            for (int r = 0; r < t.repeats; ++r)
                for (std::size_t i = 0; i < t.notes.size(); ++i) {
                    Play(*t.instrument, t.notes[i], when * beat, beat, t.where[i], tones);
                    when += t.notes[i].beats;
                }
        }
        // Moves on by the pattern's beats, not by its last sound, so a tail rings over the start
        // of the next pattern.
        at += p->second.beats;
        // Checked after each pattern, so an order that is far too long stops soon after crossing a
        // limit instead of being played out in full.
        if (at * beat > kMaxClipSeconds)
            song.Fail("order", "makes a song longer than the " + Num(kMaxClipSeconds) + " s a clip may last");
        if (tones.size() > kMaxSounds)
            song.Fail("order", "makes more than " + std::to_string(kMaxSounds) + " sounds");
    }
    return at * beat;
}

// The older single-voice tracks: one waveform each, with its own tempo.
double ParseTrack(const DataNode& tr, std::vector<Tone>& tones) {
    // One voice serves the whole track; each tone gets its own copy, so the velocity below scales
    // that note alone.
    const Voice voice = ParseVoice(tr);
    const double beat = 60.0 / CheckedFloat(tr, "bpm", 1, 1000, 0, true);
    const float gate = CheckedFloat(tr, "gate", 0.01f, 1, 0.9f, false);
    double at = 0;
    for (const DataNode& n : tr.Array("notes")) {
        const Note note = ParseNote(n);
        for (float f : note.pitches) {
            Tone tone;
            tone.voice = voice;
            tone.voice.volume *= note.velocity;
            // Equal ends mean no sweep: a track's notes hold their pitch.
            tone.f0 = tone.f1 = f;
            tone.start = at;
            tone.duration = note.beats * beat * gate;
            tone.seed = static_cast<std::uint32_t>(tones.size() + 1);
            tones.push_back(tone);
        }
        // Time moves by the full beats while the tone is held only for the gate's share, which
        // leaves a gap before the next note. A rest adds no tone but moves the time just the same.
        at += note.beats * beat;
        if (at > kMaxClipSeconds)
            tr.Fail("notes", "last longer than the " + Num(kMaxClipSeconds) + " s a clip may last");
        if (tones.size() > kMaxSounds)
            tr.Fail("notes", "hold more than " + std::to_string(kMaxSounds) + " sounds");
    }
    return at;
}
}  // namespace

// The order of steps matters: all tones are gathered first, the length follows from their ends and
// the beats, and the drones are then fitted to that length.
Recipe ParseRecipe(const DataNode& recipe) {
    Recipe out;
    double natural = 0;  // where the clip ends by itself
    double musical = 0;  // where the beats end (the loop point of music)
    out.loop = recipe.BoolOr("loop", false);
    recipe.StringOr("kind", "");  // for the sound report and the level checks; a text when given

    // Places in the list rather than pointers, because the list moves in memory as it grows.
    std::vector<std::size_t> drones;
    const auto tones = recipe.ArrayOr("tones");
    for (const DataNode& t : tones) {
        Tone tone;
        tone.voice = ParseVoice(t);
        tone.f0 = CheckedFloat(t, "frequency", 1, kNyquist, 0, true);
        tone.f1 = CheckedFloat(t, "frequencyEnd", 1, kNyquist, tone.f0, false);
        tone.exponential = ParseSweep(t);
        tone.drone = t.BoolOr("drone", false);
        if (tone.drone) {
            if (!out.loop) t.Fail("drone", "needs \"loop\": true (a drone lasts the whole loop)");
            if (tone.f1 != tone.f0) t.Fail("frequencyEnd", "cannot go with a drone (it holds one pitch)");
            if (t.Has("start") || t.Has("duration"))
                t.Fail(t.Has("start") ? "start" : "duration",
                       "cannot go with a drone (it lasts the whole loop)");
            drones.push_back(out.tones.size());
        } else {
            // Drones skip this and keep Tone's own start and duration.
            tone.start = CheckedFloat(t, "start", 0, kMaxClipSeconds, 0, false);
            tone.duration = CheckedFloat(t, "duration", 0, kMaxClipSeconds, 0, true);
        }
        tone.seed = static_cast<std::uint32_t>(out.tones.size() + 1);
        out.tones.push_back(tone);
    }
    // Tracks and the song all begin at 0 and play together, so the music ends with the longest of
    // them.
    for (const DataNode& tr : recipe.ArrayOr("tracks"))
        musical = std::max(musical, ParseTrack(tr, out.tones));
    if (recipe.Has("song")) musical = std::max(musical, ParseSong(recipe.Object("song"), out.tones));

    // Music made only of rests has no tones but does have a length, so it passes as a silent clip.
    if (out.tones.empty() && musical == 0)
        recipe.Fail(recipe.Has("tones") ? "tones" : "tracks",
                    "must hold at least one tone or note (a recipe needs \"tones\", \"tracks\" or \"song\")");
    // The counts in tracks and songs run only while those are read; this one also covers a recipe
    // of plain tones.
    if (out.tones.size() > kMaxSounds)
        recipe.Fail("tones", "hold more than " + std::to_string(kMaxSounds) + " sounds");
    for (const Tone& t : out.tones) natural = std::max(natural, t.end());

    // A loop lasts its beats; anything else until its last sound ends, or to the end of its beats when
    // they end in a rest.
    out.length = out.loop && musical > 0 ? musical : std::max(natural, musical);
    // A given length replaces the one worked out, shorter or longer. In a clip that does not loop,
    // sound past it is left out; in a loop, ClipSynthesis folds it back onto the start.
    if (recipe.Has("length")) out.length = CheckedFloat(recipe, "length", 0, kMaxClipSeconds, 0, true);
    if (out.length > kMaxClipSeconds)
        recipe.Fail(recipe.Has("tones") ? "tones" : "tracks",
                    "make a clip longer than the " + Num(kMaxClipSeconds) + " s a clip may last");
    // Fitting the drones divides by the length, so zero has to be stopped here.
    if (!drones.empty() && out.length <= 0)
        recipe.Fail("length", "must be given for a loop of drones (they last as long as the loop)");
    // Whole cycles in the loop, so that each drone's end meets its start in step.
    auto whole = [&](double hz) { return std::max(1.0, std::round(hz * out.length)) / out.length; };
    // In a 2 s loop, 55.3 Hz makes 110.6 cycles, rounded to 111, so the drone plays at 55.5 Hz. At
    // least one cycle is kept: a vibrato of 0.1 Hz would round to none and becomes 0.5 Hz.
    for (std::size_t i : drones) {
        Tone& t = out.tones[i];
        // Rounded the same way as ClipSynthesis rounds the clip's length, so that the drone and
        // the loop have the same number of samples.
        t.droneSamples = static_cast<std::int64_t>(std::llround(out.length * kAudioSampleRate));
        // Rounding to whole cycles can lift a pitch near the top past the limit, so it is held
        // there.
        t.f0 = t.f1 = static_cast<float>(std::min<double>(whole(t.f0), kNyquist));
        t.voice.vibratoRate = static_cast<float>(whole(t.voice.vibratoRate));
    }
    // The master volume stops at 1, while a single voice may go up to 4; ClipSynthesis applies it
    // to the finished mix, just before clamping.
    out.volume = CheckedFloat(recipe, "volume", 0, 1, 1, false);
    return out;
}

}  // namespace engine::synth
