// A bomb and an invincible player in a spawned world: every hazard answers a bomb once and in its own way,
// what is not a hazard stays, and a hazard touched while the player is invincible is left alone. The
// collector clears hazards left behind, a cannon whose ball is still ending among them.
#include <gtest/gtest.h>

#include <map>

#include "hazards/barrier_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/collectable_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "support/world_scene_fixture.h"
#include "tuning/spawn_numbers.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

class BombTest : public WorldSceneTest {
  protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        Ready(GameMode::Arcade, 0);
        Place(1, 4);
        // One of each hazard on levels 2 to 7, a trap out of the bomb's reach on level 30, collectables
        // (mist and gas carry the tag a bomb looks for), and a lava-like area below.
        LevelDataModel l2 = Level(2, {{3, PlatformSpawnItem::PlatformTrap}, {5, PlatformSpawnItem::Enermy}});
        LevelDataModel l3 = Level(3, {{4, PlatformSpawnItem::Diamond}}, LevelSpawnItem::MovingBarrier);
        LevelDataModel l4 = Level(4, {{3, PlatformSpawnItem::Mist}, {5, PlatformSpawnItem::ToxicGas}},
                                  LevelSpawnItem::Cannon);
        LevelDataModel l5 = Level(5, {{4, PlatformSpawnItem::Life}}, LevelSpawnItem::HorizontalGuard);
        LevelDataModel l6 =
            Level(6, {{3, PlatformSpawnItem::None}, {5, PlatformSpawnItem::None}}, LevelSpawnItem::Enermy);
        l6.BatLevelNumber = 2;
        LevelDataModel l30 = Level(30, {{4, PlatformSpawnItem::PlatformTrap}});
        Spawner::DoSpawn(2, {l2, l3, l4, l5, l6, l30});
        lava = engine::GameObject::Create("Lava");
        lava->SetLayer("Wall");
        lava->AddComponent<engine::BoxCollider2D>(engine::Vector2{40, 2});
        lava->transform()->SetPosition({0, -6, 0});
        for (auto* c : All<CannonController>()) c->fireInterval = 0;
    }
    // Every level here stands between walls in columns 1 and 7.
    static LevelDataModel Level(int n, std::vector<std::pair<int, PlatformSpawnItem>> platforms,
                                LevelSpawnItem hazard = LevelSpawnItem::None) {
        return WorldSceneTest::Level(n, std::move(platforms), 1, 7, hazard);
    }
    int Count(const char* name) const {
        int n = 0;
        for (engine::GameObject* o : engine.objects())
            if (o->name() == name && !o->pendingDestroy()) ++n;
        return n;
    }
    // The guard's shadow (platforms and wall pieces have shadows of their own, untagged).
    static int GuardShadows() {
        int n = 0;
        for (engine::GameObject* o : Tagged("Trap")) n += o->name() == "Shadow" ? 1 : 0;
        return n;
    }
    void InFrame(std::function<void()> call) {
        struct Once : engine::Component {
            std::function<void()> call;
            void Update() override {
                if (call) std::exchange(call, nullptr)();
            }
        };
        engine::GameObject::Create("InFrame")->AddComponent<Once>()->call = std::move(call);
        Frames(1);
    }
    engine::GameObject* lava = nullptr;
};

