// The camera rig as the game scene makes it: names, the camera's size and place, and a controller that
// follows, zooms and shakes through it.
#include "content/camera_rig.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "replay/static_services.h"
#include "scene/camera_controller.h"

using namespace engine;

namespace {
// Builds the rig around a player, checks its parenting from wrapper through controller to camera,
// then runs a simulated second to check its movement.
class CameraRigTest : public ::testing::Test {
  protected:
    CameraRigTest() { ResetStaticServices(); }
    // This body runs before the members are destroyed, so the reset happens while the engine still
    // exists.
    ~CameraRigTest() override { ResetStaticServices(); }
    Engine engine;
    // Must stay declared after engine, which its initializer uses; reverse destruction then
    // removes it first.
    HeadlessBackend backend{engine, 1.0f / 60.0f};
};
}  // namespace

TEST_F(CameraRigTest, TheWrapperHoldsTheControllerWhoseChildIsTheMainCamera) {
    GameObject* player = GameObject::Create("Player");
    CameraController* controller = BuildCameraRig(player);
    GameObject* wrapper = GameObject::Find("ShakeWrapper");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(controller->transform()->parent(), wrapper->transform());
    GameObject* cam = GameObject::Find("Main Camera Game");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->transform()->parent(), controller->transform());
    EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>());
    EXPECT_EQ(Camera::main()->orthographicSize(), 10);
    EXPECT_EQ(cam->transform()->position().z, -10);
    EXPECT_EQ(CameraController::Main(), controller);
    EXPECT_EQ(controller->_cameraWrapper.get(), wrapper);
    EXPECT_EQ(controller->target.get(), player);

    player->transform()->SetPosition({0, 40.5f, 0});
    controller->DoZoomIn(0.5f, nullptr);
    controller->Shake();
    // The run must outlast both effects, since the checks below expect settled values: size down
    // from 10 to 6 and the wrapper back at its origin.
    backend.RunSeconds(1);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize(), 6);
    // A lower bound only, so the camera need not have reached the player's 40.5.
    EXPECT_GT(cam->transform()->position().y, 30);
    EXPECT_EQ(wrapper->transform()->localPosition(), Vector3(0, 0, 0));
}
