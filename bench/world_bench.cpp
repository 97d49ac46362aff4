// Speed of the spawned world with the shipped content: one batch of 10 levels planned and turned into
// objects (platforms, items, walls, markers), and one frame of logic of a world of 15 live levels
// (every component's callbacks, physics steps, tweens; no drawing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>

#include "content/content.h"
#include "content/world_scene.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "base/static_services.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/spawner.h"

namespace {
struct World {
    World() {
        ResetStaticServices();
        engine::Random::Seed(3);
        RegisterGameContent(eng);
        player = engine::GameObject::Create("RobinWrapper");
        player->SetTag("Player");
        player->SetLayer("Player");
        player->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f});
        rig = BuildWorldRig(player);
        climb = std::make_unique<WorldClimb>(rig);
    }
    ~World() { ResetStaticServices(); }
    void StandOn(int level) { player->transform()->SetPosition({0, grid::StandingY(level), 0}); }
    engine::Engine eng;
    engine::GameObject* player;
    WorldRig rig;
    std::unique_ptr<WorldClimb> climb;
};

// Spawning happens in a frame (the run asks for a batch from a level reached), where what a piece drops
// is destroyed at the frame's end: the batch is asked for from a component's Update here too.
class BatchAsker : public engine::Component {
  public:
    void Update() override {
        if (!ask) return;
        ask = false;
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = Spawner::SpawnLevels(spawned + 1, latest, Spawner::SpawnLevelBatchNumber, false,
                                            spawned - 5, PlatformSpawnItem::Random, LevelSpawnItem::Random);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        latest = r.nextIndices;
        spawned += r.count;
    }
    bool ask = false;
    std::int32_t spawned = 0;
    ColumnSet latest{4};
    double seconds = 0;
};

// The batch alone: planning and every object made, painted and linked.
void BM_SpawnBatchOf10LevelsWithContent(benchmark::State& state) {
    World w;
    w.climb->Start(GameMode::Arcade, 35);
    auto* asker = engine::GameObject::Create("Asker")->AddComponent<BatchAsker>();
    asker->spawned = w.climb->spawnedLevels();
    for (auto _ : state) {
        asker->ask = true;
        w.StandOn(asker->spawned - 10);
        // The batch's frame, then a few more for the collector to clear what lies behind (a batch comes
        // every ten levels, two seconds of climbing at least).
        for (int i = 0; i < 4; ++i) w.eng.Step(1.0f / 60);
        state.SetIterationTime(asker->seconds);
    }
    state.counters["objects"] = static_cast<double>(w.eng.objects().size());
}
BENCHMARK(BM_SpawnBatchOf10LevelsWithContent)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameOf15LiveLevels(benchmark::State& state) {
    World w;
    w.climb->Start(GameMode::Arcade, 0);
    for (int i = 0; i < 13; ++i) w.climb->ReachNextLevel();
    // Standing on level 13 with levels 1 to 20 spawned: the collector has cleared up to level 5, so
    // levels 6 to 20 stand, with their walls, items, markers and the backdrop's decorations.
    w.StandOn(w.climb->currentLevel());
    for (int i = 0; i < 120; ++i) w.eng.Step(1.0f / 60);
    std::set<int> live;
    for (auto* o : w.eng.objects())
        if (auto* p = o->GetComponent<PlatformController>(); p && !o->pendingDestroy())
            live.insert(p->dataModel.level);
    for (auto _ : state) w.eng.Step(1.0f / 60);
    state.counters["live_levels"] = static_cast<double>(live.size());
    state.counters["objects"] = static_cast<double>(w.eng.objects().size());
    state.counters["areas"] = static_cast<double>(w.eng.physics().colliderCount());
}
BENCHMARK(BM_FrameOf15LiveLevels)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
