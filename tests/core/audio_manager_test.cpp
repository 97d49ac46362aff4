// The audio manager through the recording device: every effect type and its clip, positional falloff, the
// playing list, the rocket's start and loop, explosions, the music of each scene and both switches.
#include "scene/audio_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "audio_fixture.h"
#include "engine/time.h"

using namespace engine;

namespace {
// The tests drive the manager through its public calls and the settings' switches, step frames of
// 1/60 s, and check two views of the device. The call log tells what was started or resumed, and
// the audible voices tell what sounds now. Comparing the two separates a sound that carries on
// from one that starts over: it is heard again, yet no new Play is logged. Many tests clear the
// log first, so that their counts cover only the step under test.
class AudioManagerTest : public AudioFixture {};
}  // namespace

TEST_F(AudioManagerTest, EveryEffectTypePlaysItsClip) {
    const std::pair<AudioType, const char*> table[] = {
        {AudioType::Jump, "jump"},
        {AudioType::Fall, "fall"},
        {AudioType::Diamond, "diamond"},
        {AudioType::Poison, "poison"},
        {AudioType::Life, "life"},
        {AudioType::Box, "box"},
        {AudioType::Magnet, "magnet"},
        {AudioType::Gold, "gold"},
        {AudioType::Enermy, "enermy"},
        {AudioType::Trap, "trap"},
        {AudioType::HighScore, "highScore"},
        {AudioType::OpenBox, "openBox"},
        {AudioType::ButtonNormal, "button0"},
        {AudioType::ButtonShow, "button1"},
        {AudioType::ButtonDismiss, "button2"},
        {AudioType::ButtonHigh, "button3"},
        {AudioType::end, "end"},
        {AudioType::UpgradeStats, "upgradeStats"},
        {AudioType::PowerUp, "powerUp"},
        {AudioType::HighScoreBar, "highScoreBar"},
        {AudioType::UnlockChar, "unlockChar"},
    };
    for (const auto& [type, clip] : table) {
        // Cleared for each row, so that a count of exactly one also catches a type that starts a
        // second clip.
        device().ClearCalls();
        audio->PlayAudio(type);
        ASSERT_EQ(device().Count(Kind::Play), 1) << clip;
        EXPECT_EQ(device().calls().back().clip, std::string("Sounds/Test/") + clip);
        EXPECT_FALSE(device().calls().back().loop);
        EXPECT_FLOAT_EQ(device().calls().back().volume, 1);
    }
    // No frame has been stepped, so none of the sounds could finish and the list holds one entry
    // per row.
    EXPECT_EQ(audio->_playingSounds.size(), std::size(table));
    for (const auto& s : audio->_playingSounds) EXPECT_EQ(s->transform()->parent(), managers->transform());

    // Collison is silent: nothing is made or kept.
    device().ClearCalls();
    audio->PlayAudio(AudioType::Collison);
    EXPECT_EQ(device().Count(Kind::Play), 0);
    EXPECT_EQ(audio->_playingSounds.size(), std::size(table));

    // The rocket starts its two clips.
    audio->PlayAudio(AudioType::Rocket);
    EXPECT_EQ(Plays("rocket1"), 1);
    EXPECT_EQ(Plays("rocket2"), 1);
}

TEST_F(AudioManagerTest, AMissingButtonClipIsSilence) {
    // Leaves button0 and button1. ButtonHigh would need the fourth entry and must be skipped
    // without an out-of-range read, while ButtonShow still finds its clip.
    audio->buttons.resize(2);
    audio->PlayAudio(AudioType::ButtonHigh);
    audio->PlayAudio(AudioType::ButtonShow);
    EXPECT_EQ(device().Count(Kind::Play), 1);
    EXPECT_EQ(Plays("button1"), 1);
}

