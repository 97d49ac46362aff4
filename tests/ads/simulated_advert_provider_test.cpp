// The local advert stand-in: its settings and their errors, answers after the load delay with the fill
// rate drawn from its own source, the rewarded panel's countdown, reward and close, failures to show, and
// the banner shown only when loaded and asked for.
#include "ads/simulated_advert_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ads_settings.h"
#include "ads/simulated_advert_panel.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "replay/static_services.h"
#include "support/temp_dir.h"

namespace {
// Runs the local advert provider in a headless engine stepped at 1/60 s, so that load delays and
// countdowns pass only when a test runs frames. A provider test makes an advert, ties its
// callbacks to a list of strings, lets time pass and compares the list with the expected order of
// events. The rewarded panel is an ordinary scene object, found by name and closed with a pointer
// tap. Settings are changed on the fixture before Provider() is called, or through
// provider->settings() afterwards.
class SimulatedAdsTest : public ::testing::Test {
  protected:
    SimulatedAdsTest() {
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        // The members are built before this body runs, so the engine already exists when the
        // owner's object is made.
        owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
        settings = AdsSettings::Load();
        // The waits in the tests are tuned to these two values: 0.4 s falls before an answer and
        // 0.6 s after it, and a reward needs 2 s of showing.
        settings.loadDelaySeconds = 0.5;
        settings.rewardSeconds = 2;
    }
    ~SimulatedAdsTest() override { ResetStaticServices(); }

    std::unique_ptr<SimulatedAdvertProvider> Provider() {
        return std::make_unique<SimulatedAdvertProvider>(owner, settings, 42);
    }
    void Seconds(float s) { backend.RunSeconds(s); }
    SimulatedAdvertPanel* Panel() const {
        engine::GameObject* o = engine::GameObject::Find("SimulatedAdvert");
        return o ? o->GetComponent<SimulatedAdvertPanel>() : nullptr;
    }
    // Both pointer events are queued at the same point before a single frame runs, so press and
    // release are handled together as one click.
    void Tap(engine::GameObject* widget) {
        const engine::Vector2 at = widget->GetComponent<engine::RectTransform>()->CanvasPosition();
        eng.input().PushPointer({engine::PointerEvent::Type::Down, 0, at});
        eng.input().PushPointer({engine::PointerEvent::Type::Up, 0, at});
        backend.Run(1);
    }
    // A new advert, its events recorded in log, loaded (or failed to) after the delay.
    std::shared_ptr<RewardedAd> Loaded(SimulatedAdvertProvider& provider, std::vector<std::string>& log) {
        auto ad = provider.CreateRewardedAd("unit");
        Listen(*ad, log);
        ad->LoadAd();
        Seconds(0.6f);
        return ad;
    }
    // Records the advert's events in order.
    static void Listen(RewardedAd& ad, std::vector<std::string>& log) {
        // The callbacks keep a reference to log, so it must outlive every event the advert may
        // still raise.
        ad.OnAdLoaded = [&log](RewardedAd*) { log.push_back("loaded"); };
        ad.OnAdFailedToLoad = [&log](RewardedAd*) { log.push_back("failed to load"); };
        ad.OnAdOpening = [&log](RewardedAd*) { log.push_back("opening"); };
        ad.OnAdFailedToShow = [&log](RewardedAd*) { log.push_back("failed to show"); };
        ad.OnUserEarnedReward = [&log](RewardedAd*) { log.push_back("earned"); };
        ad.OnAdClosed = [&log](RewardedAd*) { log.push_back("closed"); };
    }

    engine::Engine eng;
    engine::HeadlessBackend backend{eng, 1.0f / 60.0f};
    engine::Component* owner = nullptr;
    AdsSettings settings;
};
}  // namespace

