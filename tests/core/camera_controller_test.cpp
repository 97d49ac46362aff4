// The game camera: following up and never down, snapping in a flight, the zoom's timings and its
// replacement, the swing's speed, chain and return upright, and shakes that always end at rest.
#include "scene/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "engine/camera.h"
#include "engine/time.h"
#include "engine/tween.h"

using namespace engine;

namespace {
class CameraControllerTest : public CoreFixture {
  protected:
    CameraControllerTest() {
        player = GameObject::Create("Player");
        player->transform()->SetPosition({0, 0.5f, 0});
        wrapper = GameObject::Create("ShakeWrapper");
        rig = GameObject::Create("CameraRig", wrapper->transform());
        rig->transform()->SetLocalPosition({0, 5.1f, 0});
        GameObject* cam = GameObject::Create("Main Camera Game", rig->transform());
        cam->transform()->SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        controller = rig->AddComponent<CameraController>();
        controller->target = player;
        controller->_cameraWrapper = wrapper;
        Frames(1);  // first run: the camera is found by name
    }

    Vector3 RigAt() const { return rig->transform()->position(); }
    float Angle() const { return rig->transform()->localEulerAngles().z; }
    void MovePlayer(Vector3 p) { player->transform()->SetPosition(p); }

    GameObject* player = nullptr;
    GameObject* wrapper = nullptr;
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    CameraController* controller = nullptr;
};
}  // namespace

TEST_F(CameraControllerTest, TheCameraIsFoundByNameAndIsTheMainOne) {
    EXPECT_EQ(controller->_mainCamera.get(), camera);
    EXPECT_EQ(CameraController::Main(), controller);
}

TEST_F(CameraControllerTest, FollowsTheClimbSmoothlyCentredAndNeverDown) {
    // Standing on level 0 exactly as high as the camera holds it: nothing moves.
    Frames(30);
    EXPECT_EQ(RigAt(), Vector3(0, 5.1f, 0));
    // Level 1, one column right: the camera eases up towards 4.6 above, staying centred.
    MovePlayer({2.5f, 4.5f, 0});
    Frames(1);
    EXPECT_NEAR(RigAt().y, 5.1f + 4.0f * (5.0f / 60), 1e-4f);
    EXPECT_EQ(RigAt().x, 0);
    Seconds(3);
    EXPECT_NEAR(RigAt().y, 9.1f, 0.01f);
    EXPECT_EQ(RigAt().x, 0);
    // The player falls off: the camera stays where it was.
    const float held = RigAt().y;
    for (float y = 4.5f; y > -60; y -= 0.5f) {
        MovePlayer({2.5f, y, 0});
        Frames(1);
        ASSERT_GE(RigAt().y, held);
    }
    EXPECT_NEAR(RigAt().y, held, 1e-4f);
}

TEST_F(CameraControllerTest, WithoutATargetNothingMoves) {
    controller->target.reset();
    Frames(30);
    EXPECT_EQ(RigAt(), Vector3(0, 5.1f, 0));
}

TEST_F(CameraControllerTest, ALongFrameDoesNotOvershoot) {
    MovePlayer({0, 40.5f, 0});
    backend.StepFrame();
    engine.Step(0.3f);  // a hitch: a factor of 1.5 would pass the goal
    EXPECT_LE(RigAt().y, 45.1f + 1e-4f);
}