TEST_F(AudioManagerTest, PositionalTypesPlayTheirClipOnACarrierAtThePosition) {
    const std::pair<AudioType3D, const char*> table[] = {
        {AudioType3D::BarrierCollison, "barrierCollison"},
        {AudioType3D::CannonFire, "cannonFire"},
        {AudioType3D::CannonBallExplosion, "cannonBallExplosion"},
        {AudioType3D::Bomb, "carrierBomb"},  // the carrier's own clip
    };
    const Vector3 at{2.5f, 3, 0};
    // The first three types replace the clip that the carrier brings along; Bomb leaves it in
    // place, which is why its row expects carrierBomb.
    for (const auto& [type, clip] : table) {
        device().ClearCalls();
        audio->Play3DAudio(type, at);
        ASSERT_EQ(device().Count(Kind::Play), 1) << clip;
        EXPECT_EQ(device().calls().back().clip, std::string("Sounds/Test/") + clip);
        // A new sound is appended, so the last entry is the one just played.
        const Ref<AudioSource>& s = audio->_playingSounds.back();
        EXPECT_EQ(s->transform()->position(), at);
        EXPECT_EQ(s->transform()->parent(), managers->transform());
        EXPECT_FLOAT_EQ(s->spatialBlend(), 1);
    }
}

TEST_F(AudioManagerTest, PositionalVolumeFallsOffBetweenTheMinimumAndMaximumDistance) {
    // The carrier is full up to 5 from the camera and silent from 25.
    const std::pair<float, float> table[] = {{0, 1},      {5, 1},  {10, 0.75f}, {15, 0.5f},
                                             {24, 0.05f}, {25, 0}, {40, 0}};
    // Between the two distances the volume falls in a straight line, (25 - distance) / 20: 10
    // gives 0.75 and 24 gives 0.05.
    for (auto [distance, volume] : table) {
        audio->Play3DAudio(AudioType3D::CannonFire, {0, distance, 0});
        EXPECT_NEAR(device().calls().back().volume, volume, 1e-4f) << distance;
    }
    // The camera climbing towards a sound makes it louder from the next frame.
    audio->Play3DAudio(AudioType3D::CannonFire, {0, 30, 0});
    // A copy, not a reference into the list, because stepping frames can remove entries from it.
    const Ref<AudioSource> far = audio->_playingSounds.back();
    EXPECT_FLOAT_EQ(far->effectiveVolume(), 0);
    // The sound at height 30 is now 15 away, so its volume becomes (25 - 15) / 20 = 0.5.
    camera->transform()->SetPosition({0, 15, 0});
    Frames(1);
    EXPECT_NEAR(far->effectiveVolume(), 0.5f, 1e-4f);
}

TEST_F(AudioManagerTest, FinishedSoundsLeaveThePlayingListAndTheirObjectsGoAfterAsLongAgain) {
    audio->PlayAudio(AudioType::Jump);  // 0.5 s
    ASSERT_EQ(audio->_playingSounds.size(), 1u);
    // The Ref tests false once its object is destroyed, so it can be checked safely after the
    // object has gone.
    Ref<GameObject> obj = audio->_playingSounds[0]->gameObject();
    Frames(29);
    EXPECT_EQ(audio->_playingSounds.size(), 1u);
    Frames(1);  // 0.5 s
    EXPECT_TRUE(audio->_playingSounds.empty());
    EXPECT_TRUE(obj);
    // Frame 58 in all: the sound left the list at frame 30, but its object stays until a second
    // half second has passed, at frame 60.
    Frames(28);
    EXPECT_TRUE(obj);
    Frames(2);  // 1 s
    EXPECT_FALSE(obj);
}

TEST_F(AudioManagerTest, TheWaitIsOnGameTimeSoAPausedGameKeepsItsSounds) {
    audio->PlayAudio(AudioType::Diamond);
    Time::SetTimeScale(0);
    // Two seconds of real time, four times the clip's length, but no game time passes and so the
    // wait does not advance.
    Frames(120);
    EXPECT_EQ(audio->_playingSounds.size(), 1u);
    EXPECT_TRUE(Audible().empty());  // the clip itself has run out on real time
    Time::SetTimeScale(1);
    // Half a second of game time is 30 frames; one more leaves room for rounding.
    Frames(31);
    EXPECT_TRUE(audio->_playingSounds.empty());
}

