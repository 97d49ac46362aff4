// The camera's slide keeps the character in view until the character says it was left behind: a player
// that fell or died is no longer followed sideways, as the rig's follow leaves it too.
#include "scene/camera_keep_in_view.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "run/player_controller.h"

namespace {
using engine::GameObject;

class CameraKeepInViewTest : public CoreFixture {
  protected:
    CameraKeepInViewTest() {
        GameObject* rig = GameObject::Create("CameraRig");
        GameObject* cam = GameObject::Create("Main Camera Game", rig->transform());
        cam->transform()->SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();
        keep = cam->AddComponent<CameraKeepInView>();
    }

    // A target on the outer column, beyond a portrait view, with the camera back in the middle of its rig.
    GameObject* NewTarget() {
        GameObject* target = GameObject::Create("Player");
        target->transform()->SetPosition({7.5f, 0.5f, 0});
        keep->target = target;
        keep->transform()->SetLocalPosition({0, 0, -10});
        return target;
    }

    // The camera's x within its rig after one slide.
    float SlideOnce() {
        keep->LateUpdate();
        return keep->transform()->localPosition().x;
    }

    CameraKeepInView* keep = nullptr;
};

TEST_F(CameraKeepInViewTest, TheSlideStopsForAPlayerLeftBehindAndOnlyThen) {
    struct Case {
        const char* what;
        bool player;  // the target is a player (else a plain object, which never says it is left behind)
        bool dead;
        bool slides;
    };
    const Case cases[] = {
        {"a player still climbing", true, false, true},
        {"a player that fell or died", true, true, false},
        {"a target that is no player", false, false, true},
    };
    for (const Case& c : cases) {
        GameObject* target = NewTarget();
        if (c.player) target->AddComponent<PlayerController>()->_dead = c.dead;
        const float x = SlideOnce();
        if (c.slides)
            EXPECT_GT(x, 0.5f) << c.what;
        else
            EXPECT_EQ(x, 0.0f) << c.what;
    }
}

}  // namespace
