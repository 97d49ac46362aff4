// Effects, the rocket, explosions and music, and the two switches.
#include "scene/audio_manager.h"

#include <functional>

#include "engine/audio_synth.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "persistence/system_environment_manager.h"

using namespace engine;

namespace {
// Lives in the scene of a flight: when that scene goes, so does the rocket sound, which would otherwise
// stay paused on the manager's lasting object.
class RocketSceneWatch : public Component {
  public:
    std::function<void()> onLeave;
    void OnDestroy() override {
        // Moved out before the call, because the callback reaches ForgetRocketWatch, which may
        // clear onLeave while the function is still running.
        if (auto fn = std::move(onLeave)) fn();
    }
};
}  // namespace

void AudioManager::OnInstanceAwake() {
    musicAudioSource = gameObject()->AddComponent<AudioSource>();
    musicAudioSource->SetLoop(true);
    musicAudioSource->SetVolume(MusicVolume);
    SystemEnvironmentManager::TellAudioManagerMusicOn = [](bool on) {
        if (Instance()) Instance()->TurnMusicOn(on);
    };
    SystemEnvironmentManager::TellAudioManagerSoundOn = [](bool on) {
        if (Instance()) Instance()->TurnPlayingSoundOn(on);
    };
}

void AudioManager::OnInstanceDestroy() {
    // The watch is a scene object and goes with its scene; it only must not call back.
    if (_rocketWatch)
        if (auto* w = _rocketWatch->GetComponent<RocketSceneWatch>()) w->onLeave = nullptr;
    // Only the current instance takes the handlers away; another manager going down must leave
    // them in place for the one in use.
    if (Instance() == this) {
        SystemEnvironmentManager::TellAudioManagerMusicOn = nullptr;
        SystemEnvironmentManager::TellAudioManagerSoundOn = nullptr;
    }
}

bool AudioManager::MusicOn() {
    const auto* system = SystemEnvironmentManager::Checked();
    return !system || system->systemModel.musicOn;
}

bool AudioManager::SoundOn() {
    const auto* system = SystemEnvironmentManager::Checked();
    return !system || system->systemModel.audioEffectOn;
}

AudioManager::Clip AudioManager::ClipFor(AudioType type) const {
    // A short list gives silence instead of a read past its end: with two button clips,
    // ButtonDismiss asks for index 2 and gets nullptr.
    auto button = [this](std::size_t i) { return i < buttons.size() ? buttons[i] : nullptr; };
    switch (type) {
        case AudioType::Jump:
            return jump;
        case AudioType::Fall:
            return fall;
        case AudioType::Diamond:
            return diamond;
        case AudioType::Poison:
            return poison;
        case AudioType::Life:
            return life;
        case AudioType::Box:
            return box;
        case AudioType::Magnet:
            return magnet;
        case AudioType::Gold:
            return gold;
        case AudioType::Enermy:
            return enermy;
        case AudioType::Trap:
            return trap;
        case AudioType::HighScore:
            return highScore;
        case AudioType::OpenBox:
            return openBox;
        case AudioType::Rocket:
            return rocket1;
        case AudioType::ButtonNormal:
            return button(0);
        case AudioType::ButtonShow:
            return button(1);
        case AudioType::ButtonDismiss:
            return button(2);
        case AudioType::ButtonHigh:
            return button(3);
        case AudioType::Collison:
            return nullptr;
        case AudioType::end:
            return end;
        case AudioType::UpgradeStats:
            return upgradeStats;
        case AudioType::PowerUp:
            return powerUp;
        case AudioType::HighScoreBar:
            return highScoreBar;
        case AudioType::UnlockChar:
            return unlockChar;
    }
    return nullptr;
}

AudioManager::Clip AudioManager::ClipFor(AudioType3D type) const {
    switch (type) {
        case AudioType3D::BarrierCollison:
            return barrierCollison;
        case AudioType3D::CannonFire:
            return cannonFire;
        case AudioType3D::CannonBallExplosion:
            return cannonBallExplosion;
        case AudioType3D::Bomb:
            return nullptr;
    }
    return nullptr;
}

// ---- effects ----

void AudioManager::PlayAudio(AudioType type) {
    if (!SoundOn()) return;
    // The rocket needs two sources, a pause of its own and an end tied to the scene, so it skips
    // the one-shot path and never enters _playingSounds.
    if (type == AudioType::Rocket) {
        PlayRocketSound();
        return;
    }
    StartRoutine(PlaySimuSound(type));
}

void AudioManager::Play3DAudio(AudioType3D type, Vector3 position) {
    if (!SoundOn()) return;
    StartRoutine(Play3DSimuSound(type, position));
}

void AudioManager::Begin(AudioSource* player) {
    _playingSounds.emplace_back(player);
    player->Play();
}