// Both clips start together, and the shorter one drops out while the other goes round.
TEST_F(AudioManagerTest, TheRocketStartsOnceThenLoopsUntilStopped) {
    audio->PlayAudio(AudioType::Rocket);
    ASSERT_NE(audio->rocketAudio(), nullptr);
    EXPECT_EQ(audio->rocketAudio()->name(), "RocketAudio");
    EXPECT_EQ(audio->rocketAudio()->transform()->parent(), managers->transform());
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket1", "Sounds/Test/rocket2"}));
    Frames(40);  // past the start clip
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    // Two more seconds take the one-second loop round twice, yet the play counts below stay at
    // one: looping is the voice's own doing, not a repeated Play.
    Frames(120);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    EXPECT_EQ(Plays("rocket1"), 1);
    EXPECT_EQ(Plays("rocket2"), 1);

    // A second flight replaces the sound object.
    Ref<GameObject> first = audio->rocketAudio();
    audio->PlayAudio(AudioType::Rocket);
    // Destruction takes effect as the frame is stepped, so the old object can be checked only
    // after this.
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(Plays("rocket1"), 2);
    int rocketObjects = 0;
    for (Transform* child : managers->transform()->children())
        if (child->gameObject()->name() == "RocketAudio" && !child->gameObject()->pendingDestroy())
            ++rocketObjects;
    EXPECT_EQ(rocketObjects, 1);

    audio->StopRocketSound();
    // Silence is immediate, while the object and the rocketAudio pointer are checked only after
    // the next frame.
    EXPECT_TRUE(Audible().empty());
    Frames(1);
    EXPECT_EQ(audio->rocketAudio(), nullptr);
    EXPECT_EQ(managers->transform()->Find("RocketAudio"), nullptr);
    audio->StopRocketSound();  // nothing left to stop
}

TEST_F(AudioManagerTest, ResumingDoesNotReplayAFinishedStartClip) {
    audio->PlayAudio(AudioType::Rocket);
    // A sixth of a second, so both the half-second start clip and the loop are still part-way when
    // paused.
    Frames(10);
    audio->PauseRocketSound();
    EXPECT_TRUE(Audible().empty());
    audio->ResumeRocketSound();  // both were part-way: both carry on
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket1", "Sounds/Test/rocket2"}));
    // By now the start clip has ended. The second pause and resume must bring back only the loop,
    // and the single Play of rocket1 shows that it was not started again.
    Frames(40);
    audio->PauseRocketSound();
    audio->ResumeRocketSound();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    EXPECT_EQ(Plays("rocket1"), 1);
}

// The rocket's object is a child of the lasting manager, so the scene change alone would not
// remove it; the manager has to end the sound itself.
TEST_F(AudioManagerTest, LeavingTheSceneOfAPausedFlightEndsTheRocketSound) {
    engine.RegisterScene(1, [] { GameObject::Create("Menu"); });
    audio->PlayAudio(AudioType::Rocket);
    audio->PauseRocketSound();
    Ref<GameObject> rocket = audio->rocketAudio();
    engine.LoadScene(1);
    Frames(1);
    EXPECT_FALSE(rocket);
    EXPECT_EQ(audio->rocketAudio(), nullptr);
    EXPECT_TRUE(managers);  // the manager itself lives on
    // Turning sounds on resumes what was held, so this would revive the paused rocket if the
    // manager still kept it.
    audio->TurnPlayingSoundOn(true);
    EXPECT_TRUE(Audible().empty());
}

