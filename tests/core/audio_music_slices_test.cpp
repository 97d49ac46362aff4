// Music that is still being made when a scene asks for it: the audio manager makes it a slice a frame,
// first in line, and starts it once it is ready, unless the music was switched off or stopped meanwhile.
#include <gtest/gtest.h>

#include <fstream>

#include "audio_fixture.h"
#include "engine/assets.h"
#include "engine/audio_synth.h"

using namespace engine;

namespace {
// Eight seconds of chords: several frames' worth of slices, however fast the machine.
constexpr const char* kSong = R"({"loop":true,"volume":0.3,"song":{"bpm":120,
    "instruments":{"pad":{"tones":[{"waveform":"saw","lowpass":900,"release":0.2},
                                   {"waveform":"square","ratio":2,"volume":0.2,"release":0.2}]}},
    "patterns":{"p":{"pad":["C4+E4+G4:4","F4+A4+C5:4","G4+B4+D5:4","C4+E4+G4:4"]}},
    "order":["p"]}})";

class MusicSlicesTest : public AudioFixture {
  protected:
    MusicSlicesTest() {
        std::filesystem::create_directories(content.path() + "/Sounds");
        for (const char* name : {"Run0", "Run1", "Menu"})
            std::ofstream(content.File(std::string("Sounds/") + name + ".json")) << kSong;
        oldRoot = Assets::Root();
        Assets::SetRoot(content.path());
        AudioClips::ClearCache();
        audio->bgm = {AudioClips::LoadInSlices("Sounds/Run0"), AudioClips::LoadInSlices("Sounds/Run1"),
                      AudioClips::LoadInSlices("Sounds/Menu")};
    }
    ~MusicSlicesTest() override {
        AudioClips::ClearCache();
        Assets::SetRoot(oldRoot);
    }
    // Frames until the clip is made (at most ten seconds' worth).
    void UntilReady(const AudioManager::Clip& clip) {
        for (int i = 0; i < 600 && !AudioClips::Ready(*clip); ++i) Frames(1);
        ASSERT_TRUE(AudioClips::Ready(*clip));
    }
    int MusicPlays() {
        int n = 0;
        for (const auto& c : device().calls())
            n += c.kind == Kind::Play && c.clip.rfind("Sounds/", 0) == 0 && c.loop;
        return n;
    }

    TempDir content;
    std::string oldRoot;
};
}  // namespace

TEST_F(MusicSlicesTest, TheMenuMusicStartsFromItsBeginningOnceMade) {
    const AudioManager::Clip menu = audio->bgm.back();
    audio->PlayBGMOnMenu();
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(audio->musicWaiting(), menu);
    EXPECT_EQ(MusicPlays(), 0);
    Frames(1);
    EXPECT_FALSE(AudioClips::Ready(*audio->bgm[0])) << "the menu's music went first in line";
    UntilReady(menu);
    EXPECT_FALSE(AudioClips::Ready(*audio->bgm[0]));
    Frames(1);
    ASSERT_TRUE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(audio->musicAudioSource->clip(), menu);
    EXPECT_EQ(audio->musicWaiting(), nullptr);
    ASSERT_EQ(MusicPlays(), 1);
    const auto& play = device().calls().back();
    EXPECT_EQ(play.clip, "Sounds/Menu");
    EXPECT_TRUE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, AudioManager::MusicVolume);
    EXPECT_FLOAT_EQ(play.start, 0);
    EXPECT_NEAR(menu->length(), 8, 1e-3);
    // The rest is made in the frames that follow, with nothing asked for.
    for (int i = 0; i < 1200 && AudioClips::Pending() > 0; ++i) Frames(1);
    EXPECT_EQ(AudioClips::Pending(), 0u);
}

TEST_F(MusicSlicesTest, SwitchedOffOrStoppedWhileBeingMadeItStaysSilent) {
    audio->PlayBGMOnMenu();
    system->ToggleMusic();  // off
    UntilReady(audio->bgm.back());
    Frames(2);
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(MusicPlays(), 0);
    system->ToggleMusic();  // on again: the menu's music, now ready, plays at once
    EXPECT_TRUE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(MusicPlays(), 1);

    audio->StopBGM();
    audio->PlayBGM();  // a run's music, still being made...
    const AudioManager::Clip run = audio->musicWaiting();
    ASSERT_NE(run, nullptr);
    EXPECT_NE(run, audio->bgm.back());
    audio->StopBGM();  // ...and the run is over before it is ready
    UntilReady(run);
    Frames(2);
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(MusicPlays(), 1);
}