TEST_F(CameraControllerTest, SnapsOneUnitAboveThePlayerDuringAFlight) {
    controller->shouldSmoothFollow = false;
    for (float y = 4.5f; y < 60; y += 0.75f) {
        MovePlayer({0, y, 0});
        Frames(1);
        ASSERT_FLOAT_EQ(RigAt().y, y + 1);
    }
    // A small dip of the player within the unit leaves the camera where it is.
    const float top = RigAt().y;
    MovePlayer({0, top - 1.5f, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(RigAt().y, top);
    // The flight ends: the camera rises smoothly to its usual height.
    controller->shouldSmoothFollow = true;
    Frames(1);
    EXPECT_GT(RigAt().y, top);
    EXPECT_LT(RigAt().y, top - 1.5f + 4.6f);
}

TEST_F(CameraControllerTest, TheZoomClosesInHoldsAndOpensOutOnItsTimings) {
    MovePlayer({-2.5f, 4.5f, 0});
    int completed = 0;
    controller->DoZoomIn(1.0f, [&] { ++completed; });
    EXPECT_TRUE(controller->IsZoomIn);
    EXPECT_EQ(RigAt().x, -2.5f);  // at once
    Seconds(0.3f);
    EXPECT_NEAR(camera->orthographicSize(), 8, 0.15f);  // linear
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6);
    // While zoomed the camera keeps over the player sideways too.
    MovePlayer({2.5f, 8.5f, 0});
    Seconds(1.9f);  // 2.55 s: still holding
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6);
    EXPECT_NEAR(RigAt().x, 2.5f, 0.01f);
    Seconds(0.55f);  // 3.1 s: half-way out, eased in (a quarter of the way)
    EXPECT_NEAR(camera->orthographicSize(), 7, 0.15f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(controller->IsZoomIn);
    Seconds(0.55f);  // 3.65 s
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(controller->IsZoomIn);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 10);
    // Back to centred.
    MovePlayer({2.5f, 12.5f, 0});
    Seconds(3);
    EXPECT_NEAR(RigAt().x, 0, 0.01f);
}

TEST_F(CameraControllerTest, ASecondZoomReplacesTheFirstWhoseCallbackNeverRuns) {
    int first = 0, second = 0;
    controller->DoZoomIn(1.0f, [&] { ++first; });
    Seconds(3.0f);  // opening out
    controller->DoZoomIn(0.5f, [&] { ++second; });
    EXPECT_TRUE(controller->IsZoomIn);
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6);
    Seconds(2.3f);  // 3.0 s of the second: not over
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(controller->IsZoomIn);
    Seconds(0.15f);
    EXPECT_EQ(second, 1);
    Seconds(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(controller->IsZoomIn);
}

TEST_F(CameraControllerTest, ASwingSpeedOfZeroOrLessBecomesTwo) {
    for (float speed : {0.0f, -3.0f}) {
        controller->StartRotation(10, speed);
        EXPECT_EQ(controller->_rotateSpeed, 2) << speed;
    }
    controller->StartRotation(10, 7);
    EXPECT_EQ(controller->_rotateSpeed, 7);
}

TEST_F(CameraControllerTest, TheSwingTurnsAtItsSpeedWithinItsMaximum) {
    Random::Seed(11);
    controller->StartRotation(8, 0);
    EXPECT_TRUE(controller->isRotating);
    const float first = controller->_lastRotateAngle;
    ASSERT_LE(std::fabs(first), 8);
    float previous = Angle();
    int steps = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Frames(1);
        const float now = Angle();
        ASSERT_LE(std::fabs(now), 8 + 1e-3f);
        ASSERT_LE(std::fabs(now - previous), 2.0f / 60 + 1e-3f) << frame;  // 2 degrees a second at most
        if (now != previous) ++steps;
        previous = now;
    }
    EXPECT_GT(steps, 60 * 10);  // it really swings, pauses and all
    EXPECT_NE(controller->_lastRotateAngle, first);
}

TEST_F(CameraControllerTest, AMaximumOfZeroBringsTheCameraUprightOverFourSecondsAndKeepsItThere) {
    Random::Seed(5);
    controller->StartRotation(10, 4);
    Seconds(1.5f);
    const float at = Angle();
    ASSERT_GT(std::fabs(at), 1);
    controller->StartRotation(0, 4);
    EXPECT_TRUE(controller->isRotating);  // still, while returning
    Seconds(2);
    EXPECT_NEAR(Angle(), at / 2, std::fabs(at) * 0.03f);
    Seconds(2.05f);
    EXPECT_EQ(Angle(), 0);
    EXPECT_FALSE(controller->isRotating);
    EXPECT_EQ(controller->_lastRotateAngle, 0);
    Seconds(10);  // no step left over from before the return
    EXPECT_EQ(Angle(), 0);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
    // Without a swing, a maximum of zero changes nothing.
    controller->StartRotation(0, 2);
    EXPECT_FALSE(controller->isRotating);
}

