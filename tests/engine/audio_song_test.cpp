// Songs in sound recipes (instruments, patterns, their order, chords, velocities and grids), drones that
// join their own loop, synthesis a slice at a time, clips made over frames, clip levels, and broken songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets.h"
#include "engine/audio_synth.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {
// Turns small sound recipes into samples and judges them by measurement: counted cycles give the
// pitch, peaks give the level, and the step from last sample to first tells whether a loop joins.
// Most tests build a clip in one go with Make, which parses the recipe and names a made-up file
// for the error lines. Others run the same recipes in slices or through the clip queue and require
// exactly the samples that Make gives. The last test feeds broken recipes and looks for the
// offending field in the error.
std::shared_ptr<AudioClip> Make(const std::string& json) {
    const nlohmann::json j = nlohmann::json::parse(json);
    return Synthesize(DataNode(&j, "content/Sounds/Test.json", ""), "Sounds/Test");
}

// Cuts down to a whole sample. Expected clip lengths go through it too, so both sides are rounded
// alike.
std::size_t At(double seconds) {
    return static_cast<std::size_t>(seconds * kAudioSampleRate);
}

// Counts steps from below zero to zero or above, one for each cycle of a plain tone: 440 Hz over
// one second gives about 440. The count starts at sample 1 at the earliest, since each step looks
// one back. A cycle cut at either end may be missed, which is why callers allow a difference of 2.
int Crossings(const AudioClip& c, double from, double to) {
    int n = 0;
    for (std::size_t i = std::max<std::size_t>(At(from), 1); i < At(to) && i < c.samples.size(); ++i)
        if (c.samples[i - 1] < 0 && c.samples[i] >= 0) ++n;
    return n;
}

// The samples are widened to int before abs, so that -32768 has a positive counterpart. A range
// past the end of the clip gives 0, which looks like silence, so callers check the clip's length
// first.
int Peak(const AudioClip& c, double from, double to) {
    int p = 0;
    for (std::size_t i = At(from); i < At(to) && i < c.samples.size(); ++i)
        p = std::max(p, std::abs(int(c.samples[i])));
    return p;
}

// The step across a loop's join against the largest step within 10 ms either side of it.
double JoinStepRatio(const AudioClip& c) {
    // The clip must be at least 10 ms long, or the indexes counted back from its end would wrap
    // below zero.
    const std::size_t n = c.samples.size(), w = At(0.01);
    // Starts at 1 and not 0, so that a silent clip does not divide by zero.
    int inside = 1;
    for (std::size_t i = 1; i < w; ++i) {
        inside = std::max(inside, std::abs(c.samples[i] - c.samples[i - 1]));
        inside = std::max(inside, std::abs(c.samples[n - i] - c.samples[n - i - 1]));
    }
    // A result of 1 or less means that the join is no rougher than the sound around it.
    return std::abs(c.samples[0] - c.samples[n - 1]) / static_cast<double>(inside);
}

// Three patterns of two beats each. Notes here have no attack or release and a gate of 1, so they
// fill their beats and cycles can be counted from edge to edge.
constexpr const char* kSong = R"({"song":{"bpm":120,
    "instruments":{
        "sine":{"gate":1,"tones":[{"waveform":"sine","attack":0,"release":0}]},
        "octave":{"gate":1,"tones":[{"waveform":"sine","ratio":2,"attack":0,"release":0}]}},
    "patterns":{"low":{"sine":["A4:2"]},"high":{"octave":["A4:1","rest:1"]}},
    "order":["low","high","low"]}})";

// A small looping song whose notes ring past the end, and a noise drum.
constexpr const char* kLoopSong = R"({"loop":true,"volume":0.5,"song":{"bpm":150,
    "instruments":{
        "lead":{"tones":[{"waveform":"square","duty":0.25,"release":0.3,"lowpass":3000,"vibrato":0.2},
                         {"waveform":"saw","ratio":2,"volume":0.3,"release":0.2}]},
        "hat":{"tones":[{"waveform":"noise","frequency":22050,"duration":0.03,"decay":0.03,"sustain":0,
                         "curve":2,"highpass":6000}]}},
    "patterns":{"a":{"lead":["C5:0.5","E5+G5:0.5","rest:0.5","B4:1.5@0.5"],"hat":"x.X."}},
    "order":["a","a"]}})";
}  // namespace