void AudioManager::Finish(const Ref<AudioSource>& player, float linger) {
    // Also drops handles whose player is already gone, so the list doesn't grow with dead entries.
    std::erase_if(_playingSounds, [&](const Ref<AudioSource>& s) { return !s || s == player; });
    if (player) Destroy(player->gameObject(), linger);
}

// Makes a child object for one play, so the same effect can overlap itself. The clip's length is
// the timer: a 2-second clip leaves _playingSounds after 2 seconds, and its object is destroyed
// about 2 seconds later. The extra time leaves room for a sound that the switch held up for a
// moment.
Routine AudioManager::PlaySimuSound(AudioType type) {
    Clip clip = ClipFor(type);
    if (!clip) co_return;  // silence: nothing to make or wait for
    GameObject* obj = GameObject::Create("Audio", transform());
    auto* player = obj->AddComponent<AudioSource>();
    player->SetClip(clip);
    Begin(player);
    // The object may be destroyed during the wait, so a handle crosses it and Finish tests it; a
    // raw pointer could dangle.
    Ref<AudioSource> ref(player);
    co_await WaitSeconds(clip->length());
    Finish(ref, clip->length());
}

Routine AudioManager::Play3DSimuSound(AudioType3D type, Vector3 position) {
    GameObject* obj = Engine::Get().Instantiate(_audio3DPrefab, position, transform());
    if (!obj) co_return;
    obj->transform()->SetPosition(position);
    obj->transform()->SetEulerAngles({0, 0, 0});
    auto* player = obj->GetComponentInChildren<AudioSource>(true);
    // Bomb keeps the clip that came with the template. For the other types a missing clip is set
    // too, so the carrier is destroyed below and the template's clip isn't heard in its place.
    if (player && type != AudioType3D::Bomb) player->SetClip(ClipFor(type));
    if (!player || !player->clip()) {
        Destroy(obj);
        co_return;
    }
    const float length = player->clip()->length();
    Begin(player);
    Ref<AudioSource> ref(player);
    co_await WaitSeconds(length);
    Finish(ref, length);
}

Routine AudioManager::PlayBombSound(Vector3 position) {
    // The list must not be empty here; SpawnBombAudioAt checks that before it starts the routine.
    Clip clip = bombClips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(bombClips.size())))];
    if (!clip) co_return;
    GameObject* obj = GameObject::Create("BombAudio", transform());
    obj->transform()->SetPosition(position);
    auto* player = obj->AddComponent<AudioSource>();
    player->SetClip(clip);
    player->SetSpatialBlend(1);
    player->SetMinDistance(BombMinDistance);
    player->SetMaxDistance(BombMaxDistance);
    Begin(player);
    Ref<AudioSource> ref(player);
    co_await WaitSeconds(clip->length());
    Finish(ref, 0);
}

void AudioManager::SpawnBombAudioAt(Vector3 position) {
    // An explosion is an effect like any other: the sound switch silences it too.
    if (bombClips.empty() || !SoundOn()) return;
    StartRoutine(PlayBombSound(position));
}

// ---- the rocket ----

void AudioManager::PlayRocketSound() {
    // Stopped first, and before the switch is asked, so at most one rocket sound is held and none
    // is left when the sound is off.
    StopRocketSound();
    if (!SoundOn()) return;
    GameObject* obj = GameObject::Create(RocketAudioName, transform());
    auto* start = obj->AddComponent<AudioSource>();
    start->SetClip(rocket1);
    auto* loop = obj->AddComponent<AudioSource>();
    loop->SetClip(rocket2);
    loop->SetLoop(true);
    start->Play();
    loop->Play();
    _rocketAudio = obj;
    _rocketPausedByGame = false;

    // Made without the manager as its parent, unlike the sound object, so that it belongs to the
    // flight's scene.
    GameObject* watch = GameObject::Create("RocketAudioScene");
    auto* w = watch->AddComponent<RocketSceneWatch>();
    Ref<AudioManager> self(this);
    // The manager can go down before the watch or along with it, so the callback tests both the
    // handle and pendingDestroy.
    w->onLeave = [self] {
        if (self && !self->pendingDestroy()) self->StopRocketSound();
    };
    _rocketWatch = watch;
}

void AudioManager::ForgetRocketWatch() {
    if (!_rocketWatch) return;
    // The callback is cleared before the destroy. Otherwise a watch that goes later, after
    // PlayRocketSound has made a new rocket, would stop the new sound.
    if (auto* w = _rocketWatch->GetComponent<RocketSceneWatch>()) w->onLeave = nullptr;
    Destroy(_rocketWatch.get());
    _rocketWatch.reset();
}

void AudioManager::StopRocketSound() {
    ForgetRocketWatch();
    _rocketPausedByGame = false;
    if (!_rocketAudio) return;
    for (AudioSource* s : _rocketAudio->GetComponents<AudioSource>()) s->Stop();
    Destroy(_rocketAudio.get());
    _rocketAudio.reset();
}

