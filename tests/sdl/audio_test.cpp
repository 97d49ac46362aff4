// The desktop audio device on SDL's dummy sound driver (it consumes samples in real time without a sound
// card): voices play, report their position, end, loop, pause and stop; what a buffer holds is the voices'
// samples at their volumes, summed and held to full scale; no device means silence said once in the log.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/log.h"
#include "sdl_fixture.h"

using engine::sdl::SdlAudioDevice;

namespace {

// Drives the audio device in real time: each fixture test opens a fresh device on the dummy
// driver, plays generated sine clips and judges the result through the voice number that Play
// returns, where 0 means that nothing was started. Since playback runs on its own clock, changes
// are awaited with WaitFor, which pumps the device and polls a condition, while fixed sleeps are
// kept for showing that nothing moves. The last test stands outside the fixture because it needs
// opening to fail.
std::shared_ptr<const engine::AudioClip> Tone(float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "Test/Tone";
    c->samples.resize(static_cast<std::size_t>(seconds * engine::kAudioSampleRate));
    for (std::size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.06));
    return c;
}

// Waits (pumping the device) until the condition holds or two seconds pass.
bool WaitFor(SdlAudioDevice& d, const std::function<bool()>& cond) {
    // The steady clock keeps the two-second limit right even if the system time is changed during
    // a run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        // Pumping comes before the check, so a change that pumping brings about is seen in the
        // same round.
        d.Pump();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver choice has to be in place before Open, because SDL picks its audio driver
        // when its audio is initialised.
        sdltest::UseDummyDrivers();
        device = SdlAudioDevice::Open();
        ASSERT_NE(device, nullptr) << "the dummy driver opens without a sound card";
    }
    std::shared_ptr<SdlAudioDevice> device;
};

TEST_F(AudioTest, ShortClipPlaysAdvancesAndEnds) {
    const auto clip = Tone(0.15f);
    const auto v = device->Play(clip, false, 1, 0);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_TRUE(WaitFor(*device, [&] { return device->Position(v) > 0.02f; })) << "the mixer takes samples";
    EXPECT_TRUE(WaitFor(*device, [&] { return !device->IsPlaying(v); })) << "a clip without loop ends";
    EXPECT_EQ(device->liveVoices(), 0u) << "its channel is given back";
}

TEST_F(AudioTest, StartPositionIsWhereItBegins) {
    // Starting a 2 s clip at 1.5 s leaves 0.5 s, well inside the limit of WaitFor; played from the
    // beginning, it would run into that limit.
    const auto v = device->Play(Tone(2), false, 1, 1.5f);
    EXPECT_GE(device->Position(v), 1.5f);
    EXPECT_TRUE(WaitFor(*device, [&] { return !device->IsPlaying(v); })) << "only the last half second plays";
    EXPECT_EQ(device->Play(Tone(1), false, 1, 3.0f), 0u) << "past the end of a clip there is nothing to play";
}

TEST_F(AudioTest, LoopWrapsAroundAndNeverEnds) {
    const auto clip = Tone(0.1f);
    const auto v = device->Play(clip, true, 0.5f, 0.05f);  // a loop that starts half-way
    float last = device->Position(v);
    bool wrapped = false;
    EXPECT_TRUE(WaitFor(*device, [&] {
        const float p = device->Position(v);
        // A position lower than the one before it means the loop has restarted, for example 0.09
        // followed by 0.01. The flag stays set, so the rising positions after the wrap don't undo
        // it.
        wrapped = wrapped || p < last;
        last = p;
        return wrapped && p > 0.06f;  // went past the end and on again past the starting point
    }));
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_LE(device->Position(v), clip->length());
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(AudioTest, PausedVoiceHoldsItsPosition) {
    // Three seconds of sound outlast the sleeps below, so the voice can't reach its end while it
    // is being watched.
    const auto v = device->Play(Tone(3), false, 1, 0);
    ASSERT_TRUE(WaitFor(*device, [&] { return device->Position(v) > 0.05f; }));
    device->Pause(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let a buffer in flight finish
    const float held = device->Position(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(device->Position(v), held);
    EXPECT_TRUE(device->IsPlaying(v)) << "paused is not ended";
    device->Resume(v);
    EXPECT_TRUE(WaitFor(*device, [&] { return device->Position(v) > held + 0.05f; }));
}

TEST_F(AudioTest, VoicesAreIndependentAndStopIsFinal) {
    // Both voices loop, so b can't end by itself and a can only fall silent through Stop.
    const auto a = device->Play(Tone(3), true, 1, 0);
    const auto b = device->Play(Tone(3), true, 1, 0);
    EXPECT_NE(a, b);
    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
    device->SetVolume(a, 1);  // on a stopped voice: nothing happens
    device->Resume(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_FALSE(device->IsPlaying(12345));
}

TEST_F(AudioTest, EveryChannelBusyDropsTheSoundWithOneWarning) {
    engine::LogCapture log;
    // Looping clips keep their channels, so none comes free while the rest are being filled.
    for (int i = 0; i < SdlAudioDevice::kChannels; ++i) ASSERT_NE(device->Play(Tone(3), true, 1, 0), 0u);
    EXPECT_EQ(device->Play(Tone(1), false, 1, 0), 0u);
    EXPECT_EQ(device->Play(Tone(1), false, 1, 0), 0u);
    EXPECT_EQ(log.Count("voices busy"), 1);
}

// A clip of one value throughout: what a buffer holds then depends on the voices, not on where they are.
std::shared_ptr<const engine::AudioClip> Level(std::int16_t value, std::size_t frames) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "Test/Level";
    c->samples.assign(frames, value);
    return c;
}

// With the device held still (its callback not called), each Mix hears exactly the buffer's frames.
class MixTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        SDL_PauseAudioDevice(device->sdlDevice(), 1);
    }
    std::vector<std::int16_t> Mix(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 777);
        device->Mix(out.data(), frames);
        return out;
    }
};

