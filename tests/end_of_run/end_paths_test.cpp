// Every way the end of a run can go with the completion advert, and a start advert before it: each ends
// with one record, one "GameLevel", the play count one up, every reward counted once and the picked item
// spent once.
#include <set>

#include "end_of_run/end_of_run_fixture.h"

namespace {
// The values index the name table below, so both lists must stay in the same order.
enum class EndPath {
    NoOffer,             // the offer is not due yet
    Declined,            // "No thanks"
    Watched,             // watched to the reward, then closed
    FailedToLoad,        // the advert never filled
    FailedToShow,        // confirmed, and the advert fails to show
    CancelAfterConfirm,  // confirmed, then the offer is dismissed while the advert runs
    RewardAfterClose,    // closed early; the reward event arrives after the close
    StartAdvertWatched,  // an item for the start advert, then declined at the end
};
// Gives the text for the failure trace and, with its spaces taken out, for the test's name. A path
// added without a name here would read past the end of the array.
const char* Name(EndPath p) {
    const char* names[] = {"no offer",
                           "declined",
                           "watched",
                           "failed to load",
                           "failed to show",
                           "cancel after confirm",
                           "reward after close",
                           "start advert watched"};
    return names[static_cast<int>(p)];
}
}  // namespace

class EndPathTest : public EndOfRunTest, public ::testing::WithParamInterface<EndPath> {};

