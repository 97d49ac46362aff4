// Sound synthesis from recipes: waveforms, pitch, sweeps, envelopes, note tracks, loops, the game's own
// recipes, and broken recipes.
#include "engine/audio_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets.h"
#include "engine/audio.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {
std::shared_ptr<AudioClip> Make(const std::string& json) {
    const nlohmann::json j = nlohmann::json::parse(json);
    return Synthesize(DataNode(&j, "content/Sounds/Test.json", ""), "Sounds/Test");
}

// Upward zero crossings in [from, to) seconds, a frequency estimate for periodic waves.
int Crossings(const AudioClip& c, double from, double to) {
    int n = 0;
    const auto a = static_cast<std::size_t>(from * kAudioSampleRate),
               b = static_cast<std::size_t>(to * kAudioSampleRate);
    for (std::size_t i = std::max<std::size_t>(a, 1); i < b && i < c.samples.size(); ++i)
        if (c.samples[i - 1] < 0 && c.samples[i] >= 0) ++n;
    return n;
}

int Peak(const AudioClip& c, double from, double to) {
    int p = 0;
    const auto a = static_cast<std::size_t>(from * kAudioSampleRate),
               b = static_cast<std::size_t>(to * kAudioSampleRate);
    for (std::size_t i = a; i < b && i < c.samples.size(); ++i) p = std::max(p, std::abs(int(c.samples[i])));
    return p;
}
}  // namespace

TEST(SynthTest, PeriodicWaveformsHaveTheirPitchAndShape) {
    struct Case {
        const char* wave;
        int crossings;  // in one second at 441 Hz
    };
    for (const Case& c : std::vector<Case>{{"sine", 441}, {"square", 441}, {"triangle", 441}, {"saw", 441}}) {
        const auto clip = Make(std::string(R"({"tones":[{"waveform":")") + c.wave +
                               R"(","frequency":441,"duration":1,"attack":0,"release":0,"volume":0.5}]})");
        ASSERT_EQ(clip->samples.size(), 44100u) << c.wave;
        EXPECT_NEAR(Crossings(*clip, 0, 1), c.crossings, 1) << c.wave;
        EXPECT_NEAR(Peak(*clip, 0, 1), 16384, 400) << c.wave;
    }
    // A square wave sits at its two levels but for a sample or two at each edge, where the band-limiting
    // rounds the corner; a duty of 0.25 keeps it high a quarter of the time.
    const auto sq = Make(
        R"({"tones":[{"waveform":"square","frequency":100,"duration":1,"attack":0,"release":0,"duty":0.25}]})");
    int high = 0, between = 0;
    for (std::int16_t s : sq->samples) {
        high += s > 0;
        between += s != 32767 && s != -32767;
    }
    EXPECT_NEAR(high / 44100.0, 0.25, 0.01);
    EXPECT_LE(between, 100 * 2 * 2);  // 100 periods, two edges each, two samples an edge
}

TEST(SynthTest, SquaresAndSawsAreBandLimited) {
    // A naive square at 3 kHz jumps by its full height between two samples at every edge; band-limited,
    // no step comes near that, and the level between edges is untouched.
    for (const char* wave : {"square", "saw"}) {
        const auto c = Make(std::string(R"({"tones":[{"waveform":")") + wave +
                            R"(","frequency":3001,"duration":0.2,"attack":0,"release":0,"volume":0.5}]})");
        int biggest = 0;
        for (std::size_t i = 1; i < c->samples.size(); ++i)
            biggest = std::max(biggest, std::abs(c->samples[i] - c->samples[i - 1]));
        EXPECT_LT(biggest, 0.8 * 32767) << wave;
        EXPECT_GT(Peak(*c, 0, 0.2), 12000) << wave;
    }
}

TEST(SynthTest, SweepsRaiseThePitchAcrossTheTone) {
    for (const char* sweep : {"linear", "exponential"}) {
        const auto clip =
            Make(std::string(R"({"tones":[{"waveform":"sine","frequency":200,"frequencyEnd":800,"sweep":")") +
                 sweep + R"(","duration":1,"release":0}]})");
        const int early = Crossings(*clip, 0, 0.1), late = Crossings(*clip, 0.9, 1.0);
        EXPECT_NEAR(early, 20, 3) << sweep;  // about 200 Hz
        EXPECT_NEAR(late, 78, 4) << sweep;   // close to 800 Hz
    }
    // Half way, a linear sweep is at 500 Hz and an exponential one at 400 Hz.
    const auto lin = Make(
        R"({"tones":[{"waveform":"sine","frequency":200,"frequencyEnd":800,"duration":1,"release":0}]})");
    const auto exp = Make(
        R"({"tones":[{"waveform":"sine","frequency":200,"frequencyEnd":800,"sweep":"exponential","duration":1,"release":0}]})");
    EXPECT_NEAR(Crossings(*lin, 0.45, 0.55), 50, 2);
    EXPECT_NEAR(Crossings(*exp, 0.45, 0.55), 40, 2);
}

