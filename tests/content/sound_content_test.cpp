// The shipped sounds: every clip the audio manager is given loads, starts at once and has the character
// its name promises (rewards rise, hurts fall, buttons are soft clicks, the rocket loop joins without a
// seam, the music loops); the positional carrier template is registered and fully 3D.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/audio_content.h"
#include "content/templates.h"
#include "core/audio_manager.h"
#include "core/static_services.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
using Clip = AudioManager::Clip;

float Peak(const AudioClip& c, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, c.samples.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(c.samples[i])));
    return peak / 32768.0f;
}

// Seconds until the clip first reaches a tenth of its peak.
float Onset(const AudioClip& c) {
    const float threshold = Peak(c) * 0.1f * 32768.0f;
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        if (std::abs(static_cast<float>(c.samples[i])) >= threshold)
            return static_cast<float>(i) / kAudioSampleRate;
    return c.length();
}

// Crossings of zero per second over the loud part of a stretch: a pitch estimate for tonal sounds.
float Pitch(const AudioClip& c, float fromFraction, float toFraction) {
    const std::size_t n = c.samples.size();
    const auto from = static_cast<std::size_t>(n * fromFraction),
               to = static_cast<std::size_t>(n * toFraction);
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++crossings;
    return crossings / 2.0f / (static_cast<float>(to - from) / kAudioSampleRate);
}

class SoundContentTest : public ::testing::Test {
  protected:
    SoundContentTest() {
        ResetStaticServices();
        RegisterTemplates(engine);
        audio = AddAudioManager(GameObject::Create("Managers"));
    }
    ~SoundContentTest() override { ResetStaticServices(); }

    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    AudioManager* audio = nullptr;
};
}  // namespace

TEST_F(SoundContentTest, EveryEffectStartsAtOnceWithoutClipping) {
    for (int t = 0; t <= ToInt(AudioType::UnlockChar); ++t) {
        const auto type = static_cast<AudioType>(t);
        const Clip clip = audio->ClipFor(type);
        if (type == AudioType::Collison) {
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr) << t;
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Peak(*clip), 0.95f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
        EXPECT_LT(clip->length(), 2.0f) << clip->name;
    }
    for (const Clip& clip :
         {audio->rocket2, audio->barrierCollison, audio->cannonFire, audio->cannonBallExplosion}) {
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Peak(*clip), 0.95f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
    }
    ASSERT_EQ(audio->bombClips.size(), 3u);
    for (const Clip& clip : audio->bombClips) {
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
    }
}

TEST_F(SoundContentTest, RewardsRiseAndHurtsFall) {
    for (AudioType type :
         {AudioType::Jump, AudioType::Diamond, AudioType::Life, AudioType::Box, AudioType::Magnet,
          AudioType::Gold, AudioType::HighScore, AudioType::OpenBox, AudioType::PowerUp,
          AudioType::HighScoreBar, AudioType::UnlockChar, AudioType::UpgradeStats}) {
        const Clip clip = audio->ClipFor(type);
        EXPECT_GT(Pitch(*clip, 0.55f, 0.85f), Pitch(*clip, 0, 0.3f) * 1.05f) << clip->name;
    }
    for (AudioType type :
         {AudioType::Fall, AudioType::Poison, AudioType::Enermy, AudioType::Trap, AudioType::end}) {
        const Clip clip = audio->ClipFor(type);
        EXPECT_LT(Pitch(*clip, 0.55f, 0.85f), Pitch(*clip, 0, 0.3f) * 0.95f) << clip->name;
    }
}

TEST_F(SoundContentTest, ButtonsAreSoftShortClicks) {
    ASSERT_EQ(audio->buttons.size(), 4u);
    const float effect = Peak(*audio->jump);
    for (const Clip& clip : audio->buttons) {
        EXPECT_LT(clip->length(), 0.25f) << clip->name;
        EXPECT_LT(Peak(*clip), effect * 0.6f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.002f) << clip->name;
    }
}

TEST_F(SoundContentTest, TheRocketLoopJoinsWithoutASeam) {
    const AudioClip& loop = *audio->rocket2;
    ASSERT_GT(loop.samples.size(), 1000u);
    // The level at the join matches the level just inside it.
    const std::size_t n = loop.samples.size(), w = 441;
    EXPECT_NEAR(Peak(loop, 0, w), Peak(loop, n - w, n), 0.15f);
    EXPECT_GT(Peak(loop, n - w, n), 0.2f);
    // The start clip is a rising ignition.
    EXPECT_GT(Pitch(*audio->rocket1, 0.55f, 0.85f), Pitch(*audio->rocket1, 0, 0.3f));
}

TEST_F(SoundContentTest, ThreeMusicLoopsTheMenusLast) {
    ASSERT_EQ(audio->bgm.size(), 3u);
    EXPECT_EQ(audio->bgm.back()->name, "Sounds/MusicMenu");
    for (const Clip& clip : audio->bgm) {
        EXPECT_GE(clip->length(), 8.0f) << clip->name;
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Peak(*clip), 0.95f) << clip->name;
    }
}

TEST_F(SoundContentTest, ThePositionalCarrierIsRegisteredAndFullyPositional) {
    for (const std::string& path : RegisteredTemplatePaths()) EXPECT_TRUE(engine.HasTemplate(path)) << path;
    EXPECT_EQ(audio->_audio3DPrefab, TemplatePaths::Audio3D);
    audio->Play3DAudio(AudioType3D::Bomb, {0, 4, 0});
    ASSERT_EQ(audio->_playingSounds.size(), 1u);
    const AudioSource& s = *audio->_playingSounds[0];
    EXPECT_EQ(s.spatialBlend(), 1);
    EXPECT_EQ(s.minDistance(), kAudio3DMinDistance);
    EXPECT_EQ(s.maxDistance(), kAudio3DMaxDistance);
    EXPECT_EQ(s.clip()->name, "Sounds/Bomb1");
    EXPECT_EQ(backend.audio().calls().back().clip, "Sounds/Bomb1");
}
