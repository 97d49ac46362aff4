// Audio sources through the headless device: play, pause, stop, loops and ends, positions, distance
// falloff from the camera, running with no device and changing devices, and sources that are destroyed.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets.h"
#include "engine/audio_synth.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using Kind = HeadlessAudioDevice::Call::Kind;

namespace {
// Only the sample count sets a clip's length: seconds times kAudioSampleRate, cut to a whole
// number. No test here looks at the sample value itself.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * kAudioSampleRate), 100);
    return c;
}

class AudioTest : public ::testing::Test {
  protected:
    // HeadlessBackend brings an audio device of its own, so this puts the fixture's device in its
    // place before each test body and every call can be read from `device`.
    void SetUp() override { engine.audio().SetDevice(device); }

    AudioSource* MakeSource(const std::string& clip = "Sounds/Beep", float seconds = 1) {
        auto* s = GameObject::Create("Sound")->AddComponent<AudioSource>();
        s->SetClip(Clip(clip, seconds));
        return s;
    }

    // Members are built in this order and destroyed in reverse. The backend is built on the engine
    // and the device is given the address of its clock, so the engine has to come first.
    Engine engine;
    // Each frame lasts 0.05 s, so Run(4) is 0.2 s and Run(10) half a second. The times expected in
    // the tests below all rest on this step.
    HeadlessBackend backend{engine, 0.05f};
    std::shared_ptr<HeadlessAudioDevice> device = std::make_shared<HeadlessAudioDevice>(&engine.clock());
};
}  // namespace

TEST_F(AudioTest, PlayingRunsToTheEndOfTheClipThenStops) {
    auto* s = MakeSource("Sounds/Jump", 0.5f);
    s->SetVolume(0.8f);
    s->Play();
    // An ASSERT, because calls().back() below needs at least one recorded call.
    ASSERT_EQ(device->Count(Kind::Play), 1);
    const auto& play = device->calls().back();
    EXPECT_EQ(play.clip, "Sounds/Jump");
    EXPECT_FALSE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, 0.8f);
    EXPECT_FLOAT_EQ(play.start, 0);
    EXPECT_TRUE(s->isPlaying());
    backend.Run(4);  // 0.2 s
    // Near rather than equal: the position comes from adding up frames of 0.05f, which has no
    // exact binary form.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    EXPECT_TRUE(s->isPlaying());
    backend.Run(6);  // 0.5 s: the clip is over
    EXPECT_FALSE(s->isPlaying());
    // Reaching the end rewinds the source to 0, so it does not stay at 0.5.
    EXPECT_FLOAT_EQ(s->time(), 0);
    EXPECT_TRUE(device->AudibleVoices().empty());
}