// Keeps a map of expected amounts in step with the run: the start reward is added, the picked bomb
// taken off, then the run's diamonds and the boxes are added. Each path changes only how the offer
// is answered and how many boxes follow; the checks at the end are shared.
TEST_P(EndPathTest, EndsWithOneRecordOneReportAndEveryRewardCountedOnce) {
    const EndPath path = GetParam();
    SCOPED_TRACE(Name(path));
    // Overrides are set before start-up, so they already hold when the run asks for its adverts.
    if (path == EndPath::FailedToLoad) AdsSettings::CommandLine().fillRate = 0;
    if (path == EndPath::FailedToShow) AdsSettings::CommandLine().failToShow = true;
    if (path == EndPath::StartAdvertWatched)
        StartRunWithStartAdvert();
    else
        StartRun();
    Prepare();
    // Two bombs are added before the map is copied, so there is one to pick and one that must
    // remain.
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Bomb, 2);
    std::map<int, int> expected = Held();
    const int playsBefore = SystemEnvironmentManager::Instance()->PlayTimes();

    if (path == EndPath::StartAdvertWatched) {
        ASSERT_TRUE(screen()->startOfferOpen());
        // A copy, so the amount to expect does not depend on what the screen does with its offer
        // once the reward is paid.
        const ItemModel offered = *screen()->adverts.startItemReward;
        TapButton(screen()->adverts.startButton);
        // The fixture sets the reward time to 1 s, so after 1.2 s the reward is earned before the
        // advert is closed.
        Seconds(1.2f);  // the countdown
        CloseAdvert();
        expected[ToInt(offered.id)] += offered.amount;
        EXPECT_EQ(Held(), expected) << "the start reward is in the inventory";
        Seconds(2.6f);  // the notice goes
    }
    PickThroughPicker(GameItem::Bomb);
    // With nothing picked the expression falls back to Diamond, so the check fails cleanly instead
    // of reading through a null pointer.
    ASSERT_EQ(status()->GameItemToUse ? status()->GameItemToUse->id : GameItem::Diamond, GameItem::Bomb);
    expected[ToInt(GameItem::Bomb)] -= 1;
    // Starts the wait between offers now. It has to come before the run ends, since the end menu
    // then decides whether an offer is due.
    if (path == EndPath::NoOffer)
        SystemEnvironmentManager::SetEventTimeSpan(
            SystemEnvironmentManager::Event_Key_Ads_Reward_Game_Complete_Threshold);

    ClimbAndDie(2, 9, 2);
    // Read after the run has ended, as it may be more than the 9 given.
    const int run = status()->DiamondNumber;
    expected[0] += run;
    int boxes = 2;
    // FailedToShow counts as offered: its advert loads, and the failure comes only after the
    // player confirms.
    const bool offered = path != EndPath::NoOffer && path != EndPath::FailedToLoad;
    EXPECT_EQ(screen()->completeOfferOpen(), offered);
    // Noted before the offer is answered; Watched adds this number to the 2 boxes of the run, so
    // an offer of 3 gives 5 boxes.
    const int onOffer = screen()->adverts.completeItemRewardAmount;
    // Sharing ownership keeps the advert alive after the manager may have let go of it, so late
    // events can still be raised on it below.
    std::shared_ptr<RewardedAd> advert = AdsManager::Instance()->rewardedAdComplete;
    switch (path) {
        case EndPath::Declined:
        case EndPath::StartAdvertWatched:
            TapButton(screen()->adverts.completeCancelButton);
            break;
        case EndPath::Watched:
            TapButton(screen()->adverts.completeConfirmButton);
            TapButton(screen()->adverts.completeConfirmButton);  // a double tap shows one advert
            Seconds(1.2f);
            CloseAdvert();
            boxes += onOffer;
            break;
        case EndPath::FailedToShow:
            TapButton(screen()->adverts.completeConfirmButton);
            Seconds(0.2f);
            break;
        case EndPath::CancelAfterConfirm:
            TapButton(screen()->adverts.completeConfirmButton);
            EXPECT_FALSE(screen()->adverts.completeCancelButton->IsInteractable())
                << "both buttons off once asked";
            // Called directly because the cancel button no longer takes taps. The dismissal comes
            // before the 1 s countdown is over, so the boxes stay at 2.
            screen()->DismissRewardAdCompleteGame();
            Seconds(1.2f);  // the reward comes after the dismissal: too late to count
            CloseAdvert();
            break;
        case EndPath::RewardAfterClose:
            TapButton(screen()->adverts.completeConfirmButton);
            // Closing after 0.3 s of a 1 s countdown means no reward has been earned yet; the
            // event is then raised by hand, and the boxes must stay at 2.
            Seconds(0.3f);
            CloseAdvert();
            ASSERT_TRUE(advert->OnUserEarnedReward);
            advert->OnUserEarnedReward(advert.get());
            break;
        // NoOffer and FailedToLoad put up no panel, so there is nothing to answer.
        default:
            break;
    }
    EXPECT_FALSE(screen()->completeOfferOpen());
    EXPECT_EQ(screen()->endOfRun.bonusBoxNumber, boxes) << "boxes still to open";
    OpenEveryBox();
    ASSERT_TRUE(screen()->resultShown());
    EXPECT_EQ(screen()->endOfRun.boxItems.size(), static_cast<std::size_t>(boxes));
    for (const ItemModel& m : screen()->endOfRun.boxItems) expected[ToInt(m.id)] += m.amount;
    // Late events after the result change nothing.
    if (advert && advert->OnAdClosed) advert->OnAdClosed(advert.get());
    Seconds(0.5f);

    // Whole maps are compared, so a change to an item no path should touch fails as well.
    EXPECT_EQ(Held(), expected) << "before + run + boxes (+ start reward) - the picked item";
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(EventCount("GameLevel"), 1);
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), playsBefore + 1);
    int boxDiamonds = 0;
    for (const ItemModel& m : screen()->endOfRun.boxItems)
        boxDiamonds += m.id == GameItem::Diamond ? m.amount : 0;
    // The keeper counts the run's and the boxes' diamonds; a start reward is not part of its sum,
    // even if it is diamonds.
    EXPECT_EQ(screen()->keeper().diamondsAdded(), run + boxDiamonds)
        << "what the command line reports as added";
    const int shows = EventCount("ad_reward_event_show");
    // For StartAdvertWatched the one show is the start advert, as its completion offer is
    // declined. A failed show must not be reported.
    EXPECT_EQ(shows, (path == EndPath::Watched || path == EndPath::CancelAfterConfirm ||
                      path == EndPath::RewardAfterClose || path == EndPath::StartAdvertWatched)
                         ? 1
                         : 0)
        << "one advert shown at most";
    // Whatever the adverts and menus did to game time, it has to run at normal speed again on each
    // path.
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EndPathTest,
                         ::testing::Values(EndPath::NoOffer, EndPath::Declined, EndPath::Watched,
                                           EndPath::FailedToLoad, EndPath::FailedToShow,
                                           EndPath::CancelAfterConfirm, EndPath::RewardAfterClose,
                                           EndPath::StartAdvertWatched),
                         [](const ::testing::TestParamInfo<EndPath>& info) {
                             // Test names may not hold spaces, so each word gets a capital and the
                             // spaces go: "no offer" becomes "NoOffer".
                             std::string n = Name(info.param);
                             std::string out;
                             bool up = true;
                             for (char c : n) {
                                 if (c == ' ') {
                                     up = true;
                                     continue;
                                 }
                                 // The cast to unsigned char is needed because toupper is
                                 // undefined for negative char values.
                                 out +=
                                     up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 up = false;
                             }
                             return out;
                         });