TEST(SongTest, PatternsPlayInOrderWithTheirInstruments) {
    // A beat is 0.5 s: a second of A4, half a second of A5 (the octave instrument) and a rest, A4 again.
    const auto clip = Make(kSong);
    ASSERT_EQ(clip->samples.size(), At(3));
    EXPECT_NEAR(Crossings(*clip, 0, 1), 440, 2);
    // A5 is 880 Hz, so half a second of it holds the same 440 cycles as a full second of A4.
    EXPECT_NEAR(Crossings(*clip, 1, 1.5), 440, 2);
    // Starts and ends 10 ms inside the rest, to keep the neighbouring notes out of the
    // measurement.
    EXPECT_LT(Peak(*clip, 1.51, 1.99), 2);
    EXPECT_NEAR(Crossings(*clip, 2, 3), 440, 2);
}

TEST(SongTest, GridsHitOnTheirStepsAndShortPartsRepeat) {
    // Steps of a quarter beat (0.125 s at 120 bpm); the one-beat grid fills the two-beat pattern twice.
    // The drum's pitch is its own, whatever the note.
    const auto clip = Make(R"({"song":{"bpm":120,
        "instruments":{
            "drum":{"tones":[{"waveform":"sine","frequency":1000,"duration":0.1,"attack":0,"release":0}]},
            "pad":{"tones":[{"waveform":"sine","volume":0,"attack":0,"release":0}]}},
        "patterns":{"p":{"drum":"X.x.","pad":["C4:2"]}},"order":["p"]}})");
    // The silent pad holds C4 for two beats, so it sets the pattern's length at one second without
    // adding to what is measured.
    ASSERT_EQ(clip->samples.size(), At(1));
    // The grid "X.x." covers one beat, so its repeat begins at 0.5 s. Each time, the accent falls
    // on the first step and the plain hit two steps, or 0.25 s, later.
    for (double hit : {0.0, 0.5}) {
        // 1000 Hz for 0.1 s is 100 cycles.
        EXPECT_NEAR(Crossings(*clip, hit, hit + 0.1), 100, 2) << hit;
        EXPECT_LT(Peak(*clip, hit + 0.101, hit + 0.249), 2) << hit;
        EXPECT_NEAR(Crossings(*clip, hit + 0.25, hit + 0.35), 100, 2) << hit;
        // An accent is louder than a plain hit.
        EXPECT_GT(Peak(*clip, hit, hit + 0.1), Peak(*clip, hit + 0.25, hit + 0.35) * 1.3) << hit;
    }
}

TEST(SongTest, ChordsLayerAndVelocitiesScale) {
    // At 60 beats a minute one beat is one second, so a single one-beat note fills the clip.
    auto song = [](const std::string& note) {
        return Make(R"({"song":{"bpm":60,"instruments":{"i":{"gate":1,"tones":[{"waveform":"sine",
            "volume":0.3,"attack":0,"release":0}]}},"patterns":{"p":{"i":[")" +
                    note + R"("]}},"order":["p"]}})");
    };
    const int one = Peak(*song("C4:1"), 0, 1);
    EXPECT_NEAR(one, 0.3 * 32767, 100);
    // Three notes at 0.3 add up to 0.9 at most, which stays below full scale, so the sum is not
    // clipped.
    EXPECT_GT(Peak(*song("C4+E4+G4:1"), 0, 1), one * 2);
    EXPECT_NEAR(Peak(*song("C4:1@0.5"), 0, 1), one / 2, 100);
    // A velocity of zero still takes up its time: a full second of zeros, not an empty clip.
    EXPECT_EQ(song("C4:1@0")->samples, std::vector<std::int16_t>(At(1), 0));
}