TEST_F(AudioTest, LoopingKeepsPlayingAndWrapsItsPosition) {
    auto* s = MakeSource("Sounds/Music", 0.5f);
    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(device->calls().back().loop);
    backend.Run(14);  // 0.7 s
    EXPECT_TRUE(s->isPlaying());
    // 0.7 s into a 0.5 s loop is one full pass and 0.2 s of the next.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    // Turning the loop off while playing carries on from the same place, and then ends.
    s->SetLoop(false);
    // Changing the loop flag of a playing source has to reach the device as a fresh call, one that
    // carries both the new flag and the current place.
    EXPECT_FALSE(device->calls().back().loop);
    EXPECT_NEAR(device->calls().back().start, 0.2f, 1e-4f);
    backend.Run(5);  // 0.45 s into the clip
    EXPECT_TRUE(s->isPlaying());
    // Two more frames lead to 0.55 s, past the 0.5 s end that no longer wraps.
    backend.Run(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseKeepsThePlaceResumeAndPlayGoOnStopRewinds) {
    auto* s = MakeSource();
    s->Play();
    backend.Run(4);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_EQ(device->Count(Kind::Pause), 1);
    backend.Run(10);  // half a second paused
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->UnPause();
    EXPECT_EQ(device->Count(Kind::Resume), 1);
    backend.Run(2);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    // Play on a paused source resumes (the rocket and music switches rely on it) ...
    s->Pause();
    s->Play();
    // The counts add up over the whole test: this is the second Resume, and Play still stands at
    // one because no new voice was started.
    EXPECT_EQ(device->Count(Kind::Resume), 2);
    EXPECT_EQ(device->Count(Kind::Play), 1);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    // ... while Play on a playing source starts it over.
    s->Play();
    EXPECT_EQ(device->Count(Kind::Play), 2);
    EXPECT_FLOAT_EQ(device->calls().back().start, 0);
    EXPECT_EQ(device->Count(Kind::Stop), 1);  // the old voice
    s->UnPause();                             // not paused: nothing
    EXPECT_EQ(device->Count(Kind::Resume), 2);
    backend.Run(2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    EXPECT_TRUE(device->AudibleVoices().empty());
    s->SetTime(0.6f);  // a stopped source starts where it is set to
    s->Play();
    EXPECT_NEAR(device->calls().back().start, 0.6f, 1e-5f);
    // The source is playing now, so a seek goes to the device at once: the last start moves from
    // 0.6 to 1.0, the end of the one-second clip.
    s->SetTime(5);  // clamped to the clip
    EXPECT_NEAR(device->calls().back().start, 1.0f, 1e-5f);
}

TEST_F(AudioTest, AnotherClipStopsTheOldOneAndNoClipPlaysNothing) {
    auto* s = MakeSource();
    s->Play();
    // Setting a clip stops the voice of the old one but does not start the new one; that takes
    // another Play.
    s->SetClip(Clip("Sounds/Other", 1));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->Count(Kind::Stop), 1);
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // Still the one Play from the start of the test: with a null clip the source does not reach
    // the device at all.
    EXPECT_EQ(device->Count(Kind::Play), 1);
}

TEST_F(AudioTest, PositionalVolumeFallsOffLinearlyFromMinToMaxDistance) {
    auto* cam = GameObject::Create("Main Camera Game")->AddComponent<Camera>();
    // The listener is the camera with this tag. It stays at the origin through the cases, so a
    // source's y is its distance.
    cam->gameObject()->SetTag("MainCamera");
    struct Case {
        float blend;
        float distance;
        float volume;
    };
    // The falloff is 1 up to 5, 0 from 25 on, and (25 - distance) / 20 between. The blend mixes it
    // with the full volume: at 15 the falloff is 0.5, so blend 0.5 gives 0.5 + 0.5 * 0.5 = 0.75,
    // and times the volume of 0.5 that is 0.375. Blend 0 ignores distance.
    for (const Case& c : std::vector<Case>{{1, 0, 0.5f},
                                           {1, 5, 0.5f},
                                           {1, 15, 0.25f},
                                           {1, 25, 0},
                                           {1, 40, 0},
                                           {0.5f, 15, 0.375f},
                                           {0.5f, 40, 0.25f},
                                           {0, 40, 0.5f}}) {
        auto* s = MakeSource();
        s->SetVolume(0.5f);
        s->SetSpatialBlend(c.blend);
        s->SetMinDistance(5);
        s->SetMaxDistance(25);
        s->transform()->SetPosition({0, c.distance, 0});
        s->Play();
        EXPECT_NEAR(device->calls().back().volume, c.volume, 1e-5f) << c.blend << " at " << c.distance;
        EXPECT_NEAR(s->effectiveVolume(), c.volume, 1e-5f);
        // Removed before the next case, so the SetVolume counts further down can only come from
        // the one source made after the loop.
        Destroy(s->gameObject());
    }
    // The listener moves: the device hears of the new volume once, in the next frame.
    auto* s = MakeSource();
    s->SetSpatialBlend(1);
    s->SetMinDistance(5);
    s->SetMaxDistance(25);
    s->transform()->SetPosition({0, 10, 0});  // 10 away: 0.75
    s->Play();
    // One frame to settle, then the list is cleared, so the counts below cover single frames.
    backend.StepFrame();
    device->ClearCalls();
    backend.StepFrame();
    EXPECT_EQ(device->Count(Kind::SetVolume), 0);  // nothing changed
    cam->transform()->SetPosition({0, -10, 0});    // 20 away: 0.25
    backend.StepFrame();
    ASSERT_EQ(device->Count(Kind::SetVolume), 1);
    EXPECT_NEAR(device->calls().back().volume, 0.25f, 1e-5f);
    // The voice itself must have taken the new volume, beyond the call being recorded.
    EXPECT_NEAR(device->voice(device->calls().back().voice)->volume, 0.25f, 1e-5f);
}

TEST_F(AudioTest, WithoutADeviceSourcesKeepTheirStateOnRealTime) {
    // Takes away the device that SetUp installed, so the source has to work out its position and
    // its end without any voice to ask.
    engine.audio().SetDevice(nullptr);
    auto* s = MakeSource("Sounds/Rocket", 0.5f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Time::SetTimeScale(0);  // sound runs on real time, paused game or not
    backend.Run(4);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->Pause();
    backend.Run(4);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->Play();
    // Play resumed from 0.2 s, and six frames add 0.3 s, which is just the clip's 0.5 s.
    backend.Run(6);  // the end
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    Time::SetTimeScale(1);
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(AudioTest, ANewDeviceTakesOverPlayingSourcesWhereTheyAre) {
    engine.audio().SetDevice(nullptr);
    auto* playing = MakeSource("Sounds/Music", 2);
    playing->SetLoop(true);
    playing->Play();
    auto* paused = MakeSource("Sounds/Paused", 2);
    paused->Play();
    backend.Run(6);  // 0.3 s
    paused->Pause();
    auto second = std::make_shared<HeadlessAudioDevice>(&engine.clock());
    engine.audio().SetDevice(second);
    ASSERT_EQ(second->Count(Kind::Play), 1);  // the paused one waits to be unpaused
    EXPECT_EQ(second->calls()[0].clip, "Sounds/Music");
    EXPECT_TRUE(second->calls()[0].loop);
    EXPECT_NEAR(second->calls()[0].start, 0.3f, 1e-4f);
    // This source was paused before the second device arrived and has no voice there, so UnPause
    // shows up as a Play from 0.3 s and not as a Resume.
    paused->UnPause();
    ASSERT_EQ(second->Count(Kind::Play), 2);
    EXPECT_NEAR(second->calls().back().start, 0.3f, 1e-4f);
    // And away again: the old device's voices are stopped.
    engine.audio().SetDevice(device);
    EXPECT_EQ(second->Count(Kind::Stop), 2);
    // Both sources were started with no device set, so these two are the first Plays this device
    // hears.
    EXPECT_EQ(device->Count(Kind::Play), 2);
    EXPECT_TRUE(second->AudibleVoices().empty());
}

TEST_F(AudioTest, DestroyingASourceSilencesItsVoice) {
    auto* s = MakeSource();
    s->Play();
    // Kept by value, because the source cannot be asked for its voice once it is destroyed.
    const VoiceId voice = device->calls().back().voice;
    backend.StepFrame();
    Destroy(s->gameObject());
    backend.StepFrame();
    EXPECT_TRUE(device->voice(voice)->stopped);
    EXPECT_TRUE(engine.audio().sources().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheComponentFirstRuns) {
    auto* o = GameObject::Create("Carrier");
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(Clip("Sounds/Bomb", 1));
    // Set after AddComponent and still honoured, since the start waits for the component's first
    // frame.
    s->SetPlayOnAwake(true);
    EXPECT_FALSE(s->isPlaying());
    backend.StepFrame();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(device->Count(Kind::Play), 1);
}

TEST(HeadlessAudioDeviceTest, RunsVoicesOnItsOwnTimeWhenGivenNoClock) {
    // With no clock to follow, time passes for this device only through Advance.
    HeadlessAudioDevice d;
    const auto clip = Clip("Sounds/Beep", 1);
    const VoiceId once = d.Play(clip, false, 1, 0.25f);
    const VoiceId looped = d.Play(clip, true, 1, 0);
    d.Advance(0.5f);
    EXPECT_FLOAT_EQ(d.Position(once), 0.75f);
    d.Pause(once);
    d.Advance(1);
    EXPECT_FLOAT_EQ(d.Position(once), 0.75f);
    // For the device a paused voice still counts as playing, and only AudibleVoices leaves it out.
    // AudioSource::isPlaying differs: it is false while paused.
    EXPECT_TRUE(d.IsPlaying(once));
    EXPECT_EQ(d.AudibleVoices(), std::vector<VoiceId>{looped});
    d.Resume(once);
    d.Advance(0.25f);
    EXPECT_FALSE(d.IsPlaying(once));
    // A voice that has ended stays at the clip's length, whereas an AudioSource goes back to 0.
    EXPECT_FLOAT_EQ(d.Position(once), 1);
    EXPECT_TRUE(d.IsPlaying(looped));
    // Never paused, so it has run 0.5 + 1 + 0.25 = 1.75 s, which wraps to 0.75.
    EXPECT_FLOAT_EQ(d.Position(looped), 0.75f);
    d.Stop(looped);
    EXPECT_FALSE(d.IsPlaying(looped));
    // An id that was never handed out gives false and null.
    EXPECT_FALSE(d.IsPlaying(999));
    EXPECT_EQ(d.voice(999), nullptr);
}

// Start-up reads every sound and makes none: a sound is made the first time a device that plays samples
// starts it, never for one that hears nothing, and its length is known all along.
TEST_F(AudioTest, ASoundIsMadeWhenItIsFirstHeard) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Sounds");
    const char* tone =
        R"({"tones":[{"waveform":"sine","frequency":441,"duration":0.1,"attack":0,"release":0,"volume":0.5}]})";
    for (const char* name : {"A", "B", "C", "D", "E"})
        std::ofstream(dir.File(std::string("Sounds/") + name + ".json")) << tone;
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    AudioClips::ClearCache();

    ASSERT_TRUE(AudioClips::DeferredLoading()) << "the default";
    const auto a = AudioClips::Load("Sounds/A");
    const auto b = AudioClips::Load("Sounds/B");
    EXPECT_TRUE(a->samples.empty());
    EXPECT_FALSE(AudioClips::Ready(*a));
    EXPECT_EQ(AudioClips::Pending(), 0u) << "nothing is in line to be made in the background";
    EXPECT_FLOAT_EQ(a->length(), 0.1f) << "known before it is made";
    auto* s = GameObject::Create("Sound")->AddComponent<AudioSource>();
    s->SetClip(a);
    s->Play();
    EXPECT_TRUE(AudioClips::Ready(*a));
    EXPECT_EQ(a->samples.size(), static_cast<std::size_t>(0.1f * kAudioSampleRate));
    EXPECT_EQ(device->Count(Kind::Play), 1);
    EXPECT_FALSE(AudioClips::Ready(*b)) << "a sound not played is never made";
    while (AudioClips::Pump(0.0001)) {
    }
    EXPECT_FALSE(AudioClips::Ready(*b));
    AudioClips::Hurry(*b);
    EXPECT_EQ(AudioClips::Pending(), 1u) << "asked for, it joins the line";
    // A backend that makes the line in its own idle time: the frame's Pump leaves it, PumpIdle makes it.
    AudioClips::SetPumpedWhenIdle(true);
    EXPECT_TRUE(AudioClips::Pump(1.0)) << "still in line";
    EXPECT_FALSE(AudioClips::Ready(*b));
    while (AudioClips::PumpIdle(0.0001)) {
    }
    AudioClips::SetPumpedWhenIdle(false);
    EXPECT_EQ(AudioClips::Pending(), 0u);
    EXPECT_EQ(b->samples, a->samples);
    const auto e = AudioClips::Load("Sounds/E");
    AudioClips::Hurry(*e);
    while (AudioClips::Pump(0.0001)) {
    }
    EXPECT_EQ(e->samples, a->samples) << "back to the frame's Pump";

    // A device that only follows its voices (a recorder of what would be heard) needs nothing made.
    class Silent : public HeadlessAudioDevice {
      public:
        using HeadlessAudioDevice::HeadlessAudioDevice;
        bool PlaysSamples() const override { return false; }
    };
    engine.audio().SetDevice(std::make_shared<Silent>(&engine.clock()));
    const auto d = AudioClips::Load("Sounds/D");
    auto* quiet = GameObject::Create("Quiet")->AddComponent<AudioSource>();
    quiet->SetClip(d);
    quiet->Play();
    EXPECT_TRUE(quiet->isPlaying());
    EXPECT_FALSE(AudioClips::Ready(*d));
    // It plays its length all the same, and ends.
    for (int i = 0; i < 10; ++i) backend.StepFrame();
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(AudioClips::Ready(*d));

    AudioClips::SetDeferredLoading(false);
    const auto c = AudioClips::Load("Sounds/C");
    AudioClips::SetDeferredLoading(true);
    EXPECT_TRUE(AudioClips::Ready(*c));
    EXPECT_EQ(c->samples, a->samples) << "made at once without deferred loading";
    Assets::SetRoot(oldRoot);
    AudioClips::ClearCache();
}

// The browser's start-up reads no recipe: each is read when its clip is first needed or by ReadNext (one a
// frame after the first), and a broken one still stops with one line naming the file and the field.
TEST_F(AudioTest, DeferredReadingReadsEveryRecipeLaterAndStillRefusesBrokenOnes) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Sounds");
    std::ofstream(dir.File("Sounds/A.json"))
        << R"({"tones":[{"waveform":"sine","frequency":441,"duration":0.1,"attack":0,"release":0}]})";
    std::ofstream(dir.File("Sounds/Music.json"))
        << R"({"loop": true, "song": {"bpm": 120, "instruments": {"lead": {"tones": [{"waveform": "square"}]}},
              "patterns": {"a": {"lead": ["C4:1", "E4:1"]}}, "order": ["a", "a"]}})";
    std::ofstream(dir.File("Sounds/Broken.json"))
        << R"({"song": {"bpm": 120, "instruments": {"lead": {"tones": [{"waveform": "sine"}]}},
              "patterns": {"a": {"lead": ["C4:1", "H9:1"]}}, "order": ["a"]}})";
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    AudioClips::ClearCache();
    AudioClips::SetDeferredReading(true);
    struct Restore {
        std::string root;
        ~Restore() {
            AudioClips::SetDeferredReading(false);
            Assets::SetRoot(root);
            AudioClips::ClearCache();
        }
    } restore{oldRoot};

    // Nothing is read: a missing or broken recipe does not stop the loading.
    const auto a = AudioClips::Load("Sounds/A");
    const auto music = AudioClips::Load("Sounds/Music");
    const auto broken = AudioClips::Load("Sounds/Broken");
    const auto missing = AudioClips::Load("Sounds/Missing");
    EXPECT_EQ(AudioClips::Load("Sounds/A"), a) << "still one clip a path";
    for (const auto& c : {a, music, broken, missing}) {
        EXPECT_FALSE(AudioClips::Ready(*c)) << c->name;
        EXPECT_EQ(c->length(), 0) << c->name << ": unknown until read";
    }

    // Needed first: read and made there and then, into the clip handed out.
    auto* s = GameObject::Create("Sound")->AddComponent<AudioSource>();
    s->SetClip(a);
    s->Play();
    EXPECT_TRUE(AudioClips::Ready(*a));
    EXPECT_FLOAT_EQ(a->length(), 0.1f);
    EXPECT_EQ(a->samples.size(), static_cast<std::size_t>(0.1f * kAudioSampleRate));

    // The rest one at a time, in the order asked for: read (the length known) but not made.
    EXPECT_TRUE(AudioClips::ReadNext());
    EXPECT_FLOAT_EQ(music->length(), 2.0f) << "two patterns of two beats at 120 bpm";
    EXPECT_FALSE(AudioClips::Ready(*music));
    auto errorOf = [] {
        try {
            AudioClips::ReadNext();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(errorOf().rfind("content/Sounds/Broken.json: field 'song.patterns.a.lead[1]' names \"H9\"", 0),
              0u);
    EXPECT_EQ(errorOf().rfind("content/Sounds/Missing.json: file is missing", 0), 0u);
    EXPECT_FALSE(AudioClips::ReadNext()) << "every recipe read";
    AudioClips::Hurry(*music);
    while (AudioClips::Pump(0.001)) {
    }
    EXPECT_TRUE(AudioClips::Ready(*music));
    EXPECT_EQ(music->samples.size(), static_cast<std::size_t>(2 * kAudioSampleRate));
}
