// Making the game's sounds: each music loop synthesised at once, one slice of the music made over frames
// (what a frame pays while a loop is being made), a whole engine frame with the audio manager while the
// menu's music is being made, the audio manager's start-up (every effect at once, the music put in
// line), and the first play of a music loop on the SDL device.
// Targets: a slice and a frame while music is made stay under 1 ms; start-up stays a few tens of ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/audio_content.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/audio_synth.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "replay/static_services.h"
#include "scene/audio_manager.h"

using namespace engine;

namespace {
void BM_SynthesiseLoop(benchmark::State& state, const char* path) {
    const DataAsset recipe = Assets::LoadData(path);
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto clip = Synthesize(recipe.root(), path);
        samples = clip->samples.size();
        benchmark::DoNotOptimize(clip->samples.data());
    }
    state.counters["seconds"] = static_cast<double>(samples) / kAudioSampleRate;
}
BENCHMARK_CAPTURE(BM_SynthesiseLoop, MusicRun1, "Sounds/MusicRun1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseLoop, MusicRun2, "Sounds/MusicRun2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseLoop, MusicMenu, "Sounds/MusicMenu")->Unit(benchmark::kMillisecond);

// Reading a song's recipe into its notes, which LoadInSlices does at once.
void BM_ReadSongRecipe(benchmark::State& state) {
    const DataAsset recipe = Assets::LoadData("Sounds/MusicMenu");
    for (auto _ : state) {
        ClipSynthesis job(recipe.root(), "Sounds/MusicMenu");
        benchmark::DoNotOptimize(job.workTotal());
    }
}
BENCHMARK(BM_ReadSongRecipe)->Unit(benchmark::kMicrosecond);

// One slice of the audio manager's budget, taken again and again through all three loops: its time is
// what a frame pays while music is being made.
void BM_MusicSlice(benchmark::State& state) {
    AudioClips::ClearCache();
    long slices = 0;
    for (auto _ : state) {
        if (AudioClips::Pending() == 0) {
            state.PauseTiming();
            AudioClips::ClearCache();
            for (const char* p : {"Sounds/MusicMenu", "Sounds/MusicRun1", "Sounds/MusicRun2"})
                AudioClips::LoadInSlices(p);
            state.ResumeTiming();
        }
        AudioClips::Pump(AudioManager::SynthesisSliceSeconds);
        ++slices;
    }
    state.counters["slices"] = static_cast<double>(slices);
    AudioClips::ClearCache();
}
BENCHMARK(BM_MusicSlice)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole engine frame of 1/60 s with the game's audio manager (every shipped clip) while the menu's
// music is still being made, as in the first seconds after start-up.
void BM_FrameWhileMusicIsMade(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    ResetStaticServices();
    Engine eng;
    RegisterTemplates(eng);
    AudioClips::ClearCache();
    AudioManager* audio = AddAudioManager(GameObject::Create("Managers"));
    audio->PlayBGMOnMenu();
    long frames = 0;
    for (auto _ : state) {
        if (AudioClips::Pending() == 0) {
            state.PauseTiming();
            AudioClips::ClearCache();
            audio->bgm = {AudioClips::LoadInSlices("Sounds/MusicRun1"),
                          AudioClips::LoadInSlices("Sounds/MusicRun2"),
                          AudioClips::LoadInSlices("Sounds/MusicMenu")};
            audio->PlayBGMOnMenu();
            state.ResumeTiming();
        }
        eng.Step(1.0f / 60);
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    AudioClips::ClearCache();
    ResetStaticServices();
}
BENCHMARK(BM_FrameWhileMusicIsMade)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The audio manager's start-up: every effect synthesised at once, the three songs read and put in line.
void BM_AudioManagerStartUp(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    ResetStaticServices();
    for (auto _ : state) {
        state.PauseTiming();
        AudioClips::ClearCache();
        {
            Engine eng;
            RegisterTemplates(eng);
            state.ResumeTiming();
            benchmark::DoNotOptimize(AddAudioManager(GameObject::Create("Managers")));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    AudioClips::ClearCache();
    ResetStaticServices();
}
BENCHMARK(BM_AudioManagerStartUp)->Unit(benchmark::kMillisecond)->Iterations(20);

// Starting the menu's music on the SDL device (dummy driver) for the first time, within the frame that
// starts it: the device plays the clip's samples where they lie, so this copies nothing.
void BM_FirstPlayOfALoopOnTheSdlDevice(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = sdl::SdlAudioDevice::Open();
    if (!device) {
        state.SkipWithError("no SDL audio device");
        return;
    }
    const DataAsset recipe = Assets::LoadData("Sounds/MusicMenu");
    const auto loop = Synthesize(recipe.root(), "Sounds/MusicMenu");
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_shared<AudioClip>(*loop);  // a clip the device has not seen
        state.ResumeTiming();
        const VoiceId v = device->Play(copy, true, 0.6f, 0);
        state.PauseTiming();
        device->Stop(v);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPlayOfALoopOnTheSdlDevice)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