TEST_F(CameraControllerTest, OneSwingChainAtATime) {
    Random::Seed(3);
    // Start, stop and start again at awkward moments: during a step, during a pause, during the return.
    const std::pair<float, float> script[] = {{0, 10},    {0.7f, 0},  {0.5f, 10}, {0.01f, 10},
                                              {2.5f, 0},  {3.9f, 12}, {6, 0},     {0.02f, 0},
                                              {1.0f, 10}, {0, 10},    {9, 0}};
    for (const auto& [wait, angle] : script) {
        for (int f = 0; f < static_cast<int>(wait * 60); ++f) {
            Frames(1);
            ASSERT_LE(engine.tweens().activeCount(), 1);
        }
        controller->StartRotation(angle, 3);
        ASSERT_LE(engine.tweens().activeCount(), 1);
    }
    Seconds(5);
    EXPECT_EQ(Angle(), 0);
    EXPECT_FALSE(controller->isRotating);
    // A new chain after the return starts cleanly.
    controller->StartRotation(10, 3);
    EXPECT_TRUE(controller->isRotating);
    EXPECT_EQ(engine.tweens().activeCount(), 1);
}

TEST_F(CameraControllerTest, AStepPendingFromBeforeAReturnDoesNotRunBesideANewChain) {
    Random::Seed(21);
    controller->StartRotation(10, 200);  // steps of at most 0.1 s, then a pause of up to 2 s
    Seconds(0.15f);
    ASSERT_FALSE(controller->_rotateTweener.IsActive());  // in the pause, the next step pending
    controller->StartRotation(0, 200);                    // back upright
    Seconds(0.05f);
    controller->StartRotation(10, 200);  // and swinging again, at once
    EXPECT_TRUE(controller->isRotating);
    EXPECT_FALSE(controller->isReturningUpright());
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        ASSERT_LE(engine.tweens().activeCount(), 1) << f;
        ASSERT_LE(std::fabs(Angle()), 10 + 1e-3f);
    }
    EXPECT_TRUE(controller->isRotating);
}

TEST_F(CameraControllerTest, ANewAngleDuringASwingOnlyChangesTheNextStep) {
    Random::Seed(9);
    controller->StartRotation(10, 2);
    const Tween running = controller->_rotateTweener;
    controller->StartRotation(3, 6);
    EXPECT_TRUE(running.IsActive());
    EXPECT_EQ(controller->_rotateTweener, running);
    EXPECT_EQ(controller->_rotateMaxAngle, 3);
    EXPECT_EQ(controller->_rotateSpeed, 6);
}

TEST_F(CameraControllerTest, OverlappingShakesEndAtRest) {
    wrapper->transform()->SetLocalPosition({0, 0, 0});
    controller->Shake();
    Seconds(0.1f);
    EXPECT_NE(wrapper->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_LE(std::fabs(wrapper->transform()->localPosition().x), 0.1f + 1e-4f);
    controller->Shake();
    controller->Shake();  // twice in one frame too
    Seconds(0.2f);
    controller->Shake();
    Seconds(0.35f);
    EXPECT_EQ(wrapper->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST_F(CameraControllerTest, AShakeDoesNotDisturbTheFollow) {
    MovePlayer({0, 20.5f, 0});
    controller->shouldSmoothFollow = false;
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 0) controller->Shake();
        Frames(1);
        ASSERT_FLOAT_EQ(rig->transform()->localPosition().y, 21.5f);
    }
    Seconds(0.4f);
    EXPECT_EQ(wrapper->transform()->localPosition(), Vector3(0, 0, 0));
}