TEST_F(BombTest, EveryHazardGoesOnceInItsOwnWayAndNothingElseIsTouched) {
    Seconds(0.6f);  // the first ball is out, the guard has its shadow
    ASSERT_EQ(All<CannonBallController>().size(), 1u);
    ASSERT_EQ(All<EnermyController>().size(), 3u);  // a spider and two bats
    std::size_t reachableTraps = 0;
    for (auto* o : Tagged("Trap"))
        if (std::abs(o->transform()->position().y - player->transform()->position().y) < 20) ++reachableTraps;
    const std::size_t platforms = All<PlatformController>().size();
    const std::size_t walls = All<WallController>().size();
    engine::Ref<engine::GameObject> diamond, life;
    for (auto* c : All<CollectableController>()) {
        if (c->Type == PlatformSpawnItem::Diamond) diamond = c->gameObject();
        if (c->Type == PlatformSpawnItem::Life) life = c->gameObject();
    }
    const int diamondBursts = Count("DiamondBurst");

    InFrame([this] { standIn->Bomb(); });

    // Each hazard's own burst, once: trap 1 each, spider and bats 1 each, the barrier 1 per half, the
    // cannon 1, the guard 1; the ball none.
    EXPECT_EQ(Count("HazardBurst"), 2 + 3 + 2 + 1 + 1);
    EXPECT_TRUE(All<TrapWrapperController>().empty());
    EXPECT_TRUE(All<EnermyController>().empty());
    EXPECT_TRUE(All<BarrierController>().empty());
    EXPECT_TRUE(All<CannonController>().empty());
    EXPECT_TRUE(All<CannonBallController>().empty());
    EXPECT_TRUE(All<ObstacleController>().empty());
    // Only the guard's shadow goes without the contract (it goes with the guard anyway).
    EXPECT_EQ(standIn->destroyedOutright, std::vector<std::string>{"Shadow"});
    EXPECT_EQ(GuardShadows(), 0);
    // The explosions: one at every "Trap" object within 20 units, none at the far trap.
    EXPECT_EQ(static_cast<std::size_t>(standIn->explosions), reachableTraps);
    // Mist and gas go with the hazards; what is not a hazard stays.
    for (auto* c : All<CollectableController>())
        EXPECT_TRUE(c->Type == PlatformSpawnItem::Diamond || c->Type == PlatformSpawnItem::Life);
    EXPECT_TRUE(diamond);
    EXPECT_TRUE(life);
    EXPECT_EQ(Count("DiamondBurst"), diamondBursts);
    EXPECT_EQ(All<PlatformController>().size(), platforms);
    EXPECT_EQ(All<WallController>().size(), walls);
    EXPECT_TRUE(lava->IsAlive());

    // The chain of the cannon is over: nothing fires again.
    Seconds(2);
    EXPECT_TRUE(All<CannonBallController>().empty());
}

TEST_F(BombTest, AHazardTouchedWhileThePlayerIsInvincibleIsLeftAloneAndHeardOfOtherwise) {
    Seconds(0.6f);
    struct Target {
        const char* what;
        engine::Ref<engine::GameObject> touched;  // what carries the contact area
        engine::Ref<engine::GameObject> whole;
    };
    std::vector<Target> targets;
    for (auto* t : All<TrapController>())
        if (t->transform()->position().y < 20)
            targets.push_back({"spike", t->gameObject(), t->_trapWrapper->gameObject()});
    for (auto* e : All<EnermyController>()) targets.push_back({"enemy", e->gameObject(), e->gameObject()});
    for (auto* g : All<ObstacleController>()) targets.push_back({"guard", g->gameObject(), g->gameObject()});
    for (auto* b : All<CannonBallController>()) targets.push_back({"ball", b->gameObject(), b->gameObject()});
    BarrierController* barrier = All<BarrierController>().at(0);
    targets.push_back({"barrier", barrier->_leftBarrier, barrier->gameObject()});
    ASSERT_EQ(targets.size(), 7u);
    for (auto* g : All<ObstacleController>()) g->_movingDirection = 0;
    for (auto* b : All<CannonBallController>()) b->_speed = 0;
    for (auto* e : All<EnermyController>()) {
        e->PlatformSequence.Pause();
        e->Path.Pause();
    }
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        standIn->invincible = true;
        standIn->notified = 0;
        Place(1, 4);
        Frames(2);
        ASSERT_TRUE(t.touched);
        player->transform()->SetPosition(t.touched->transform()->position());
        Frames(2);
        EXPECT_TRUE(t.whole);
        EXPECT_EQ(standIn->notified, 0);
        EXPECT_FALSE(barrier->IsResetting);

        // Not invincible: the same touch is heard of (the next contact begins anew).
        standIn->invincible = false;
        Place(1, 4);
        Frames(2);
        ASSERT_TRUE(t.touched);
        player->transform()->SetPosition(t.touched->transform()->position());
        Frames(2);
        EXPECT_GE(standIn->notified, 1);
    }
}

TEST_F(BombTest, TheCollectorTakesHazardsLeftBehindACannonWhoseBallIsEndingAmongThem) {
    Seconds(0.6f);
    auto balls = All<CannonBallController>();
    ASSERT_EQ(balls.size(), 1u);
    CannonBallController* ball = balls[0];
    InFrame([ball] { ball->DestroyBall(); });
    Frames(3);
    // The player climbs far enough that the collector sweeps levels 2 to 7.
    Place(26, 4);
    Frames(3);
    Seconds(1.5f);
    EXPECT_TRUE(All<CannonController>().empty());
    EXPECT_TRUE(All<CannonBallController>().empty());
    EXPECT_TRUE(All<BarrierController>().empty());
    EXPECT_TRUE(All<ObstacleController>().empty());
    EXPECT_TRUE(All<EnermyController>().empty());
    EXPECT_EQ(GuardShadows(), 0);
    // Only the far trap, above the collector, is left.
    EXPECT_EQ(All<TrapWrapperController>().size(), 1u);
}
}  // namespace