TEST_F(AudioManagerTest, ABombPlaysOneVariantAtThePositionFullyPositional) {
    std::set<std::string> heard;
    // The variant is picked at random; with an even pick, twenty tries miss one of the two only
    // about once in half a million runs.
    for (int i = 0; i < 20; ++i) {
        device().ClearCalls();
        audio->SpawnBombAudioAt({0, 12, 0});
        ASSERT_EQ(device().Count(Kind::Play), 1);
        heard.insert(device().calls().back().clip);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Sounds/Test/bomb0", "Sounds/Test/bomb1"}));
    const Ref<AudioSource> s = audio->_playingSounds.back();
    EXPECT_EQ(s->transform()->position(), Vector3(0, 12, 0));
    EXPECT_EQ(s->spatialBlend(), 1);
    EXPECT_EQ(s->minDistance(), 5);
    EXPECT_EQ(s->maxDistance(), 25);
    // Twelve units away gives (25 - 12) / 20 = 0.65.
    EXPECT_NEAR(s->effectiveVolume(), 13.0f / 20, 1e-3f);  // 12 from the camera
    // Gone with the clip's length.
    Ref<GameObject> obj = s->gameObject();
    // Thirty frames for the half-second clip and two to spare. An object made by PlayAudio would
    // still exist at this point, as it stays for twice the clip's length.
    Frames(32);
    EXPECT_FALSE(obj);
    // With no variants there is nothing to pick from, and the call must do nothing.
    audio->bombClips.clear();
    device().ClearCalls();
    audio->SpawnBombAudioAt({});
    EXPECT_EQ(device().Count(Kind::Play), 0);
}

TEST_F(AudioManagerTest, TheSoundSwitchSilencesEveryEffect) {
    audio->PlayAudio(AudioType::Jump);
    audio->Play3DAudio(AudioType3D::CannonFire, {});
    audio->SpawnBombAudioAt({});
    audio->PlayAudio(AudioType::Rocket);
    Frames(3);
    // Jump, cannon, bomb and the rocket's two clips; the positional ones sit at the camera and so
    // are at full volume.
    EXPECT_EQ(Audible().size(), 5u);

    // The toggle returns the new state, so false means that sound is now off.
    EXPECT_FALSE(system->ToggleSound());
    EXPECT_TRUE(Audible().empty());
    device().ClearCalls();
    // Requests made while the sound is off are dropped, not queued: after the switch comes back on
    // there are still five voices, not more.
    audio->PlayAudio(AudioType::Diamond);
    audio->PlayAudio(AudioType::Rocket);
    audio->Play3DAudio(AudioType3D::BarrierCollison, {});
    audio->SpawnBombAudioAt({});
    EXPECT_EQ(device().Count(Kind::Play), 0);

    // On again: what was cut off carries on; nothing that ended starts over.
    EXPECT_TRUE(system->ToggleSound());
    EXPECT_EQ(Audible().size(), 5u);
    EXPECT_EQ(device().Count(Kind::Play), 0);
    // Only three frames had passed before the switch held the voices, so 40 more take the
    // half-second clips past their end and leave the loop.
    Frames(40);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    // Off and on once more, now with finished sounds around: only the loop may return.
    system->ToggleSound();
    system->ToggleSound();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    EXPECT_EQ(device().Count(Kind::Play), 0);
}

// The paused game and the sound switch hold the rocket independently, and it is heard only when
// neither does. The two halves release them in opposite orders.
TEST_F(AudioManagerTest, TheSoundSwitchDuringAPausedFlight) {
    audio->PlayAudio(AudioType::Rocket);
    // Past the start clip, so the loop is the only rocket sound left to come back.
    Frames(40);
    // Paused game, sound off and on again: the rocket waits for the game.
    audio->PauseRocketSound();
    system->ToggleSound();
    system->ToggleSound();
    EXPECT_TRUE(Audible().empty());
    audio->ResumeRocketSound();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    // Paused game, sound off, game resumed: still silent until the sound comes back.
    audio->PauseRocketSound();
    system->ToggleSound();
    audio->ResumeRocketSound();
    EXPECT_TRUE(Audible().empty());
    system->ToggleSound();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/rocket2"}));
    EXPECT_EQ(Plays("rocket1"), 1);
}

TEST_F(AudioManagerTest, MusicOfTheMenuAndOfARun) {
    audio->PlayBGMOnMenu();
    ASSERT_TRUE(audio->musicAudioSource->isPlaying());
    EXPECT_EQ(audio->musicAudioSource->clip()->name, "Sounds/Test/bgmMenu");
    EXPECT_TRUE(device().calls().back().loop);
    EXPECT_FLOAT_EQ(device().calls().back().volume, 0.6f);
    // The music source sits on the manager's own object, not on a child as the effects do, so it
    // lasts across scenes with it.
    EXPECT_EQ(audio->musicAudioSource->gameObject(), managers);

    std::set<std::string> run;
    // A run's clip is drawn at random, so many draws are needed to see both; the set also proves
    // that the menu's clip is not among them.
    for (int i = 0; i < 30; ++i) {
        audio->PlayBGM();
        run.insert(audio->musicAudioSource->clip()->name);
    }
    EXPECT_EQ(run, (std::set<std::string>{"Sounds/Test/bgm0", "Sounds/Test/bgm1"}));
    audio->StopBGM();
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
    EXPECT_TRUE(Audible().empty());
}

// The menu needs the third clip. A run draws from all but the last one, so two clips leave only
// bgm0 and one clip leaves nothing.
TEST_F(AudioManagerTest, TooFewMusicClips) {
    audio->bgm.resize(2);
    audio->PlayBGMOnMenu();
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
    audio->PlayBGM();
    EXPECT_EQ(audio->musicAudioSource->clip()->name, "Sounds/Test/bgm0");
    audio->StopBGM();
    audio->bgm.resize(1);
    audio->PlayBGM();
    EXPECT_FALSE(audio->musicAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, TheMusicSwitchPausesAndResumesWhereItWas) {
    audio->PlayBGMOnMenu();
    Frames(60);
    EXPECT_FALSE(system->ToggleMusic());
    EXPECT_TRUE(Audible().empty());
    // A further second with the music off. The position must still read about 1.0 afterwards; 2.0
    // would mean that the music ran on unheard.
    Frames(60);
    device().ClearCalls();
    EXPECT_TRUE(system->ToggleMusic());
    // One Resume and no Play: the same voice continues and is not started from the top.
    EXPECT_EQ(device().Count(Kind::Resume), 1);
    EXPECT_EQ(device().Count(Kind::Play), 0);
    EXPECT_NEAR(audio->musicAudioSource->time(), 1.0f, 0.02f);
    // Effects are not music: the music switch leaves them alone.
    audio->PlayAudio(AudioType::Jump);
    system->ToggleMusic();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/jump"}));
}

TEST_F(AudioManagerTest, MusicSwitchedOnPlaysTheMusicOfTheSceneItIsIn) {
    // Launched with music off: the menu is silent until the switch, which starts the menu's music.
    system->systemModel.musicOn = false;
    // The request is remembered even though nothing sounds, which lets the later switch start the
    // right clip.
    audio->PlayBGMOnMenu();
    EXPECT_TRUE(Audible().empty());
    system->ToggleMusic();
    EXPECT_EQ(Audible(), (std::vector<std::string>{"Sounds/Test/bgmMenu"}));
    // Switched off in the menu, a run begins: switching on plays the run's music, not the menu's.
    system->ToggleMusic();
    audio->PlayBGM();
    EXPECT_TRUE(Audible().empty());
    system->ToggleMusic();
    // Checked first because the next line reads the first entry. Which run clip was drawn is
    // random, so the test only rules out the menu's.
    ASSERT_EQ(Audible().size(), 1u);
    EXPECT_NE(Audible()[0], "Sounds/Test/bgmMenu");
    // After the run's end there is no music to come back.
    audio->StopBGM();
    system->ToggleMusic();
    system->ToggleMusic();
    EXPECT_TRUE(Audible().empty());
}

// The settings reach the manager through two static callbacks. The manager must clear them when it
// is destroyed, or a later toggle would call into an object that is gone.
TEST_F(AudioManagerTest, TheSwitchesReachTheManagerWhileItLives) {
    ASSERT_TRUE(SystemEnvironmentManager::TellAudioManagerMusicOn);
    ASSERT_TRUE(SystemEnvironmentManager::TellAudioManagerSoundOn);
    Destroy(audio);
    Frames(1);
    EXPECT_EQ(AudioManager::Instance, nullptr);
    EXPECT_FALSE(SystemEnvironmentManager::TellAudioManagerMusicOn);
    EXPECT_FALSE(SystemEnvironmentManager::TellAudioManagerSoundOn);
    system->ToggleSound();  // no one to tell: nothing happens
}

TEST_F(AudioManagerTest, WithoutSystemSettingsEverythingIsOn) {
    // With no settings object to ask, the manager must treat both switches as on; the jump and the
    // menu music make the two voices.
    Destroy(system);
    Frames(1);
    ASSERT_EQ(SystemEnvironmentManager::Instance, nullptr);
    audio->PlayAudio(AudioType::Jump);
    audio->PlayBGMOnMenu();
    EXPECT_EQ(Audible().size(), 2u);
}