TEST(SynthTest, EnvelopeRisesDecaysHoldsAndReleases) {
    // Attack 0.1 s to full, decay 0.1 s to half, held until 0.5 s, released over 0.2 s.
    const auto clip = Make(R"({"tones":[{"waveform":"square","frequency":1000,"duration":0.5,
        "attack":0.1,"decay":0.1,"sustain":0.5,"release":0.2}]})");
    EXPECT_EQ(clip->samples.size(), static_cast<std::size_t>(0.7 * kAudioSampleRate + 0.5));
    EXPECT_NEAR(Peak(*clip, 0.045, 0.05), 0.5 * 32767, 600);    // half way up the attack
    EXPECT_NEAR(Peak(*clip, 0.099, 0.101), 32767, 400);         // top of the attack
    EXPECT_NEAR(Peak(*clip, 0.148, 0.152), 0.75 * 32767, 500);  // half way down the decay
    EXPECT_NEAR(Peak(*clip, 0.3, 0.4), 0.5 * 32767, 100);       // sustained
    EXPECT_NEAR(Peak(*clip, 0.598, 0.602), 0.25 * 32767, 300);  // half way through the release
    EXPECT_LT(Peak(*clip, 0.695, 0.7), 500);                    // faded out
}

TEST(SynthTest, NoiseIsRepeatableAndNotPeriodicLooking) {
    const std::string recipe =
        R"({"tones":[{"waveform":"noise","frequency":11025,"duration":0.5,"attack":0,"release":0}]})";
    const auto a = Make(recipe), b = Make(recipe);
    EXPECT_EQ(a->samples, b->samples);
    // Sample and hold at a quarter of the sample rate: values change every 4 samples, not in between.
    int changes = 0;
    for (std::size_t i = 1; i < a->samples.size(); ++i) changes += a->samples[i] != a->samples[i - 1];
    EXPECT_NEAR(changes, static_cast<int>(a->samples.size() / 4), 50);
    EXPECT_GT(Peak(*a, 0, 0.5), 20000);
}

TEST(SynthTest, TracksPlayNotesOneAfterAnotherAndLayerWithEachOther) {
    // 120 bpm: a beat is 0.5 s. A4 for a beat, a rest, E5 (659.26 Hz) for two beats.
    const auto clip = Make(R"({"tracks":[{"waveform":"sine","bpm":120,"gate":1,"attack":0,"release":0,
        "notes":["A4", "rest:1", {"note":"E5","beats":2}]}]})");
    EXPECT_EQ(clip->samples.size(), 2 * 44100u);
    EXPECT_NEAR(Crossings(*clip, 0, 0.5), 220, 1);
    EXPECT_LT(Peak(*clip, 0.51, 0.99), 2);
    EXPECT_NEAR(Crossings(*clip, 1.0, 2.0), 659, 2);
    // Two tracks layer: a bass under the melody adds its own crossings' worth of energy.
    const auto two = Make(R"({"tracks":[
        {"waveform":"sine","bpm":120,"volume":0.4,"notes":["A4:2"]},
        {"waveform":"sine","bpm":60,"volume":0.4,"notes":["A2:1"]}]})");
    EXPECT_GT(Peak(*two, 0.2, 0.8), 0.6 * 32767);
}

TEST(SynthTest, LoopsWrapTheirTailsAndLengthsCanBeSet) {
    const auto loop = Make(R"({"loop":true,"tracks":[{"waveform":"square","bpm":60,"gate":1,"attack":0,
        "release":0.25,"notes":["rest:1","C4:1"]}]})");
    EXPECT_EQ(loop->samples.size(), 2 * 44100u);  // the musical length, not the tail
    EXPECT_GT(Peak(*loop, 0, 0.1), 10000);        // the release of the last note sounds at the start
    const auto once = Make(R"({"tracks":[{"waveform":"square","bpm":60,"gate":1,"attack":0,
        "release":0.25,"notes":["rest:1","C4:1"]}]})");
    EXPECT_EQ(once->samples.size(), static_cast<std::size_t>(2.25 * 44100));
    EXPECT_EQ(Peak(*once, 0, 0.1), 0);
    const auto cut = Make(R"({"length":0.1,"tones":[{"waveform":"sine","frequency":300,"duration":1}]})");
    EXPECT_EQ(cut->samples.size(), 4410u);
}