TEST_F(SimulatedAdsTest, TheSettingsAssetIsCheckedFieldByField) {
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // The values are JSON text: "\"\"" is an empty string, and "\"yes\"" is a string where a
    // boolean belongs. 1.5 lies above what a rate can be.
    const Case cases[] = {
        {"fillRate", "1.5", "fillRate"},
        {"loadDelaySeconds", "-1", "loadDelaySeconds"},
        {"GameStartAdUnitId", "\"\"", "GameStartAdUnitId"},
        {"failToShow", "\"yes\"", "failToShow"},
    };
    for (const Case& c : cases) {
        TempDir content;
        std::filesystem::create_directories(content.path() + "/Prefabs/Ads");
        std::ifstream in(std::string(HOPSPIRE_CONTENT_DIR) + "/Prefabs/Ads/AdsSettings.json");
        auto json = nlohmann::json::parse(in);
        // The rest of the file is a copy of the real settings, so an error can only come from the
        // one field changed here.
        json[c.field] = nlohmann::json::parse(c.value);
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before Load reads it.
        std::ofstream(content.path() + "/Prefabs/Ads/AdsSettings.json") << json.dump();
        engine::Assets::SetRoot(content.path());
        try {
            AdsSettings::Load();
            ADD_FAILURE() << c.field << " accepted";
        } catch (const engine::ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("AdsSettings.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // The root still names the last case's temporary folder, which went with its TempDir, so it
    // must be set back before the next Load.
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    // The overrides go into a shared object, and the next Load lays them over the values of the
    // asset.
    AdsSettings::CommandLine().fillRate = 0.25;
    AdsSettings::CommandLine().failToShow = true;
    const AdsSettings s = AdsSettings::Load();
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_TRUE(s.failToShow);
}

TEST_F(SimulatedAdsTest, ARequestIsAnsweredAfterTheDelayAndTheRewardComesAfterTheCountdown) {
    auto provider = Provider();
    auto ad = provider->CreateRewardedAd("unit");
    std::vector<std::string> log;
    Listen(*ad, log);
    ad->LoadAd();
    Seconds(0.4f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ad->IsLoaded());
    Seconds(0.2f);
    EXPECT_EQ(log, std::vector<std::string>{"loaded"});
    ASSERT_TRUE(ad->IsLoaded());
    EXPECT_EQ(Panel(), nullptr) << "nothing shows until asked";

    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "an advert shows once";
    backend.Run(2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(log.back(), "opening");
    // The two frames above and these 1.9 s make about 1.93 s, just short of the 2 s countdown; the
    // next 0.2 s carry it past the end.
    Seconds(1.9f);
    EXPECT_EQ(log.back(), "opening") << "still counting down";
    Seconds(0.2f);
    EXPECT_EQ(log.back(), "earned");
    Tap(Panel()->closeButton()->gameObject());
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
    // The close is reported within the frame of the tap, while the panel itself is given one more
    // frame to disappear.
    backend.Run(1);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(SimulatedAdsTest, ClosingEarlyGivesNoRewardAndAFailedShowNoPanel) {
    auto provider = Provider();
    std::vector<std::string> log;
    auto ad = Loaded(*provider, log);
    ad->Show();
    Seconds(0.5f);
    Tap(Panel()->closeButton()->gameObject());
    // Longer than the whole countdown, so a reward still running after the early close would show
    // up in the log.
    Seconds(3);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "closed"}));

    provider->settings().failToShow = true;
    std::vector<std::string> failLog;
    auto failing = Loaded(*provider, failLog);
    failing->Show();
    backend.Run(2);
    // The setting spoils only the show: the advert still loads normally first.
    EXPECT_EQ(failLog, (std::vector<std::string>{"loaded", "failed to show"}));
    EXPECT_EQ(Panel(), nullptr);

    // Showing what never loaded fails as well.
    auto unloaded = provider->CreateRewardedAd("unit");
    std::vector<std::string> unloadedLog;
    Listen(*unloaded, unloadedLog);
    unloaded->Show();
    backend.Run(2);
    EXPECT_EQ(unloadedLog, std::vector<std::string>{"failed to show"});
}

TEST_F(SimulatedAdsTest, ThePanelGoneWithItsSceneReportsTheClose) {
    auto provider = Provider();
    std::vector<std::string> log;
    auto ad = Loaded(*provider, log);
    ad->Show();
    backend.Run(2);
    engine::Destroy(Panel()->gameObject());
    backend.Run(1);
    EXPECT_EQ(log.back(), "closed");
    // Someone who holds the game until the close would wait forever without this event, and two of
    // them would end the same show twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 1);
}

TEST_F(SimulatedAdsTest, TheFillRateIsDrawnFromItsOwnSource) {
    engine::Random::Seed(5);
    // Finds the number the shared sequence gives first after this seed. Taking it moves the
    // sequence on, which is why the seed is set again below.
    const std::uint32_t expected = [] {
        engine::Random::Seed(5);
        return engine::Random::Next();
    }();
    engine::Random::Seed(5);
    settings.fillRate = 0.5;
    auto provider = Provider();
    int filled = 0;
    for (int i = 0; i < 400; ++i) filled += provider->DrawFill();
    EXPECT_EQ(engine::Random::Next(), expected) << "the game's shared sequence did not move";
    // At a rate of 0.5, 400 draws give 200 on average with a standard deviation of 10, so both
    // limits lie five deviations away.
    EXPECT_GT(filled, 150);
    EXPECT_LT(filled, 250);
    // At a rate of 0 no draw can succeed, so the failed load below does not depend on chance.
    provider->settings().fillRate = 0;
    std::vector<std::string> log;
    auto ad = Loaded(*provider, log);
    EXPECT_EQ(log, std::vector<std::string>{"failed to load"});
}

TEST_F(SimulatedAdsTest, TheBannerShowsWhenLoadedAndAskedForAndSurvivesSceneLoads) {
    auto provider = Provider();
    auto banner = provider->CreateBanner("banner", AdSize{300, 250});
    auto* sim = static_cast<SimulatedBannerView*>(banner.get());
    std::vector<std::string> log;
    banner->OnAdLoaded = [&log](BannerView*) { log.push_back("loaded"); };
    banner->OnAdOpened = [&log](BannerView*) { log.push_back("opened"); };
    banner->OnAdClosed = [&log](BannerView*) { log.push_back("closed"); };
    banner->Show();
    EXPECT_FALSE(banner->IsShowing()) << "nothing to show before an advert loaded";
    banner->LoadAd();
    Seconds(0.6f);
    // The earlier Show was remembered: the banner appears by itself when its load completes,
    // without being asked again.
    EXPECT_TRUE(banner->IsShowing());
    const engine::Rect r = sim->panel()->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_NEAR(r.width, 300, 1e-3f);
    EXPECT_NEAR(r.height, 250, 1e-3f);
    // The checks are on the centre: a 300 by 250 banner around (360, 640) has its corner at (210,
    // 515).
    EXPECT_NEAR(r.x + r.width / 2, 360, 1e-3f);
    EXPECT_NEAR(r.y + r.height / 2, 640, 1e-3f);
    Tap(sim->panel());
    // A single tap gives both events, opened and then closed, with no second action to end the
    // visit.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opened", "closed"}));
    banner->Hide();
    EXPECT_FALSE(banner->IsShowing());
    eng.RegisterScene(5, [] {});
    eng.LoadScene(5);
    backend.Run(1);
    // No new LoadAd is made after the scene change, so the banner can show only if its panel and
    // its loaded state both came through.
    banner->Show();
    EXPECT_TRUE(banner->IsShowing());
}