TEST_F(EndOfRunTest, TheCompletionOfferWaits90SecondsAfterTheLastOneToTheFractionOfASecond) {
    using Env = SystemEnvironmentManager;
    // The fraction .75 shows up any rounding to whole seconds: 89.5 s later the clock reads
    // 1800000090.25, and with both times cut to whole seconds the difference would be 90, so the
    // offer would come too early.
    const double t0 = 1'800'000'000.75;
    engine::PinClockSeconds(t0);
    Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Complete_Threshold);  // an offer 89.5 s before
    // The wait must still read 89.5 s when the run ends, however long the climb takes, hence the
    // pinned clock.
    engine::PinClockSeconds(t0 + 89.5);
    StartRun();
    Prepare();
    ClimbAndDie(1, 0, 0);
    EXPECT_FALSE(screen()->completeOfferOpen()) << "89.5 s is not 90";
    ASSERT_TRUE(screen()->resultShown());
    // Shows that the wait held the offer back and not a missing advert.
    EXPECT_TRUE(AdsManager::IsReady(AdsManager::Instance()->rewardedAdComplete)) << "the advert was there";

    // Exactly 90 s after the last offer, so the limit itself counts as ready.
    engine::PinClockSeconds(t0 + 90);
    Seconds(0.4f);
    TapButton(screen()->endOfRun.restartButton);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    ReachGameScene();
    Frame();
    ClearWorld();
    ClimbAndDie(1, 0, 0);
    EXPECT_TRUE(screen()->completeOfferOpen()) << "at 90 s it is offered again";
    TapButton(screen()->adverts.completeCancelButton);
    EXPECT_FALSE(Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Complete_Threshold,
                                      Env::Complete_Ads_Threshold_Time))
        << "declining starts the wait again";
}

// Sets the level by hand and asks for the offer panel again and again, without ending a run.
TEST_F(EndOfRunTest, TheExtraBoxesOnOfferGrowWithTheLevelAndComeFromTheAdvertsOwnSource) {
    StartRun();
    struct Case {
        int level, most;
    };
    // The levels sit on both sides of each step: 99 gives up to 3 boxes, 100 up to 4, 299 still 4,
    // and 300 up to 5.
    for (const Case c : {Case{99, 3}, Case{100, 4}, Case{299, 4}, Case{300, 5}}) {
        SCOPED_TRACE(c.level);
        screen()->endOfRun.levelScore = c.level;
        std::set<int> seen;
        engine::Random::Seed(3);
        // The first number that seed 3 gives. Drawing it moves the shared sequence on, so the seed
        // is set again before the loop; if the panel drew from that sequence, the check at the end
        // would get a later number.
        const std::uint32_t next = [] {
            engine::Random::Seed(3);
            return engine::Random::Next();
        }();
        engine::Random::Seed(3);
        for (int i = 0; i < 200; ++i) {
            screen()->ShowCompleteAdPanel();
            seen.insert(screen()->adverts.completeItemRewardAmount);
        }
        // A set is sorted, so its ends are the least and the greatest amount. With as many entries
        // as the greatest, no number between is missing.
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), c.most);
        EXPECT_EQ(static_cast<int>(seen.size()), c.most) << "every number from 1 drawn";
        EXPECT_EQ(engine::Random::Next(), next) << "the run's shared sequence did not move";
    }
}