TEST(SongTest, SlicedSynthesisGivesTheSameSamplesAsAtOnce) {
    // Filtered noise carries state from sample to sample, so anything lost between two slices
    // would change the result.
    const std::string drones = R"({"loop":true,"length":0.3,"tones":[
        {"waveform":"noise","frequency":22050,"drone":true,"lowpass":800},
        {"waveform":"saw","frequency":110,"drone":true,"lowpass":900,"volume":0.3}]})";
    for (const std::string& recipe : {std::string(kLoopSong), drones}) {
        const auto whole = Make(recipe);
        // Kept outside the loop because each job reads its recipe through a pointer to this
        // object.
        const nlohmann::json j = nlohmann::json::parse(recipe);
        // Goes from a single unit of work per call, through a size that does not line up with
        // round lengths, to a very large slice.
        for (std::size_t slice : {1u, 97u, 4096u, 1000000u}) {
            ClipSynthesis job(DataNode(&j, "content/Sounds/Test.json", ""), "Sounds/Test");
            int steps = 0;
            // Step returns true once the clip is finished, so the body runs only for calls that
            // left work to do.
            while (!job.Step(slice)) {
                ++steps;
                ASSERT_TRUE(job.clip()->samples.empty()) << "nothing shows until it is done";
                ASSERT_LE(job.workDone(), job.workTotal());
            }
            EXPECT_TRUE(job.done());
            EXPECT_EQ(job.workDone(), job.workTotal());
            EXPECT_EQ(job.clip()->samples, whole->samples) << "slices of " << slice;
            // Guards the comparison itself: a Step that ignored its limit and did all the work at
            // once would still give equal samples.
            if (slice == 1) {
                EXPECT_GT(steps, 1000);
            }
        }
    }
}

TEST(SongTest, LoopsCarryTheirTailsOverTheJoin) {
    const auto clip = Make(kLoopSong);
    // Two patterns of three beats at 150 bpm; the last note rings on into the start.
    ASSERT_EQ(clip->samples.size(), At(2.4));
    EXPECT_GT(Peak(*clip, 0.0, 0.001), 1000);
    // The tail that rings past the end is mixed into the start, so the wave goes on across the
    // join without a jump.
    EXPECT_LE(JoinStepRatio(*clip), 1.0);
}

TEST(SongTest, DronesJoinTheirOwnLoopInWholeCycles) {
    // 100.25 Hz would end a quarter of a cycle into a new one: the drone plays 100 Hz, 50 whole cycles.
    const std::string tones = R"([
        {"waveform":"noise","frequency":22050,"lowpass":400,"volume":0.6,DRONE},
        {"waveform":"sine","frequency":100.25,"volume":0.4,DRONE}])";
    auto with = [&](const std::string& drone) {
        std::string t = tones;
        // Puts the given fields in place of each marker. The loop ends because the search minds
        // the case, and the replacement holds only a lower-case "drone".
        for (std::size_t at; (at = t.find("DRONE")) != std::string::npos;) t.replace(at, 5, drone);
        return Make(R"({"loop":true,"length":0.5,"tones":)" + t + "}");
    };
    const auto drone = with(R"("drone":true)");
    ASSERT_EQ(drone->samples.size(), At(0.5));
    EXPECT_LE(JoinStepRatio(*drone), 1.0);
    EXPECT_GT(Peak(*drone, 0, 0.001), 2000) << "full level from the first sample";
    // The same sounds as plain tones held for the loop start cold and end part-way through a cycle: the
    // join steps, which is what a drone is for.
    const auto plain = with(R"("duration":0.5,"attack":0,"release":0)");
    // The counterpart to the check above: it shows that the measure does react to a bad join, so a
    // low ratio for the drone means something.
    EXPECT_GT(JoinStepRatio(*plain), 3.0);

    const auto pure =
        Make(R"({"loop":true,"length":0.5,"tones":[{"waveform":"sine","frequency":100.25,"drone":true}]})");
    // 100 Hz, not 100.25: the last sample stands just short of a whole cycle.
    ASSERT_EQ(pure->samples.size(), At(0.5));
    // The last sample lies one step before the wave starts again at zero, so it is a small
    // negative value. A drone that kept its written pitch would end well away from zero.
    EXPECT_NEAR(pure->samples.back(), 32767 * std::sin(-2 * M_PI * 100 / kAudioSampleRate), 20);
}

