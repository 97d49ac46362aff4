// The pacing clock the adverts are spaced out by: fractions of a second count, at every threshold the game
// uses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform.h"
#include "persistence/system_environment_manager.h"
#include "replay/static_services.h"

TEST(PacingClockTest, AGapJustBelowItsThresholdIsNotReady) {
    using Env = SystemEnvironmentManager;
    ResetStaticServices();
    struct Case {
        const char* key;
        double threshold;
    };
    const Case cases[] = {
        {Env::Event_Key_Ads_Reward_Game_Complete_Threshold, Env::Complete_Ads_Threshold_Time},
        {Env::Event_Key_Ads_Reward_Game_Start_Threshold, Env::Start_Ads_Threshold_Time},
        {Env::Event_Key_Ads_Reward_Game_Start, Env::Start_Ads_Load_Time},
        {Env::Event_Key_Ads_Banner, Env::Banner_Ads_Load_Time},
    };
    const double t0 = 1'800'000'000.9;  // stamped late in a second, tested early in a later one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::PinClockSeconds(t0);
        Env::SetEventTimeSpan(c.key);
        engine::PinClockSeconds(t0 + c.threshold - 0.5);
        EXPECT_FALSE(Env::CheckEventReady(c.key, c.threshold));
        engine::PinClockSeconds(t0 + c.threshold - 0.01);
        EXPECT_FALSE(Env::CheckEventReady(c.key, c.threshold));
        engine::PinClockSeconds(t0 + c.threshold);
        EXPECT_TRUE(Env::CheckEventReady(c.key, c.threshold));
    }
    engine::PinClockSeconds(t0);
    const double now = Env::CurrentEventTime();
    EXPECT_NEAR(now - std::floor(now), 0.9, 1e-6) << "the fraction of the second is kept";
    ResetStaticServices();
}
