// Engine speed: a whole frame of 500 moving, drawn trigger objects; contact detection among 1,000
// areas; 10,000 running tweens. Targets (median, one core): 50 us, 100 us per fixed step, 500 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/tween.h"

using namespace engine;

namespace {
// A frame of 500 objects, each with a sprite, a box trigger area and one endless move tween.
void BM_Frame500Objects(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    Engine eng;
    Random::Seed(1);
    const Sprite picture = Sprite::Load("Sprites/Bench/Block");
    for (int i = 0; i < 500; ++i) {
        auto* o = GameObject::Create("block");
        o->transform()->SetPosition({(i % 25) * 2.0f - 25, (i / 25) * 2.0f - 20});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(picture);
        s->SetSize({1, 1});
        s->SetSortingOrder(i % 7);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetIsTrigger(true);
        box->SetSize({1, 1});
        Tweens::Move(o->transform(), o->transform()->position() + Vector3(1.0f, 0.5f),
                     Random::Range(0.5f, 2.0f))
            .SetLoops(-1, LoopType::Yoyo);
    }
    DrawList list;
    for (int i = 0; i < 10; ++i) {  // settle: starts, first tween updates, pair sets
        eng.Step(1.0f / 60);
        eng.BuildDrawList(list);
    }
    for (auto _ : state) {
        eng.Step(1.0f / 60);
        eng.BuildDrawList(list);
        benchmark::DoNotOptimize(list.world.data());
    }
    state.counters["commands"] = static_cast<double>(list.world.size());
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One fixed step of contact detection among 1,000 moving areas (boxes and circles).
void BM_Contacts1000Areas(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    Engine eng;
    Random::Seed(2);
    std::vector<Transform*> moving;
    std::vector<Vector3> base;
    for (int i = 0; i < 1000; ++i) {
        auto* o = GameObject::Create("area");
        const Vector3 p{Random::Range(-40.0f, 40.0f), Random::Range(-40.0f, 40.0f)};
        o->transform()->SetPosition(p);
        if (i % 2) {
            auto* c = o->AddComponent<CircleCollider2D>();
            c->SetIsTrigger(true);
            c->SetRadius(0.6f);
        } else {
            auto* b = o->AddComponent<BoxCollider2D>();
            b->SetIsTrigger(true);
            b->SetSize({1.2f, 1.2f});
        }
        moving.push_back(o->transform());
        base.push_back(p);
    }
    long step = 0;
    for (int i = 0; i < 10; ++i) eng.physics().Step(0.02f);
    for (auto _ : state) {
        // Every area drifts a little each step, so pairs begin and end all the time.
        const float phase = static_cast<float>(step++ % 100) * 0.02f;
        for (std::size_t i = 0; i < moving.size(); ++i)
            moving[i]->SetLocalPosition(base[i] +
                                        Vector3(phase * ((i % 3) - 1.0f), phase * ((i % 5) - 2.0f) * 0.5f));
        eng.physics().Step(0.02f);
    }
}
BENCHMARK(BM_Contacts1000Areas)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's update of 10,000 running tweens of different kinds.
void BM_Tweens10000(benchmark::State& state) {
    SetLogThreshold(LogLevel::Error);
    Engine eng;
    Random::Seed(3);
    for (int i = 0; i < 10000; ++i) {
        auto* o = GameObject::Create("t");
        Transform* t = o->transform();
        switch (i % 4) {
            case 0:
                Tweens::Move(t, {5, 5, 0}, 2.0f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::LocalMoveY(t, 3, 1.5f).SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear);
                break;
            case 2:
                Tweens::Scale(t, 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
                break;
            default:
                Tweens::Rotate(t, {0, 0, 360}, 3.0f).SetLoops(-1, LoopType::Restart);
                break;
        }
    }
    eng.tweens().Update(1.0f / 60, 1.0f / 60);
    for (auto _ : state) eng.tweens().Update(1.0f / 60, 1.0f / 60);
}
BENCHMARK(BM_Tweens10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