TEST(SongTest, ClipsMadeOverFramesComeWhenReadyAndInTheOrderAsked) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Sounds");
    std::ofstream(dir.File("Sounds/A.json")) << kLoopSong;
    std::ofstream(dir.File("Sounds/B.json")) << kSong;
    std::ofstream(dir.File("Sounds/C.json")) << kLoopSong;
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    // Clips are cached by path, so what earlier tests loaded must go before the new root is used.
    AudioClips::ClearCache();

    const auto a = AudioClips::LoadInSlices("Sounds/A");
    const auto b = AudioClips::LoadInSlices("Sounds/B");
    // A second request returns the clip already in line and adds no new work, so two are pending
    // and not three.
    EXPECT_EQ(AudioClips::LoadInSlices("Sounds/B"), b) << "shared like any clip";
    EXPECT_EQ(AudioClips::Pending(), 2u);
    EXPECT_TRUE(a->samples.empty());
    EXPECT_FALSE(AudioClips::Ready(*a));
    // Asked for first, B is made first.
    AudioClips::Hurry(*b);
    // The budget is kept tiny so that the work spreads over many calls and the order of finishing
    // can be seen between them.
    while (!AudioClips::Ready(*b)) {
        AudioClips::Pump(0.0001);
        ASSERT_FALSE(AudioClips::Ready(*a) && !AudioClips::Ready(*b));
    }
    EXPECT_EQ(b->samples, Make(kSong)->samples);
    // Pump returns true while work is left, so the empty loop runs the queue dry.
    while (AudioClips::Pump(0.0001)) {
    }
    EXPECT_TRUE(AudioClips::Ready(*a));
    EXPECT_EQ(a->samples, Make(kLoopSong)->samples);

    // Without deferred loading, loading a clip that is still in line finishes it at once.
    AudioClips::SetDeferredLoading(false);
    const auto c = AudioClips::LoadInSlices("Sounds/C");
    // Load must fill the very object handed out before, because its holders keep that pointer.
    EXPECT_EQ(AudioClips::Load("Sounds/C"), c);
    AudioClips::SetDeferredLoading(true);
    // No Pump has run since C was asked for, so only Load can have finished it.
    EXPECT_TRUE(AudioClips::Ready(*c));
    // A and C hold the same recipe, so their samples can be compared directly.
    EXPECT_EQ(c->samples, a->samples);
    EXPECT_EQ(AudioClips::Pending(), 0u);

    // A missing recipe is reported when it is asked for, not later from inside a Pump.
    EXPECT_THROW(AudioClips::LoadInSlices("Sounds/Nowhere"), ContentError);
    Assets::SetRoot(oldRoot);
    // Clears the clips made from the temporary recipes, which would otherwise be served under the
    // same paths after the root is put back.
    AudioClips::ClearCache();
}

TEST(SongTest, LevelsAreMeasuredAgainstFullScale) {
    const auto half = Make(
        R"({"tones":[{"waveform":"sine","frequency":441,"duration":1,"attack":0,"release":0,"volume":0.5}]})");
    const ClipLevels l = MeasureLevels(*half);
    EXPECT_FLOAT_EQ(l.seconds, 1);
    // Half of full scale is 20 * log10(0.5) = -6.02 dB. The mean level of a sine lies 3.01 dB
    // below its peak, which gives -9.03; one second holds 441 whole cycles, so no cut cycle shifts
    // the mean.
    EXPECT_NEAR(l.peakDb, -6.02, 0.05);
    EXPECT_NEAR(l.rmsDb, -9.03, 0.05);
    // A clip without samples has no level at all, so both values are minus infinity and not a NaN
    // from dividing by a count of zero.
    const ClipLevels silent = MeasureLevels(AudioClip{});
    EXPECT_TRUE(std::isinf(silent.peakDb) && silent.peakDb < 0);
    EXPECT_TRUE(std::isinf(silent.rmsDb) && silent.rmsDb < 0);
}