TEST(SynthTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        float hz;
    };
    for (const Case& c : std::vector<Case>{{"A4", 440},
                                           {"A3", 220},
                                           {"C4", 261.6256f},
                                           {"C#4", 277.1826f},
                                           {"Db4", 277.1826f},
                                           {"a4", 440},
                                           {"B-1", 15.4339f},
                                           {"H4", 0},
                                           {"A", 0},
                                           {"A4x", 0},
                                           {"A#", 0},
                                           {"", 0}})
        EXPECT_NEAR(NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SynthTest, BrokenRecipesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    const std::vector<Case> cases = {
        {R"({"tones":[{"waveform":"sawtooth","frequency":100,"duration":1}]})", "tones[0].waveform"},
        {R"({"tones":[{"frequency":100,"duration":1}]})", "tones[0].waveform"},
        {R"({"tones":[{"waveform":"sine","duration":1}]})", "tones[0].frequency"},
        {R"({"tones":[{"waveform":"sine","frequency":-5,"duration":1}]})", "tones[0].frequency"},
        {R"({"tones":[{"waveform":"sine","frequency":30000,"duration":1}]})", "tones[0].frequency"},
        {R"({"tones":[{"waveform":"sine","frequency":100,"duration":-1}]})", "tones[0].duration"},
        {R"({"tones":[{"waveform":"sine","frequency":100,"duration":1,"sustain":2}]})", "tones[0].sustain"},
        {R"({"tones":[{"waveform":"sine","frequency":100,"duration":1,"sweep":"log"}]})", "tones[0].sweep"},
        {R"({"tones":[{"waveform":"sine","frequency":100,"start":50,"duration":50}]})", "tones"},
        {R"({"tracks":[{"waveform":"sine","notes":["C4"]}]})", "tracks[0].bpm"},
        {R"({"tracks":[{"waveform":"sine","bpm":120,"notes":["X9"]}]})", "tracks[0].notes[0]"},
        {R"({"tracks":[{"waveform":"sine","bpm":120,"notes":["C4","C4:fast"]}]})", "tracks[0].notes[1]"},
        {R"({"tracks":[{"waveform":"sine","bpm":120,"notes":["C4:0"]}]})", "tracks[0].notes[0]"},
        {R"({"tracks":[{"waveform":"sine","bpm":120,"notes":[7]}]})", "tracks[0].notes[0]"},
        {R"({"tracks":[{"waveform":"sine","bpm":60,"notes":["C4:40","C4:40"]}]})", "tracks[0].notes"},
        {R"({"tracks":[{"waveform":"sine","bpm":120}]})", "tracks[0].notes"},
        {R"({"volume":0.5})", "tracks"},
        {R"({"tones":[]})", "tones"},
        {R"({"length":1e9,"tones":[{"waveform":"sine","frequency":100,"duration":1}]})", "length"},
    };
    for (const Case& c : cases) {
        try {
            Make(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("content/Sounds/Test.json: field '" + std::string(c.field) + "'"),
                      std::string::npos)
                << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
}

TEST(SynthTest, ClipsLoadByPathOnceAndBadFilesStopLoading) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Sounds");
    std::ofstream(dir.File("Sounds/Beep.json"))
        << R"({"tones":[{"waveform":"sine","frequency":880,"duration":0.1}]})";
    std::ofstream(dir.File("Sounds/Garbled.json")) << R"({"tones":[{"waveform":)";
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    AudioClips::ClearCache();
    const auto a = AudioClips::Load("Sounds/Beep");
    const auto b = AudioClips::Load("Sounds/Beep");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->name, "Sounds/Beep");
    EXPECT_THROW(AudioClips::Load("Sounds/Garbled"), ContentError);
    try {
        AudioClips::Load("Sounds/Nowhere");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("content/Sounds/Nowhere.json"), std::string::npos);
    }
    Assets::SetRoot(oldRoot);
    AudioClips::ClearCache();
}

TEST(SynthTest, TheGamesRecipesMakeAudibleUnclippedClips) {
    AudioClips::ClearCache();
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    for (const Case& c : std::vector<Case>{{"Sounds/Jump", 0.05f, 0.5f},
                                           {"Sounds/Diamond", 0.1f, 0.5f},
                                           {"Sounds/Bomb1", 0.3f, 1.5f},
                                           {"Sounds/MusicMenu", 30, 60}}) {
        const auto clip = AudioClips::Load(c.path);
        AudioClips::Finish(*clip);  // made when first needed: now
        EXPECT_GE(clip->length(), c.minSeconds) << c.path;
        EXPECT_LE(clip->length(), c.maxSeconds) << c.path;
        const int peak = Peak(*clip, 0, clip->length());
        EXPECT_GT(peak, 6000) << c.path;
        std::size_t clipped = 0;
        for (std::int16_t s : clip->samples) clipped += std::abs(int(s)) >= 32767;
        EXPECT_LT(clipped, clip->samples.size() / 1000) << c.path;
    }
    AudioClips::ClearCache();
}
