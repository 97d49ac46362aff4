// The headless backend: frames at a fixed time, scripted input, kept draw lists and recorded audio.
#include "engine/backend/headless/headless_backend.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/sprite.h"

using namespace engine;

TEST(HeadlessBackendTest, RecordsWhatAudioWasAskedToPlayOnRealTime) {
    Engine engine;
    // Steps of 0.05 s. The backend's own device is already in use by the engine, so no SetDevice
    // call is needed.
    HeadlessBackend backend(engine, 0.05f);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Sounds/Test";
    clip->samples.assign(kAudioSampleRate / 2, 1000);  // half a second
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();
    ASSERT_EQ(backend.audio().Count(HeadlessAudioDevice::Call::Kind::Play), 1);
    EXPECT_EQ(backend.audio().calls()[0].clip, "Sounds/Test");
    Time::SetTimeScale(0);  // sound keeps real time
    backend.Run(4);
    // 0.2 s have passed, less than the clip's half second, though the time scale is 0.
    EXPECT_EQ(backend.audio().AudibleVoices().size(), 1u);
    backend.Run(8);
    EXPECT_TRUE(backend.audio().AudibleVoices().empty()) << "a half-second clip has ended after 0.6 s";
}

TEST(HeadlessBackendTest, KeepsEachFramesDrawListAndHash) {
    Engine engine;
    HeadlessBackend backend(engine);
    auto* o = GameObject::Create("block");
    o->AddComponent<SpriteRenderer>()->SetSize({1, 1});
    int frames = 0;
    // Called once for each frame run, by Run and RunSeconds alike, which is how `frames` comes to
    // 6.
    backend.SetFrameCallback([&](const DrawList& d) {
        ++frames;
        EXPECT_EQ(d.world.size(), 1u);
    });
    backend.Run(3);
    o->transform()->SetPosition({1, 0});
    // At the default 1/60 s per frame this is 0.05 * 60 = 3 more frames.
    backend.RunSeconds(0.05f);
    EXPECT_EQ(frames, 6);
    ASSERT_EQ(backend.frameHashes().size(), 6u);
    // Frames 1 and 3 show an unmoved block and must hash alike, so the hash cannot depend on time
    // or frame number. Index 3 is the first frame after the move.
    EXPECT_EQ(backend.frameHashes()[0], backend.frameHashes()[2]);
    EXPECT_NE(backend.frameHashes()[2], backend.frameHashes()[3]) << "the moved sprite changes the digest";
    EXPECT_NEAR(engine.clock().unscaledTime, 6.0 / 60, 1e-6);
}
