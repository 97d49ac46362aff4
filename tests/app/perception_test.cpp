// The autoplayer's look, from the lists it keeps from one look to the next, held against the plain look
// that walks every object of the engine and asks each one afresh (tags by name, every component by
// GetComponent): frame by frame through real runs the autoplayer plays, with and without the details, and
// with the world changed between frames in the ways the kept lists must notice (an object's components
// taken away or added, its tag, its layer or its switch changed).
#include "app/sim/perception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/sim/autoplayer.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "hazards/barrier_controller.h"
#include "hazards/barrier_wall_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/collectable_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "persistence/system_environment_manager.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

using namespace engine;

namespace {
// ---- the plain look: every object, in the order the engine made them ----

int LevelOf(float y) {
    // Level 0 begins at y = -1, not at 0. Floor matters below that: just under -1 the quotient is
    // slightly negative and floors to -1, where a bare cast would cut it to 0 and put the object
    // on the wrong level.
    return static_cast<int>(std::floor((y + 1.0f) / grid::LevelHeight));
}

// The view test of Camera::WorldToViewportPoint, as the look makes it.
struct PlainView {
    // Stays false without a camera, and then every point counts as in view.
    bool any = false;
    Vector2 middle{}, size{1, 1};
    float degrees = 0, c = 1, s = 0;
    explicit PlainView(const Camera* camera) {
        if (!camera) return;
        any = true;
        const Vector3 m = camera->transform()->position();
        middle = {m.x, m.y};
        size = camera->ViewSize();
        // The camera's turn is negated because the offset of a point is turned back into the
        // camera's own axes before it is measured against the width and height of the view.
        degrees = -camera->transform()->eulerAngles().z;
        const float r = degrees * kDeg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    bool operator()(Vector3 at) const {
        if (!any) return true;
        Vector2 v{at.x - middle.x, at.y - middle.y};
        if (degrees != 0) v = {c * v.x - s * v.y, s * v.x + c * v.y};
        // Viewport coordinates: 0.5 is the middle of the view, 0 and 1 are its edges.
        const float x = 0.5f + v.x / size.x, y = 0.5f + v.y / size.y;
        // A margin of 3 percent of the view on each side. With a view 10 wide, a point 5.2 from
        // the middle gives 1.02 and is seen; one at 5.4 gives 1.04 and is not.
        constexpr float m = 0.03f;
        return x >= -m && x <= 1 + m && y >= -m && y <= 1 + m;
    }
};

// What the look lists (platforms, hazards, cannons, walls), found by asking every object of the engine.
// `out` already holds what the look found of the player and the view.
void PlainLook(Perception& out, bool details) {
    const int platform = Layers::NameToLayer(names::layer::Platform),
              wall = Layers::NameToLayer(names::layer::Wall), trap = Layers::NameToLayer(names::layer::Trap),
              enermy = Layers::NameToLayer(names::layer::Enermy),
              barrier = Layers::NameToLayer(names::layer::Barrier),
              collectable = Layers::NameToLayer(names::layer::Collectable),
              fallback = Layers::NameToLayer(names::layer::Default);
    // The caller hands in a copy of the kept look, lists and all. Without clearing them the kept
    // entries would stay in, and the comparison would no longer be with an independent walk.
    out.platforms.clear();
    out.hazards.clear();
    out.cannons.clear();
    out.walls.clear();
    GameObject* cameraObject = GameObject::Find("Main Camera Game");
    const Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    const PlainView inView(camera);
    // The world x of the middle of the view, used below for barriers, which are judged by their
    // height and not by their own x.
    const float middleX = camera ? camera->ViewportToWorldPoint({0.5f, 0.5f, 0}).x : 0;
    // The look reaches 12 units below the player and 48 above; the ends themselves are included.
    const float low = out.player.y - 12, high = out.player.y + 48;
    // Items are gathered under the key level * 16 + column and given to the platforms only at the
    // end, because an item's object may come before its platform in the engine's order. Level 2,
    // column 3 has the key 35.
    std::vector<std::pair<int, PlatformSpawnItem>> items;
    for (GameObject* o : Engine::Get().objects()) {
        const int layer = o->layer();
        // Things that hurt are looked at every time; platforms, walls and collectables only when
        // details are asked for.
        const bool hurts = layer == trap || layer == enermy || layer == barrier;
        const bool looked =
            hurts || (details && (layer == platform || layer == wall || layer == collectable));
        if (!looked || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        const Vector3 at = o->transform()->position();
        // A barrier passes here and has its height tested further down, together with its view
        // test.
        if (layer != barrier && (at.y < low || at.y > high)) continue;
        if (layer == wall) {
            if (!o->GetComponent<WallController>()) continue;
            const int level = LevelOf(at.y);
            // One entry is kept per level and widened piece by piece. Pieces at x = -3, 4 and 1
            // give -3..-3, then -3..4, and the last changes nothing. Walls take no view test, only
            // the height test above.
            SeenWalls* w = nullptr;
            for (SeenWalls& e : out.walls)
                if (e.level == level) w = &e;
            if (!w)
                out.walls.push_back({level, at.x, at.x});
            else
                w->left = std::min(w->left, at.x), w->right = std::max(w->right, at.x);
        } else if (layer == platform) {
            // Both the tag and the controller are needed, so losing either one takes the platform
            // out of the look.
            auto* pc = o->tag() == names::tag::Platform ? o->GetComponent<PlatformController>() : nullptr;
            if (pc && inView(at)) out.platforms.push_back({pc->dataModel.level, pc->dataModel.Index});
        } else if (layer == collectable) {
            auto* c = o->GetComponent<CollectableController>();
            // A collectable does not name its platform here, so its key comes from where it is:
            // the level of its height and the column nearest to its x.
            if (c && c->IsPresent() && inView(at))
                items.emplace_back(LevelOf(at.y) * 16 + grid::NearestColumn(at.x), c->Type);
        } else {
            // A hazard without a collider, or with one that is switched off, is not listed at all.
            auto* area = o->GetComponent<Collider2D>();
            if (!area || !area->isActiveAndEnabled()) continue;
            SeenHazard h;
            // The object's address serves as its id. It tells apart two hazards with equal boxes,
            // and lets the second test find the object again from what was seen.
            h.id = reinterpret_cast<std::uintptr_t>(o);
            h.box = area->bounds();
            if (layer == barrier) {
                if (!o->GetComponent<BarrierWallController>()) continue;
                // The point tested has the barrier's height but the x of the middle of the view,
                // so a barrier whose own position is off to one side still counts.
                if (at.y < low || at.y > high || !inView({middleX, at.y, 0})) continue;
                h.kind = SeenHazard::Kind::Barrier;
            } else {
                if (!inView(at)) continue;
                // The first controller that matches decides the kind, so the order of these tests
                // counts. An object with none of them is still listed, as a guard, rather than
                // dropped.
                if (auto* e = o->GetComponent<EnermyController>()) {
                    h.kind = SeenHazard::Kind::Bat;
                    if (e->Type == EnermyType::Spider) {
                        h.kind = SeenHazard::Kind::Spider;
                        // A spider marks the platform it belongs to, by that platform's own level
                        // and index, and not the place where the spider is at the moment.
                        if (details && e->Platform)
                            if (auto* pc = e->Platform->GetComponent<PlatformController>())
                                items.emplace_back(pc->dataModel.level * 16 + pc->dataModel.Index,
                                                   PlatformSpawnItem::Enermy);
                    }
                } else if (o->GetComponent<CannonBallController>()) {
                    h.kind = SeenHazard::Kind::Ball;
                } else if (o->GetComponent<ObstacleController>()) {
                    h.kind = SeenHazard::Kind::Guard;
                } else if (o->GetComponent<TrapController>()) {
                    h.kind = SeenHazard::Kind::Spike;
                    if (details)
                        items.emplace_back(LevelOf(at.y) * 16 + grid::NearestColumn(at.x),
                                           PlatformSpawnItem::PlatformTrap);
                } else {
                    h.kind = SeenHazard::Kind::Guard;
                }
            }
            // The level comes from the middle of the collider's box and not from the object's
            // position, so an area set off from its object can be on another level than the
            // object.
            h.level = LevelOf(h.box.y + h.box.height * 0.5f);
            out.hazards.push_back(h);
        }
    }
    // Without details no items or walls were gathered above, and the cannons are left empty.
    if (!details) return;
    // The walls count only for a look that sees a guard.
    if (std::none_of(out.hazards.begin(), out.hazards.end(),
                     [](const SeenHazard& h) { return h.kind == SeenHazard::Kind::Guard; }))
        out.walls.clear();
    // Cannons need a walk of their own: they are on the default layer, which the first walk passes
    // over, and are told by the trap tag together with their controller.
    for (GameObject* o : Engine::Get().objects()) {
        if (o->layer() != fallback || o->tag() != names::tag::Trap || o->pendingDestroy() ||
            !o->activeInHierarchy())
            continue;
        const Vector3 at = o->transform()->position();
        auto* c = o->GetComponent<CannonController>();
        if (at.y < low || at.y > high || !c || !inView(at)) continue;
        // A cannon whose direction is Left has its ball start at a greater x than its own, and the
        // others at a smaller one. The same sign is stored as the direction of the ball.
        const float dir = c->direction == Direction::Left ? 1.0f : -1.0f;
        out.cannons.push_back({LevelOf(at.y), {at.x + dir * CannonController::BallStartOffset, at.y}, dir});
    }
    // The first item found for a platform stays, since later ones are taken only while it has
    // none. With two items on one platform, the object that comes first in the engine's order
    // wins. Items whose platform was not seen are dropped.
    for (SeenPlatform& sp : out.platforms)
        for (const auto& [key, item] : items)
            if (key == sp.level * 16 + sp.column && sp.item == PlatformSpawnItem::None) sp.item = item;
}

// ---- the two held side by side ----

std::string Lists(const Perception& p) {
    // Nine significant digits are enough to tell any two different floats apart, so equal text
    // means equal numbers. The entries are written in list order, so the two looks must agree on
    // order as well as content.
    std::ostringstream s;
    s << std::setprecision(9) << "detailed " << p.detailed << "\nplatforms";
    for (const SeenPlatform& x : p.platforms) s << " " << x.level << ":" << x.column << ":" << int(x.item);
    s << "\nhazards";
    for (const SeenHazard& h : p.hazards)
        s << " " << int(h.kind) << "@" << h.id << "[" << h.box.x << "," << h.box.y << "," << h.box.width
          << "," << h.box.height << "]L" << h.level;
    s << "\ncannons";
    for (const SeenCannon& c : p.cannons)
        s << " " << c.level << "(" << c.ballStart.x << "," << c.ballStart.y << ")" << c.direction;
    s << "\nwalls";
    for (const SeenWalls& w : p.walls) s << " " << w.level << ":" << w.left << ".." << w.right;
    return s.str();
}

// A run as the simulator starts it, the autoplayer at the controls, and before every frame the kept
// look (its lists kept from frame to frame, as the autoplayer keeps them) held against the plain one.
// `change` may change the world before a frame's looks; the count of frames compared is returned.
struct Compared {
    // The units differ: frames counts frames, the next three count looks, of which a frame has up
    // to two, and withItems counts platforms holding an item, summed over the looks.
    long frames = 0, detailed = 0, withCannons = 0, withWalls = 0, withItems = 0;
};
Compared CompareThroughARun(std::uint64_t seed, const char* skill, long maxFrames,
                            const std::function<void(Engine&, long, const Perception&)>& change = {}) {
    Compared seen;
    TempDir data;
    drive::BeginGame(data.path());
    Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    // The engine's random numbers, the run and the autoplayer all take the same seed, so a failing
    // frame can be reached again.
    Random::Seed(seed);
    {
        // The engine lives in this inner block so that it is gone before EndGame is called.
        Engine eng;
        eng.audio().SetDevice(
            std::make_shared<HeadlessAudioDevice>(&eng.clock(), HeadlessAudioDevice::Listener::Nobody));
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
        // The seed is set for the next run, so this has to come before the run is started.
        RunSeed::UseForNextRun(seed);
        GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
        const auto frame = [&] { eng.Step(1.0f / 60); };
        EXPECT_TRUE(drive::ReachGameScene(eng, frame, 3600));
        Autoplayer bot(eng, *SkillNamed(skill), seed, CharacterAbility::None);
        // Both ways of looking keep their own lists: every look, and only the looks the autoplayer acts on.
        SceneLookup everyLook, actableLooks;
        // lastDetailed is empty until the first comparison, so a change asked for before then
        // finds nothing that was seen.
        Perception kept, plain, lastDetailed;
        const int game = static_cast<int>(SceneId::Game);
        for (long f = 0; f < maxFrames && eng.activeScene() == game; ++f) {
            // The change gets the look of the frame before and is made ahead of this frame's
            // looks. The kept lists, filled before the change, must then already agree with a walk
            // made after it.
            if (change) change(eng, f, lastDetailed);
            for (bool whenActable : {false, true}) {
                // Both ways write into the same result but keep separate lists, so neither can
                // refresh the lists of the other.
                Perceive(eng, kept, whenActable ? actableLooks : everyLook,
                         whenActable ? Details::WhenActable : Details::Always);
                // Outside a run there is nothing to compare, though the frame still counts in
                // frames below.
                if (!kept.inRun) continue;
                // The copy carries over the player and the rest of what is not under test;
                // PlainLook replaces the four lists. It follows the detail the kept look says it
                // has, so a look without details is compared with one of the same kind.
                plain = kept;
                PlainLook(plain, kept.detailed);
                EXPECT_EQ(Lists(kept), Lists(plain))
                    << "frame " << f << (whenActable ? " (when actable)" : "");
                // Stops at the first difference, since a stale list would likely fail again on
                // every later frame and bury the first report.
                if (::testing::Test::HasFailure()) return seen;
                // Taken from the look that always asks for details, so the changes have platforms,
                // cannons and walls to choose from.
                if (!whenActable) lastDetailed = plain;
                seen.detailed += kept.detailed;
                seen.withCannons += !kept.cannons.empty();
                seen.withWalls += !kept.walls.empty();
                for (const SeenPlatform& p : kept.platforms)
                    seen.withItems += p.item != PlatformSpawnItem::None;
            }
            ++seen.frames;
            // The autoplayer acts only after the comparison, so both looks see the world as the
            // last step left it.
            bot.BeforeFrame();
            frame();
            auto* status = GamePlayStatusManager::Instance();
            if (status && status->gameEnded()) break;
        }
    }
    drive::EndGame();
    return seen;
}

// A live object of the layers that the last look saw (`wasSeen`), or nullptr: a change to it shows.
GameObject* SeenOn(Engine& eng, std::initializer_list<const char*> layers,
                   const std::function<bool(GameObject*)>& wasSeen) {
    // Layers are searched in the order given, and the first object that fits is returned. Those
    // being destroyed or inactive are passed over, because the look already leaves them out and a
    // change to them would show nothing.
    for (const char* layer : layers)
        for (const LayerLists::Entry& e : eng.layerLists().On(Layers::NameToLayer(layer)))
            if (!e.object->pendingDestroy() && e.object->activeInHierarchy() && wasSeen(e.object))
                return e.object;
    return nullptr;
}
}  // namespace

TEST(PerceptionTest, KeptListsSeeWhatAWalkOverEveryObjectSeesThroughWholeRuns) {
    // Two skills and seeds: long runs through many levels, spawning, collecting and dying.
    const std::pair<std::uint64_t, const char*> runs[] = {{7, "typical"}, {3, "strong"}};
    for (const auto& [seed, skill] : runs) {
        SCOPED_TRACE(std::string(skill) + " seed " + std::to_string(seed));
        // At 60 frames a second, 5000 frames are about 83 seconds of play at most; a run that ends
        // sooner stops the comparison sooner.
        const Compared seen = CompareThroughARun(seed, skill, 5000);
        ASSERT_FALSE(HasFailure());
        // The comparison saw what matters: details, cannons, walls and items on platforms.
        EXPECT_GT(seen.frames, 1000);
        // These lower limits keep the test from passing on a run in which the lists had been empty
        // or the details missing nearly throughout.
        EXPECT_GT(seen.detailed, seen.frames / 2);
        EXPECT_GT(seen.withCannons, 0);
        EXPECT_GT(seen.withWalls, 0);
        EXPECT_GT(seen.withItems, 0);
    }
}

TEST(PerceptionTest, KeptListsNoticeEveryChangeOfAnObjectBetweenLooks) {
    // Each change is made to an object on screen, some frames into the run, and looked at right after
    // (and on every frame after it).
    struct Change {
        const char* what;
        std::function<bool(Engine&, const Perception&)> make;  // false while nothing seen can be changed
    };
    const auto platform = [](Engine& eng, const Perception& seen) {
        return SeenOn(eng, {names::layer::Platform}, [&](GameObject* o) {
            auto* pc = o->GetComponent<PlatformController>();
            return pc && seen.PlatformAt(pc->dataModel.level, pc->dataModel.Index);
        });
    };
    const auto hazard = [](Engine& eng, const Perception& seen) {
        return SeenOn(eng, {names::layer::Trap, names::layer::Enermy, names::layer::Barrier},
                      [&](GameObject* o) {
                          // The id is the object's address, so this finds the very object the look
                          // listed and not one like it.
                          for (const SeenHazard& h : seen.hazards)
                              if (h.id == reinterpret_cast<std::uintptr_t>(o)) return true;
                          return false;
                      });
    };
    const auto cannon = [](Engine& eng, const Perception& seen) {
        return SeenOn(eng, {names::layer::Default}, [&](GameObject* o) {
            if (!o->GetComponent<CannonController>()) return false;
            // The cannon's own y was copied into the ball's start, so an exact comparison is right
            // here. Its x was shifted by the offset and would not match.
            for (const SeenCannon& c : seen.cannons)
                if (c.ballStart.y == o->transform()->position().y) return true;
            return false;
        });
    };
    const auto wallPiece = [](Engine& eng, const Perception& seen) {
        return SeenOn(eng, {names::layer::Wall}, [&](GameObject* o) {
            const Vector3 at = o->transform()->position();
            // Only a piece at the far left or right of its level will do: the look keeps just
            // those two ends, so a piece between them could vanish without a trace. The ends are
            // copied positions, hence the exact comparison.
            const SeenWalls* w = seen.WallsOf(LevelOf(at.y));
            return o->GetComponent<WallController>() && w && (w->left == at.x || w->right == at.x);
        });
    };
    // Each change returns whether it found something to change.
    const auto with = [](GameObject* o, const std::function<void(GameObject*)>& fn) {
        // With nothing found the answer is false, and the caller tries again on the next frame.
        if (o) fn(o);
        return o != nullptr;
    };
    const Change changes[] = {
        {"a platform's controller destroyed",
         [&](Engine& eng, const Perception& seen) {
             // The object keeps its layer and its tag, so only the missing component can tell the
             // kept lists that it is no longer a platform.
             return with(platform(eng, seen),
                         [](GameObject* o) { Destroy(o->GetComponent<PlatformController>()); });
         }},
        {"a platform given a further component",
         [&](Engine& eng, const Perception& seen) {
             // The platform should still be seen exactly as before: an added component must not
             // make the kept lists lose it or list it twice.
             return with(platform(eng, seen), [](GameObject* o) { o->AddComponent<BoxCollider2D>(); });
         }},
        {"a platform untagged",
         [&](Engine& eng, const Perception& seen) {
             // Layer and controller stay as they were, so this fails if the tag is remembered from
             // an earlier look.
             return with(platform(eng, seen), [](GameObject* o) { o->SetTag("Untagged"); });
         }},
        {"a platform switched off",
         [&](Engine& eng, const Perception& seen) {
             return with(platform(eng, seen), [](GameObject* o) { o->SetActive(false); });
         }},
        {"a wall piece's controller destroyed",
         [&](Engine& eng, const Perception& seen) {
             return with(wallPiece(eng, seen),
                         [](GameObject* o) { Destroy(o->GetComponent<WallController>()); });
         }},
        {"a hazard's area destroyed and another given in its place",
         [&](Engine& eng, const Perception& seen) {
             // The object and its id stay the same while its collider is another one, so a
             // collider remembered from an earlier look would give the wrong box.
             return with(hazard(eng, seen), [](GameObject* o) {
                 Destroy(o->GetComponent<Collider2D>());
                 o->AddComponent<BoxCollider2D>(Vector2{3, 3});
             });
         }},
        {"a hazard moved to the platform layer",
         [&](Engine& eng, const Perception& seen) {
             // From here on the object is judged by the rules for platforms, so it must leave the
             // hazards even though its hazard components are still there.
             return with(hazard(eng, seen),
                         [](GameObject* o) { o->SetLayer(Layers::NameToLayer(names::layer::Platform)); });
         }},
        {"a cannon's controller destroyed",
         [&](Engine& eng, const Perception& seen) {
             return with(cannon(eng, seen),
                         [](GameObject* o) { Destroy(o->GetComponent<CannonController>()); });
         }},
        {"a cannon untagged",
         [&](Engine& eng, const Perception& seen) {
             return with(cannon(eng, seen), [](GameObject* o) { o->SetTag("Untagged"); });
         }},
        {"a cannon moved to the wall layer and back",
         [&](Engine& eng, const Perception& seen) {
             // The cannon ends up as it began, but has left its layer and joined it again. Since
             // order is compared, it must return to its place in the engine's order and not simply
             // to the end of a list.
             return with(cannon(eng, seen), [](GameObject* o) {
                 o->SetLayer(Layers::NameToLayer(names::layer::Wall));
                 o->SetLayer(Layers::NameToLayer(names::layer::Default));
             });
         }},
        {"an older object beside a cannon made a cannon",
         [&](Engine& eng, const Perception& seen) {
             GameObject* o = cannon(eng, seen);
             GameObject* part = nullptr;
             // Looks for a child of the cannon on the same layer that is no cannon yet; if several
             // fit, the last is taken. The child was there before the change, so its place among
             // the cannons follows from its age and not from when it became one.
             if (o)
                 for (Transform* t : o->transform()->children())
                     if (t->gameObject()->layer() == o->layer() &&
                         !t->gameObject()->GetComponent<CannonController>())
                         part = t->gameObject();
             return with(part, [](GameObject* p) {
                 // Tag and controller are both set, since the look asks for both before it lists a
                 // cannon.
                 p->SetTag(names::tag::Trap);
                 p->AddComponent<CannonController>(CannonParts{});
             });
         }},
        {"a cannon destroyed",
         [&](Engine& eng, const Perception& seen) {
             return with(cannon(eng, seen), [](GameObject* o) { Destroy(o); });
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        bool made = false;
        long madeAt = -1;
        const Compared seen =
            CompareThroughARun(7, "typical", 3000, [&](Engine& eng, long f, const Perception& last) {
                // Made once something it can change was seen, after the run has settled, and again ten frames
                // later.
                if (f >= 60 && (!made || f == madeAt + 10)) {
                    // From frame 60 this is tried on every frame until it succeeds, then once more
                    // ten frames after that. Made first at frame 75, it is tried again at 85 and
                    // at no other time. The second try may find nothing without harm, as made
                    // stays true.
                    const bool now = c.make(eng, last);
                    if (now && !made) madeAt = f;
                    made = made || now;
                }
            });
        ASSERT_FALSE(HasFailure());
        EXPECT_TRUE(made) << "nothing to change in the run";
        // Leaves time for both changes to be followed up: made at 75, at least 96 frames must have
        // been compared, which is ten more after the second try at 85.
        EXPECT_GT(seen.frames, madeAt + 20);
    }
}
