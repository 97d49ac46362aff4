// An audio manager beside the system settings on a lasting object, with short made-up clips named after
// their fields, a positional carrier template and a camera as the listener; the headless device records
// what would be heard.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "core_fixture.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/settings_store.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "support/temp_dir.h"

// Sets up a small world in which sounds can be played and then observed without hearing them. The
// constructor registers the carrier template, places a camera at the origin and puts the settings
// and the audio manager on one object, with both switches on. Tests then call the manager, step
// frames and read the result back: Audible gives what sounds at this moment, Plays what was
// started since the call log was last cleared.
class AudioFixture : public CoreFixture {
  protected:
    using Kind = engine::HeadlessAudioDevice::Call::Kind;
    static constexpr const char* kCarrier = "Prefabs/Test/Audio3D";

    // The sample count sets the length, so the default half second runs out after 30 frames of
    // 1/60 s. The name prefix is the one Plays puts back on, so tests can pass the short name.
    static AudioManager::Clip Clip(const std::string& name, float seconds = 0.5f) {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = "Sounds/Test/" + name;
        c->samples.assign(static_cast<std::size_t>(seconds * engine::kAudioSampleRate), 1000);
        return c;
    }

    AudioFixture() {
        engine.RegisterTemplate(kCarrier, [] {
            engine::GameObject* o = engine::GameObject::Create("Audio3D");
            auto* s = o->AddComponent<engine::AudioSource>();
            s->SetSpatialBlend(1);
            // These distances give the falloff the tests compute by hand: full volume up to 5,
            // then (25 - distance) / 20, and silence from 25.
            s->SetMinDistance(5);
            s->SetMaxDistance(25);
            s->SetClip(Clip("carrierBomb"));
            return o;
        });
        engine::GameObject* cam = engine::GameObject::Create("Main Camera Game");
        cam->AddComponent<engine::Camera>();
        camera = cam;

        managers = engine::GameObject::Create("Managers");
        // Lets the manager outlive a LoadScene, which the scene-change test relies on.
        engine::DontDestroyOnLoad(managers);
        system = managers->AddComponent<SystemEnvironmentManager>();
        system->SetSettingsStore(&store);
        system->systemModel.musicOn = true;
        system->systemModel.audioEffectOn = true;
        audio = managers->AddComponent<AudioManager>();
        FillClips(*audio);
    }

    void FillClips(AudioManager& a) {
        a.jump = Clip("jump");
        a.fall = Clip("fall");
        a.diamond = Clip("diamond");
        a.poison = Clip("poison");
        a.life = Clip("life");
        a.box = Clip("box");
        a.magnet = Clip("magnet");
        a.gold = Clip("gold");
        a.trap = Clip("trap");
        a.enermy = Clip("enermy");
        a.highScore = Clip("highScore");
        a.openBox = Clip("openBox");
        a.powerUp = Clip("powerUp");
        a.end = Clip("end");
        // The start clip is shorter than the loop clip, so after 40 frames only rocket2 is still
        // heard.
        a.rocket1 = Clip("rocket1", 0.5f);
        a.rocket2 = Clip("rocket2", 1.0f);
        a.unlockChar = Clip("unlockChar");
        a.barrierCollison = Clip("barrierCollison");
        a.cannonFire = Clip("cannonFire");
        a.cannonBallExplosion = Clip("cannonBallExplosion");
        a.bombClips = {Clip("bomb0"), Clip("bomb1")};
        // Order matters: the third clip is the menu's and the two before it belong to runs.
        a.bgm = {Clip("bgm0", 4), Clip("bgm1", 4), Clip("bgmMenu", 4)};
        a.buttons = {Clip("button0"), Clip("button1"), Clip("button2"), Clip("button3")};
        a.highScoreBar = Clip("highScoreBar");
        a.upgradeStats = Clip("upgradeStats");
        a._audio3DPrefab = kCarrier;
    }

    engine::HeadlessAudioDevice& device() { return backend.audio(); }
    // Names of the clips that would be heard now.
    std::vector<std::string> Audible() {
        std::vector<std::string> out;
        for (engine::VoiceId v : device().AudibleVoices()) out.push_back(device().voice(v)->clip->name);
        // Sorted so that comparisons do not depend on voice order; duplicates stay, so the size is
        // the number of voices.
        std::sort(out.begin(), out.end());
        return out;
    }
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& c : device().calls())
            if (c.kind == Kind::Play && c.clip == "Sounds/Test/" + clip) ++n;
        return n;
    }

    // Must stay declared before the store, whose initializer asks it for a file path.
    TempDir data;
    engine::SettingsStore store{data.File("settings.json")};
    engine::GameObject* managers = nullptr;
    engine::GameObject* camera = nullptr;
    SystemEnvironmentManager* system = nullptr;
    AudioManager* audio = nullptr;
};