void AudioManager::PauseRocketSound() {
    if (!_rocketAudio) return;
    // Remembered so that the sound switch can't wake the rocket during a pause: off and on again
    // leaves it silent until ResumeRocketSound.
    _rocketPausedByGame = true;
    for (AudioSource* s : _rocketAudio->GetComponents<AudioSource>()) s->Pause();
}

void AudioManager::ResumeRocketPlayers() {
    if (!_rocketAudio) return;
    // A start clip that has finished stands at 0 and stays silent.
    for (AudioSource* s : _rocketAudio->GetComponents<AudioSource>())
        if (s->time() > 0) s->UnPause();
}

void AudioManager::ResumeRocketSound() {
    // Cleared even with the sound off, so that switching it on later brings the rocket back.
    _rocketPausedByGame = false;
    if (SoundOn()) ResumeRocketPlayers();
}

// ---- music ----

void AudioManager::StartSceneMusic() {
    const int count = static_cast<int>(bgm.size());
    Clip clip;
    // Run music leaves out the last clip, which is the menu's. With two clips a run gets bgm[0]
    // and the menu gets none; with three a run draws from the first two and the menu plays bgm[2].
    if (_sceneMusic == SceneMusic::Run && count >= 2)
        clip = bgm[static_cast<std::size_t>(Random::Range(0, count - 1))];
    else if (_sceneMusic == SceneMusic::Menu && count >= 3)
        clip = bgm.back();
    // A wait left from an earlier scene ends here, even when this scene has no clip.
    _musicWaiting.reset();
    if (!clip) return;
    // Set before the ready check, because Update starts a waiting clip only if it is still the one
    // on the source.
    musicAudioSource->SetClip(clip);
    if (!AudioClips::Ready(*clip) && engine::Engine::Get().audio().NeedsSamples()) {
        // Not made yet: it goes first in line and starts from Update when done (where nothing is heard,
        // it plays unmade at once).
        _musicWaiting = clip;
        AudioClips::Hurry(*clip);
        return;
    }
    musicAudioSource->Play();
}

void AudioManager::Update() {
    // Music is not made for a device that nobody hears (a run nobody listens to waits for it for ever).
    const AudioDevice* device = Engine::Get().audio().device();
    if (AudioClips::Pending() > 0 && (!device || device->PlaysSamples())) AudioClips::Pump(SynthesisSliceSeconds);
    if (!_musicWaiting || !AudioClips::Ready(*_musicWaiting)) return;
    // The wait is over whether or not the clip plays, so music that becomes ready while the switch
    // is off isn't started from here later.
    const Clip clip = std::move(_musicWaiting);
    _musicWaiting.reset();
    if (MusicOn() && _sceneMusic != SceneMusic::None && musicAudioSource->clip() == clip)
        musicAudioSource->Play();
}

void AudioManager::PlaySceneMusic(SceneMusic music) {
    // Remembered even with the music off; TurnMusicOn reads it through StartSceneMusic when the
    // switch comes on.
    _sceneMusic = music;
    if (!MusicOn()) {
        // The last scene's music, paused by the switch, must not come back in this one.
        _musicWaiting.reset();
        musicAudioSource->Stop();
        return;
    }
    StartSceneMusic();
}

void AudioManager::PlayBGM() {
    PlaySceneMusic(SceneMusic::Run);
}

void AudioManager::PlayBGMOnMenu() {
    PlaySceneMusic(SceneMusic::Menu);
}

void AudioManager::StopBGM() {
    // With None, StartSceneMusic picks no clip, so turning the music on after a run has ended
    // starts nothing new.
    _sceneMusic = SceneMusic::None;
    _musicWaiting.reset();
    musicAudioSource->Stop();
}

void AudioManager::TurnMusicOn(bool on) {
    if (!on) {
        musicAudioSource->Pause();
        return;
    }
    // A paused piece goes on from where it stood, and a playing one is left alone, so switching on
    // twice doesn't restart the music.
    if (musicAudioSource->isPaused())
        musicAudioSource->UnPause();
    else if (!musicAudioSource->isPlaying())
        StartSceneMusic();  // switched on in a scene whose music never started
}

// ---- the sound switch ----

void AudioManager::TurnPlayingSoundOn(bool on) {
    std::erase_if(_playingSounds, [](const Ref<AudioSource>& s) { return !s; });
    for (const Ref<AudioSource>& s : _playingSounds) {
        // Only what the switch paused comes back: a sound that has ended does not start over.
        if (on)
            s->UnPause();
        else
            s->Pause();
    }
    if (!on) {
        // The rocket's sources aren't in _playingSounds, so they are paused here.
        // _rocketPausedByGame stays as it is, since that flag belongs to the gameplay pause.
        if (_rocketAudio)
            for (AudioSource* s : _rocketAudio->GetComponents<AudioSource>()) s->Pause();
    } else if (!_rocketPausedByGame) {
        ResumeRocketPlayers();
    }
}
