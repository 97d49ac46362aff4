// The SDL2_mixer audio device on SDL's dummy sound driver (it consumes samples in real time without a
// sound card): voices play, report their position, end, loop, pause and stop; no device means silence
// said once in the log.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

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
