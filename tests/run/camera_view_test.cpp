// The character in the camera's view over long climbs: every frame, every drawn corner of the character
// (as the frame's draw list has it, after the follow, the slide, the swing and the zoom) lies inside the
// view the frame is drawn with.
#include <cmath>
#include <set>

#include "engine/camera.h"
#include "engine/sprite.h"
#include "persistence/system_environment_manager.h"
#include "replay/run_seed.h"
#include "run/run_fixture.h"
#include "scene/camera_controller.h"

namespace {
struct Climb {
    GameMode mode;
    std::uint64_t seed;
};
std::ostream& operator<<(std::ostream& os, const Climb& c) {
    return os << (c.mode == GameMode::Hero ? "Hero" : "Arcade") << " seed " << c.seed;
}

// How far the corner lies outside the view (0 inside), in world units.
float Outside(const engine::CameraView& view, engine::Vector2 world) {
    const float turn = -view.rotation * 3.14159265f / 180;
    const engine::Vector2 d{world.x - view.position.x, world.y - view.position.y};
    const engine::Vector2 local{d.x * std::cos(turn) - d.y * std::sin(turn),
                                d.x * std::sin(turn) + d.y * std::cos(turn)};
    const float hw = view.orthographicSize * engine::Camera::aspect(), hh = view.orthographicSize;
    return std::max({0.0f, std::fabs(local.x) - hw, std::fabs(local.y) - hh});
}
}  // namespace

class CameraViewTest : public RunTest, public ::testing::WithParamInterface<Climb> {
  protected:
    // The objects whose pictures make up the character.
    std::set<std::uint64_t> CharacterSources() const {
        std::set<std::uint64_t> out;
        for (auto* r : player()->_shakeWrapper->GetComponentsInChildren<engine::SpriteRenderer>(true))
            out.insert(reinterpret_cast<std::uint64_t>(r->gameObject()));
        return out;
    }
    // The largest distance by which any drawn corner of the character lies outside this frame's view.
    float WorstCornerOutside(const std::set<std::uint64_t>& sources) const {
        const engine::DrawList& list = backend.drawList();
        float worst = 0;
        for (const engine::DrawCommand& c : list.world) {
            if (!sources.count(c.source)) continue;
            for (float u : {0.0f, 1.0f})
                for (float v : {0.0f, 1.0f})
                    worst = std::max(worst,
                                     Outside(list.camera, c.transform.Apply({(u - c.pivot.x) * c.size.x,
                                                                             (v - c.pivot.y) * c.size.y})));
        }
        return worst;
    }
};

TEST_P(CameraViewTest, NoFrameOfALongClimbShowsTheCharacterOnlyInPart) {
    const Climb climb = GetParam();
    RunSeed::UseForNextRun(climb.seed);
    StartUp();
    if (climb.mode == GameMode::Hero)
        SystemEnvironmentManager::Instance->systemModel.isHeroModeunlocked = true;
    GlobalManager::Instance->StartRunFromStartUp(climb.mode);
    for (int i = 0; i < 600 && eng.activeScene() != ToInt(SceneId::Game); ++i) {
        if (eng.activeScene() == ToInt(SceneId::GameLoading)) PressStartIfReady();
        Frame();
    }
    ASSERT_EQ(eng.activeScene(), ToInt(SceneId::Game));
    Frame();
    const auto sources = CharacterSources();

    // A climber that never errs and never dies, so the climb reaches the outer columns again and again:
    // it hops as soon as it stands, to the outer side whenever both sides hold a platform.
    long frames = 0, framesOut = 0, outerLandings = 0;
    float worst = 0;
    int lastLevel = 0;
    while (status()->PlayerCurrentLevelCounter < 150 && frames < 60 * 240) {
        player()->IsInvincible = true;
        lava()->PauseMoving();
        const int next = status()->PlayerCurrentLevelCounter + 1;
        float dir = 0;
        if (player()->IsStanding()) {
            const bool left = PlatformAt(next, column() - 1), right = PlatformAt(next, column() + 1);
            if (left && right)
                dir = column() >= 4 ? +1 : -1;
            else
                dir = right ? +1 : left ? -1 : 0;
        }
        Hold(dir);
        Frame();
        ++frames;
        if (player()->_dead) break;
        if (status()->PlayerCurrentLevelCounter != lastLevel) {
            lastLevel = status()->PlayerCurrentLevelCounter;
            if (column() == 1 || column() == 7) ++outerLandings;
        }
        const float out = WorstCornerOutside(sources);
        worst = std::max(worst, out);
        if (out > 1e-3f) ++framesOut;
    }
    ASSERT_FALSE(player()->_dead) << "the climber fell at level " << status()->PlayerCurrentLevelCounter;
    EXPECT_GE(status()->PlayerCurrentLevelCounter, 150);
    EXPECT_GT(outerLandings, 5) << "the climb must test the outer columns";
    EXPECT_EQ(framesOut, 0) << "of " << frames << " frames; the worst corner lay " << worst
                            << " units outside the view";
}

INSTANTIATE_TEST_SUITE_P(Seeds, CameraViewTest,
                         ::testing::Values(Climb{GameMode::Arcade, 3}, Climb{GameMode::Arcade, 17},
                                           Climb{GameMode::Arcade, 40}, Climb{GameMode::Hero, 5},
                                           Climb{GameMode::Hero, 23}),
                         [](const auto& info) {
                             return std::string(info.param.mode == GameMode::Hero ? "Hero" : "Arcade") +
                                    std::to_string(info.param.seed);
                         });

// The sharpest case on purpose: the widest swing at a high speed and the toxic gas's zoom while the
// character hops along the outer columns, every frame looked at.
TEST_F(CameraViewTest, TheSwingAndTheZoomKeepTheCharacterWhollyInViewOnTheOuterColumns) {
    StartRun();
    ClearWorld();
    const auto sources = CharacterSources();
    CameraController* camera = status()->CameraController.get();
    ASSERT_NE(camera, nullptr);
    camera->StartRotation(15, 60);
    long frames = 0, framesOut = 0;
    float worst = 0;
    auto look = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            ++frames;
            const float out = WorstCornerOutside(sources);
            worst = std::max(worst, out);
            if (out > 1e-3f) ++framesOut;
        }
    };
    int level = 0;
    // Out to column 7, then along 6 and 7 and back to 1 and along 1 and 2, zooming in twice on the way.
    const int path[] = {5, 6, 7, 6, 7, 6, 7, 6, 5, 4, 3, 2, 1, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 6, 7};
    for (const int to : path) {
        lava()->PauseMoving();
        // Batches spawned on the way bring walls and items of their own: only the test's path stays.
        for (const char* tag : {"Wall", "Trap", "Enermy"})
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) engine::Destroy(o);
        for (engine::GameObject* o : eng.objects())
            if (o->GetComponent<CollectableController>()) engine::Destroy(o);
        if (level == 3 || level == 15) camera->DoZoomIn(1.0f, {});
        PlacePlatform(++level, to);
        const float dir = to > column() ? +1.0f : -1.0f;
        Hold(dir);
        look(2);
        Hold(0);
        look(18);
        ASSERT_EQ(column(), to) << "the hop to level " << level;
    }
    look(120);
    EXPECT_EQ(framesOut, 0) << "of " << frames << " frames; the worst corner lay " << worst
                            << " units outside the view";
}