TEST(SongTest, BrokenSongsNameTheFileAndTheField) {
    struct Case {
        const char* song;  // the song object
        const char* field;
    };
    const std::string ins = R"("instruments":{"i":{"tones":[{"waveform":"sine"}]}})";
    // Each song breaks a rule, and the expected field is where its author would have to look.
    // Three beats cannot repeat evenly into a pattern of four, so the note is named. Two patterns
    // of 40 s are too long together, so the order is named. C9 is about 8.4 kHz and a ratio of 8
    // takes it to some 67 kHz; the note is named there, not the instrument.
    const std::vector<Case> cases = {
        {R"({"instruments":{"i":{"tones":[{"waveform":"sine"}]}},"patterns":{},"order":[]})", "song.bpm"},
        {R"({"bpm":120,"patterns":{"p":{"i":["C4"]}},"order":["p"]})", "song.instruments"},
        {R"({"bpm":120,"instruments":{},"patterns":{},"order":["p"]})", "song.instruments"},
        {R"({"bpm":120,"instruments":{"i":{"tones":[]}},"patterns":{},"order":[]})",
         "song.instruments.i.tones"},
        {R"({"bpm":120,"instruments":{"i":{"tones":[{"waveform":"sine","ratio":2,"frequency":9}]}},
             "patterns":{},"order":[]})",
         "song.instruments.i.tones[0].ratio"},
        {R"({"bpm":120,INS,"patterns":{"p":{"j":["C4"]}},"order":["p"]})", "song.patterns.p.j"},
        {R"({"bpm":120,INS,"patterns":{"p":{"i":["C4","Q4"]}},"order":["p"]})", "song.patterns.p.i[1]"},
        {R"({"bpm":120,INS,"patterns":{"p":{"i":"x.q."}},"order":["p"]})", "song.patterns.p.i"},
        {R"({"bpm":120,INS,"patterns":{"p":{"i":["C4:0.5@loud"]}},"order":["p"]})", "song.patterns.p.i[0]"},
        {R"({"bpm":120,INS,"patterns":{"p":{"beats":4,"i":["C4:3"]}},"order":["p"]})",
         "song.patterns.p.i[0]"},
        {R"({"bpm":120,INS,"patterns":{"p":{"i":["C4:4"]}},"order":["q"]})", "song.order[0]"},
        {R"({"bpm":120,INS,"patterns":{"p":{"i":["C4:4"]}},"order":[]})", "song.order"},
        {R"({"bpm":60,INS,"patterns":{"p":{"i":["C4:40"]}},"order":["p","p"]})", "song.order"},
        {R"({"bpm":120,"instruments":{"i":{"tones":[{"waveform":"sine","ratio":8}]}},
             "patterns":{"p":{"i":["C9"]}},"order":["p"]})",
         "song.patterns.p.i[0]"},
    };
    for (const Case& c : cases) {
        std::string song = c.song;
        // Songs without the marker bring their own instruments or leave them out on purpose, so
        // they stay as written.
        if (auto at = song.find("INS"); at != std::string::npos) song.replace(at, 3, ins);
        const std::string recipe = R"({"song":)" + song + "}";
        try {
            Make(recipe);
            // Reached only when the broken recipe was accepted; the loop then goes on, so one run
            // shows all such cases.
            ADD_FAILURE() << "accepted " << recipe;
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            // The closing quote is part of the search, so an error at song.order[0] does not pass
            // for one at song.order.
            EXPECT_NE(msg.find("content/Sounds/Test.json: field '" + std::string(c.field) + "'"),
                      std::string::npos)
                << msg;
        }
    }
    // Drones belong to loops, hold one pitch for the whole loop, and need the loop's length.
    const std::vector<Case> drones = {
        {R"({"length":1,"tones":[{"waveform":"sine","frequency":100,"drone":true}]})", "tones[0].drone"},
        {R"({"loop":true,"length":1,"tones":[{"waveform":"sine","frequency":100,"frequencyEnd":200,
             "drone":true}]})",
         "tones[0].frequencyEnd"},
        {R"({"loop":true,"length":1,"tones":[{"waveform":"sine","frequency":100,"duration":1,"drone":true}]})",
         "tones[0].duration"},
        {R"({"loop":true,"tones":[{"waveform":"sine","frequency":100,"drone":true}]})", "length"},
        {R"({"kind":3,"tones":[{"waveform":"sine","frequency":100,"duration":1}]})", "kind"},
    };
    // Here the text is a whole recipe and not just a song object, so it is passed on without being
    // wrapped.
    for (const Case& c : drones) {
        try {
            Make(c.song);
            ADD_FAILURE() << "accepted " << c.song;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("field '" + std::string(c.field) + "'"), std::string::npos)
                << e.what();
        }
    }
}
