// The game core's per-frame logic: the audio manager with 32 effects playing (half of them positional,
// so their falloff follows the moving camera) and the camera following a climbing player. A whole engine
// frame of 1/60 s without drawing or a sound device. Target (median, one core): 2 us a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "replay/static_services.h"
#include "scene/audio_manager.h"
#include "scene/camera_controller.h"

using namespace engine;

namespace {
constexpr const char* kCarrier = "Prefabs/Bench/Audio3D";
constexpr int kSounds = 32;

AudioManager::Clip Clip(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * kAudioSampleRate), 0);
    return c;
}

struct Scene {
    GameObject* player = nullptr;
    CameraController* camera = nullptr;
    AudioManager* audio = nullptr;
};

Scene Build(Engine& eng, float clipSeconds) {
    eng.RegisterTemplate(kCarrier, [] {
        GameObject* o = GameObject::Create("Audio3D");
        auto* s = o->AddComponent<AudioSource>();
        s->SetSpatialBlend(1);
        s->SetMinDistance(14);
        s->SetMaxDistance(34);
        return o;
    });
    Scene s;
    s.player = GameObject::Create("Player");
    s.player->transform()->SetPosition({0, 0.5f, 0});
    GameObject* wrapper = GameObject::Create("ShakeWrapper");
    GameObject* rig = GameObject::Create("CameraRig", wrapper->transform());
    GameObject* cam = GameObject::Create("Main Camera Game", rig->transform());
    cam->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    s.camera = rig->AddComponent<CameraController>();
    s.camera->target = s.player;
    s.camera->_mainCamera = camera;
    s.camera->_cameraWrapper = wrapper;

    GameObject* managers = GameObject::Create("Managers");
    s.audio = managers->AddComponent<AudioManager>();
    s.audio->diamond = Clip("Sounds/Bench/Diamond", clipSeconds);
    s.audio->cannonFire = Clip("Sounds/Bench/CannonFire", clipSeconds);
    s.audio->_audio3DPrefab = kCarrier;
    return s;
}

// Keeps 32 effects playing, alternately flat and positional near the player.
void TopUp(Scene& s) {
    int n = static_cast<int>(s.audio->_playingSounds.size());
    for (; n < kSounds; ++n) {
        if (n % 2)
            s.audio->Play3DAudio(AudioType3D::CannonFire,
                                 s.player->transform()->position() + Vector3(2.5f, 6, 0));
        else
            s.audio->PlayAudio(AudioType::Diamond);
    }
}

// The player climbs a level every half second, as in a brisk run.
void Climb(Scene& s, long frame) {
    const float y = 0.5f + 4.0f * static_cast<float>(frame / 30);
    s.player->transform()->SetPosition({(frame / 30) % 2 ? 2.5f : 0.0f, y, 0});
}

void Run(benchmark::State& state, float clipSeconds) {
    SetLogThreshold(LogLevel::Error);
    ResetStaticServices();
    Random::Seed(3);
    Engine eng;
    Scene s = Build(eng, clipSeconds);
    long frame = 0;
    for (int i = 0; i < 10; ++i) {
        TopUp(s);
        Climb(s, frame++);
        eng.Step(1.0f / 60);
    }
    for (auto _ : state) {
        TopUp(s);
        Climb(s, frame++);
        eng.Step(1.0f / 60);
    }
    benchmark::DoNotOptimize(s.camera->transform()->position());
    state.counters["playing"] = static_cast<double>(s.audio->_playingSounds.size());
    ResetStaticServices();
}

// 32 long effects playing throughout.
void BM_AudioAndCameraFrame(benchmark::State& state) {
    Run(state, 120);
}
BENCHMARK(BM_AudioAndCameraFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Half-second effects, started again as they end (about one new sound a frame).
void BM_AudioChurnAndCameraFrame(benchmark::State& state) {
    Run(state, 0.5f);
}
BENCHMARK(BM_AudioChurnAndCameraFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