TEST_F(MixTest, BufferIsTheVoicesSummedAtTheirVolumes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int16_t, float>> voices;  // level, volume
        std::int16_t heard;
    };
    const Case cases[] = {
        {"nothing playing is silence", {}, 0},
        {"one voice at full volume as it lies", {{1000, 1}}, 1000},
        {"half volume halves it", {{1000, 0.5f}}, 500},
        {"negative samples too", {{-1000, 0.25f}}, -250},
        {"voices add up", {{1000, 1}, {-300, 1}, {200, 0.5f}}, 800},
        {"held at full scale above", {{30000, 1}, {30000, 1}}, 32767},
        {"and below", {{-30000, 1}, {-30000, 1}}, -32768},
        {"silent at volume 0", {{1000, 0}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<engine::VoiceId> ids;
        for (auto [level, volume] : c.voices)
            ids.push_back(device->Play(Level(level, 4000), true, volume, 0));
        const auto out = Mix(3000);  // past one callback's buffer
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.heard) << c.what << ", frame " << i;
        for (auto id : ids) device->Stop(id);
    }
}

TEST_F(MixTest, VoicesMoveOnByWhatWasMixed) {
    auto ramp = std::make_shared<engine::AudioClip>();
    ramp->samples.resize(100);
    for (std::size_t i = 0; i < ramp->samples.size(); ++i) ramp->samples[i] = static_cast<std::int16_t>(i);
    const auto once = device->Play(ramp, false, 1, 0);
    const auto loop = device->Play(ramp, true, 1, 90 / float(engine::kAudioSampleRate));
    auto out = Mix(30);
    // The loop began at frame 90 and wrapped to the clip's start after 10 frames.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i + (i < 10 ? 90 + i : i - 10));
    EXPECT_FLOAT_EQ(device->Position(once), 30.0f / engine::kAudioSampleRate);
    EXPECT_FLOAT_EQ(device->Position(loop), 20.0f / engine::kAudioSampleRate);

    device->Pause(loop);
    out = Mix(80);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], i < 70 ? 30 + i : 0)
            << "the clip ends at frame 100, " << i;
    EXPECT_FALSE(device->IsPlaying(once));
    EXPECT_FLOAT_EQ(device->Position(once), 100.0f / engine::kAudioSampleRate)
        << "an ended clip is at its end";
    EXPECT_FLOAT_EQ(device->Position(loop), 20.0f / engine::kAudioSampleRate) << "a paused voice stays";
    EXPECT_TRUE(device->IsPlaying(loop));
    device->Pump();
    EXPECT_EQ(device->liveVoices(), 1u) << "the ended voice is given back, the paused one kept";
}

TEST(AudioWithoutDevice, RunsSilentlyAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture log;
    EXPECT_EQ(SdlAudioDevice::Open(), nullptr);
    EXPECT_EQ(SdlAudioDevice::Open(), nullptr);
    EXPECT_EQ(log.Count("runs silently"), 1);
    // The environment belongs to the whole process, so the dummy driver is put back for tests that
    // run afterwards.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
