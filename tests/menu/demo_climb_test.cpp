// The demo climb behind the menu: where the camera starts, when it counts a level and a batch is spawned,
// what the demo's world holds, and that it runs for hours without growing.
#include <limits>

#include "drive/drive.h"
#include "hazards/collectable_controller.h"
#include "menu/menu_fixture.h"
#include "world/garbadge_controller.h"
#include "world/main_menu_bg_camera_controller.h"
#include "world/main_menu_bg_player_controller.h"
#include "world/platform_controller.h"

class DemoClimbTest : public MenuTest {
  protected:
    // The menu with the demo starting at `level` (0: a level of the list, drawn).
    void MenuFrom(int level) {
        StartUp();
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 600));
        bg()->forcedStartLevel = level;  // before the scene's first frame
        Frame();
    }
    MainMenuBGPlayerController* bg() const {
        return engine::GameObject::Find("MainMenuBGPlayer")->GetComponent<MainMenuBGPlayerController>();
    }
    MainMenuBGCameraController* camera() const {
        return engine::GameObject::Find("Main Camera Menu")->GetComponent<MainMenuBGCameraController>();
    }
    static int HighestPlatform() {
        int top = -1;
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* p = o->GetComponent<PlatformController>(); p && !o->pendingDestroy())
                top = std::max(top, p->dataModel.level);
        return top;
    }
};

TEST_F(DemoClimbTest, FromLevel25TheCameraStartsAt112AndCountsLevel26TenSecondsLater) {
    MenuFrom(25);
    // One frame has risen since.
    EXPECT_NEAR(camera()->transform()->position().y, 112, 0.01);
    EXPECT_EQ(camera()->lastLevelPostionY, 112);
    EXPECT_EQ(bg()->PlayerCurrentLevelCounter, 25);
    EXPECT_EQ(bg()->SpawnedLevelCounter, 35) << "the first batch is forced: levels 26 to 35";
    EXPECT_EQ(HighestPlatform(), 35);
    EXPECT_FALSE(bg()->firstSpawn);
    Seconds(9.9f);
    EXPECT_EQ(bg()->PlayerCurrentLevelCounter, 25);
    Seconds(0.2f);
    EXPECT_EQ(bg()->PlayerCurrentLevelCounter, 26);
    EXPECT_EQ(camera()->lastLevelPostionY, 116);
    // At level 30 the next batch: 36 to 45 (someone is watching: the climb must not rest on the way).
    camera()->restAfterSeconds = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(RunUntil([&] { return bg()->PlayerCurrentLevelCounter == 30; }, 60 * 45));
    EXPECT_EQ(bg()->SpawnedLevelCounter, 45);
    EXPECT_EQ(HighestPlatform(), 45);
}

TEST_F(DemoClimbTest, ItStartsAtALevelOfTheListAndItsWorldHasNoItemsHazardsOrMarkers) {
    MenuFrom(0);
    const int start = bg()->PlayerCurrentLevelCounter;
    const auto& list = MainMenuBGPlayerController::StartLevels;
    EXPECT_NE(std::find(std::begin(list), std::end(list), start), std::end(list)) << start;
    EXPECT_NEAR(camera()->transform()->position().y, start * 4.0f + 12, 0.01);
    // Fast, through a few batches.
    camera()->movingSpeed = 8;
    Seconds(30);
    EXPECT_GT(bg()->PlayerCurrentLevelCounter, start + 50);
    int platforms = 0;
    for (engine::GameObject* o : eng.objects()) {
        if (o->pendingDestroy()) continue;
        EXPECT_EQ(o->GetComponent<CollectableController>(), nullptr) << o->name();
        EXPECT_FALSE(o->CompareTag("Trap") || o->CompareTag("Enermy") || o->CompareTag("InGameUI"))
            << o->name();
        if (auto* p = o->GetComponent<PlatformController>()) {
            ++platforms;
            EXPECT_EQ(p->dataModel.PlatformSpawnItem, PlatformSpawnItem::None);
        }
    }
    EXPECT_GT(platforms, 10);
}

TEST_F(DemoClimbTest, AMenuNobodyTouchesForHalfAMinuteComesToRestAndAKeySetsItClimbingAgain) {
    MenuFrom(25);
    Seconds(MainMenuBGCameraController::RestAfterSeconds - 1);
    EXPECT_EQ(camera()->pace(), 1.0f) << "climbing at full speed while the player may still be there";
    const double before = camera()->height();
    Seconds(0.5f);
    EXPECT_NEAR(camera()->height() - before, 0.5 * camera()->movingSpeed, 0.02);
    // It slows down over RestEaseSeconds rather than stopping dead.
    Seconds(0.5f + MainMenuBGCameraController::RestEaseSeconds / 2);
    EXPECT_GT(camera()->pace(), 0.0f);
    EXPECT_LT(camera()->pace(), 1.0f);
    Seconds(MainMenuBGCameraController::RestEaseSeconds);
    ASSERT_EQ(camera()->pace(), 0.0f);
    const double resting = camera()->height();
    const int level = bg()->PlayerCurrentLevelCounter;
    Seconds(20);
    EXPECT_EQ(camera()->height(), resting) << "a menu at rest shows the same picture";
    EXPECT_EQ(bg()->PlayerCurrentLevelCounter, level);

    drive::PressKey(eng, engine::Key::Right, [this] { Frame(); });
    Seconds(0.2f);
    EXPECT_GT(camera()->height(), resting) << "a key wakes it";
    EXPECT_LT(camera()->pace(), 1.0f) << "and it picks up speed gently";
    Seconds(MainMenuBGCameraController::RestEaseSeconds);
    EXPECT_EQ(camera()->pace(), 1.0f);
    // Awake again, it rests again only after another half minute without input.
    Seconds(MainMenuBGCameraController::RestAfterSeconds - 3);
    EXPECT_EQ(camera()->pace(), 1.0f);
}

TEST_F(DemoClimbTest, HoursOfClimbingLeaveTheSceneNoBigger) {
    MenuFrom(25);
    // Forty times as fast: 25 simulated minutes climb what the menu climbs in more than 16 hours.
    camera()->movingSpeed = 16;
    camera()->restAfterSeconds = std::numeric_limits<float>::infinity();  // as if someone were there
    Seconds(60);
    std::size_t warm = 0;
    for (int i = 0; i < 20; ++i) {
        Seconds(3);
        warm = std::max(warm, eng.objects().size());
    }
    std::size_t most = 0, tweens = 0;
    for (int minute = 0; minute < 24; ++minute) {
        Seconds(60);
        most = std::max(most, eng.objects().size());
        tweens = std::max(tweens, eng.runningRoutines());
    }
    EXPECT_GT(bg()->PlayerCurrentLevelCounter, 25 + 5800) << "more than 16 hours at the menu's own pace";
    EXPECT_LE(most, warm + warm / 5) << "objects after a minute: " << warm;
    EXPECT_LT(tweens, 50u);
    // The collector keeps to the camera: nothing is left far below it.
    const float cameraY = camera()->transform()->position().y;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform"))
        EXPECT_GT(o->transform()->position().y, cameraY - 60) << o->name();
}
