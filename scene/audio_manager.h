// AudioManager: every sound of the game. One-shot effects by AudioType, effects at a world position by
// AudioType3D (on a carrier made from a template), the rocket's start and loop, bomb explosions, and the
// music of the menu and of a run, all under the music and sound switches of the system settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/audio.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "vocabulary/vocabulary.h"

class AudioManager : public SingleInstance<AudioManager> {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    static constexpr float MusicVolume = 0.6f;
    static constexpr float BombMinDistance = 5;
    static constexpr float BombMaxDistance = 25;
    static constexpr const char* RocketAudioName = "RocketAudio";
    // Music made a slice at a time (engine::AudioClips::LoadInSlices) gets this much of each frame.
    static constexpr double SynthesisSliceSeconds = 0.0005;

    // Clips, set by the content that makes the manager. A missing clip plays silence.
    Clip jump, fall, diamond, poison, life, box, magnet, gold, trap, enermy, highScore, openBox, powerUp, end;
    Clip rocket1;  // the rocket's start, played once
    Clip rocket2;  // the rocket's loop
    Clip unlockChar;
    Clip barrierCollison, cannonFire, cannonBallExplosion;
    std::vector<Clip> bombClips;  // one drawn per explosion
    std::vector<Clip> bgm;        // the last is the menu's, the others the run's
    std::vector<Clip> buttons;    // ButtonNormal, ButtonShow, ButtonDismiss, ButtonHigh
    Clip highScoreBar;
    engine::AudioSource* musicAudioSource = nullptr;  // on the manager's own object, looping at 0.6
    Clip upgradeStats;

    // Effects now playing (one-shots, positional sounds and explosions), until their clip's length has
    // passed in game time.
    std::vector<engine::Ref<engine::AudioSource>> _playingSounds;
    // Path of the positional carrier template: an object with an AudioSource set up for 3D, whose own clip
    // is the one of AudioType3D::Bomb.
    std::string _audio3DPrefab;

    void PlayAudio(AudioType type);
    void Play3DAudio(AudioType3D type, engine::Vector3 position);

    void PlayRocketSound();
    void StopRocketSound();
    void PauseRocketSound();   // the gameplay pauses
    void ResumeRocketSound();  // and resumes
    void SpawnBombAudioAt(engine::Vector3 position);

    void PlayBGM();        // a run starts
    void PlayBGMOnMenu();  // the menu starts
    void StopBGM();        // a run ends

    // The settings toggles.
    void TurnPlayingSoundOn(bool on);
    void TurnMusicOn(bool on);

    // The clip of each type; nullptr where there is none (Collison, a missing button).
    Clip ClipFor(AudioType type) const;
    Clip ClipFor(AudioType3D type) const;  // nullptr for Bomb: the carrier's own clip plays

    // The rocket sound object of the running flight, or nullptr.
    engine::GameObject* rocketAudio() const { return _rocketAudio.get(); }

    // The music the scene asked for while it was still being made; it starts once it is ready.
    const Clip& musicWaiting() const { return _musicWaiting; }

    // Keeps music that is still being made going, a slice a frame, and starts it when it is ready.
    void Update() override;

  protected:
    void OnInstanceAwake() override;
    void OnInstanceDestroy() override;

  private:
    enum class SceneMusic { None, Menu, Run };

    // The switches as the system settings hold them; both on when there are no settings (tools, tests).
    static bool MusicOn();
    static bool SoundOn();

    engine::Routine PlaySimuSound(AudioType type);
    engine::Routine Play3DSimuSound(AudioType3D type, engine::Vector3 position);
    engine::Routine PlayBombSound(engine::Vector3 position);
    // A player joins _playingSounds as it starts and leaves it when its clip's length has passed; its
    // object goes `linger` seconds later.
    void Begin(engine::AudioSource* player);
    void Finish(const engine::Ref<engine::AudioSource>& player, float linger);
    // The scene's music: remembered, and played when the music is on and there are clips enough.
    void PlaySceneMusic(SceneMusic music);
    void StartSceneMusic();
    void ResumeRocketPlayers();
    void ForgetRocketWatch();

    SceneMusic _sceneMusic = SceneMusic::None;  // what the current scene asked for, played or not
    Clip _musicWaiting;
    engine::Ref<engine::GameObject> _rocketAudio;
    engine::Ref<engine::GameObject> _rocketWatch;  // in the flight's scene: leaving it ends the sound
    bool _rocketPausedByGame = false;
};

// Plays a sound through the audio manager when one is up; a scene built without one (a test, a tool)
// stays silent.
inline void Sound(AudioType type) {
    if (auto* a = AudioManager::Checked()) a->PlayAudio(type);
}
