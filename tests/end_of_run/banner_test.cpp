// The banner: a 300 x 250 panel in the middle of the game-loading screen, shown while the screen is up and
// hidden once the run starts; advert events of a scene that is gone change nothing.
#include "ads/simulated_advert_provider.h"
#include "end_of_run/end_of_run_fixture.h"

TEST_F(EndOfRunTest, TheBannerShowsOnTheLoadingScreenOnlyAndOverNothingItHides) {
    StartUp();
    GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    Seconds(0.5f);
    auto* banner = static_cast<SimulatedBannerView*>(AdsManager::Instance()->bannerView.get());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsShowing());
    const engine::Rect r = banner->panel()->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_NEAR(r.width, 300, 1e-3f);
    EXPECT_NEAR(r.height, 250, 1e-3f);
    // The loading screen's own pieces stay clear of it.
    auto* loading = engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>();
    for (engine::GameObject* piece :
         {loading->_startButton->gameObject(), loading->_progressBar->gameObject(),
          loading->_loadingBarText->gameObject()}) {
        const engine::Rect p = piece->GetComponent<engine::RectTransform>()->CanvasRect();
        const bool overlaps =
            p.x < r.x + r.width && r.x < p.x + p.width && p.y < r.y + r.height && r.y < p.y + p.height;
        EXPECT_FALSE(overlaps) << piece->name();
    }
    ReachGameScene(2000);
    EXPECT_FALSE(banner->IsShowing()) << "hidden when the run starts";
}
