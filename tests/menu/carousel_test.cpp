// The character carousel: where its pages sit on a 720-unit view, how drags, swipes, page buttons, keys and
// a gamepad turn them, the page remembered across visits, and what a page shows of its character.
#include <gmock/gmock.h>

#include "menu/menu_fixture.h"

namespace {

// A drag as the scroll view hears it: the first move records where the content started, then the
// content is where the finger took it `seconds` later when the finger comes up.
void Drag(MenuTest& test, CharScrollController* c, float contentMove, float seconds,
          const std::function<void(float)>& wait) {
    // Left at its defaults: the outcome of the drag comes from where the content is and how much
    // time passed, not from pointer coordinates.
    engine::PointerData p;
    c->OnDragBegin(p);
    c->OnDragMove(p);
    engine::RectTransform* content = c->scrollViewTransform->GetComponent<engine::RectTransform>();
    // Moved by hand between the two OnDragMove calls, standing in for the finger. It must follow
    // the first call, which records the start the distance is measured from.
    content->anchoredPosition.x += contentMove;
    wait(seconds);
    c->OnDragMove(p);
    c->OnDragEnd(p);
    (void)test;
}

}  // namespace

TEST_F(MenuTest, FourPagesOnA720UnitCarouselSitAtTheirPlacesAndPositions) {
    ToMenu();
    CharScrollController* c = carousel();
    ASSERT_EQ(c->pageCount(), 4);
    // Pages are 720 apart and centred as a group: page i sits at (i - 1.5) * 720, so page 0 is at
    // -1080 and page 3 at 1080.
    const float placements[] = {-1080, -360, 360, 1080};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->pagePlacement(i).x, placements[i]);
        // To show a page the content moves the opposite way by the page's own offset, so a
        // position is its placement negated: page 0 at -1080 is in view when the content is at
        // 1080.
        EXPECT_EQ(c->pagePositions()[i].x, -placements[i]);
        EXPECT_EQ(page(i)->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition.x,
                  placements[i]);
        EXPECT_EQ(page(i)->CharacterModel_, CharacterManager::Instance()->CharacterList[i])
            << "page i is element i";
    }
    EXPECT_EQ(c->contentPosition().x, 1080) << "page 0 shown first";
    EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, CharacterManager::Instance()->CharacterList[0]);
}

// One drag and the page it must end on. The distance and the time together decide between a swipe
// and a plain drag.
struct SwipeCase {
    int fromPage;
    float contentMove;  // negative: the content moves left (towards the next page)
    float seconds;
    int toPage;
};

class SwipeTest : public MenuTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, ADragGlidesToTheNearestPageAndAFastSwipeOnePageOver) {
    const SwipeCase k = GetParam();
    ToMenu();
    ShowPage(k.fromPage);
    Drag(*this, carousel(), k.contentMove, k.seconds, [&](float s) { Seconds(s); });
    // Letting go only starts the glide; the content reaches its page over later frames, so the
    // test waits for it, at most 240 frames.
    EXPECT_TRUE(carousel()->gliding());
    ASSERT_TRUE(RunUntil([&] { return !carousel()->gliding(); }, 240));
    EXPECT_EQ(carousel()->currentPage(), k.toPage);
    // Compared without tolerance: the glide has to finish by setting the page's position, not just
    // by coming close to it.
    EXPECT_EQ(carousel()->contentPosition().x, carousel()->pagePositions()[k.toPage].x) << "snapped exactly";
    // The page settled on is also the one remembered for the next visit and the one whose
    // character becomes current; all three must agree.
    EXPECT_EQ(GlobalManager::Instance()->lastStartCharacterPage, k.toPage);
    EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter,
              CharacterManager::Instance()->CharacterList[k.toPage]);
}

// Page 0 rests at 1080 and page 1 at 360. Moved by -361 the content is at 719, 359 from page 1 and
// 361 from page 0, so it goes on; by -359 it is at 721 and goes back. The fast cases bracket the
// swipe rule: more than 100 units, less than a page, and a time limit somewhere between 0.2 and
// 0.35 seconds.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeTest,
    ::testing::Values(SwipeCase{0, -361, 0.6f, 1},   // slow, past half a page: the nearer page
                      SwipeCase{0, -359, 0.6f, 0},   // slow, short of half a page: back
                      SwipeCase{0, -150, 0.2f, 1},   // fast swipe
                      SwipeCase{0, -90, 0.2f, 0},    // too short for a swipe: back to the nearest
                      SwipeCase{1, 150, 0.2f, 0},    // fast swipe the other way
                      SwipeCase{1, -101, 0.1f, 2},   // just past the distance
                      SwipeCase{1, -100, 0.1f, 1},   // at the distance: no swipe
                      SwipeCase{1, -150, 0.35f, 1},  // too slow for a swipe
                      SwipeCase{1, -720, 0.1f, 2},   // a whole page is no swipe: the nearest page
                      SwipeCase{3, -150, 0.2f, 3},   // past the last page: stays on the last
                      SwipeCase{0, 150, 0.2f, 0}));  // before the first: stays on the first

// Goes through real pointer events, unlike Drag above, so it also covers how the input reaches the
// scroll view and the buttons lying under the finger.
TEST_F(MenuTest, ASwipeOfTheFingerOrTheMouseTurnsThePageAndTheStartButtonWaitsMeanwhile) {
    ToMenu();
    auto* start = menu()->startButton->GetComponent<engine::Button>();
    EXPECT_TRUE(start->interactable);
    // Pressed on the portrait, moved left 200 units over six frames, released.
    engine::Vector2 at{500, 700};
    eng.input().PushPointer({engine::PointerEvent::Type::Down, 1, at});
    Frame();
    for (int i = 0; i < 6; ++i) {
        // 200 units in all is less than half a page, 360, so only the swipe rule can turn the page
        // here.
        at.x -= 200.0f / 6;
        eng.input().PushPointer({engine::PointerEvent::Type::Move, 1, at});
        Frame();
        EXPECT_FALSE(start->interactable) << "not while the view moves";
    }
    // The same pointer number, 1, is used from press to release, which makes the events one
    // gesture.
    eng.input().PushPointer({engine::PointerEvent::Type::Up, 1, at});
    Frame();
    // The target page is current as soon as the finger lifts, while the view is still on its way;
    // the start button is checked only after the glide ends.
    EXPECT_EQ(carousel()->currentPage(), 1);
    ASSERT_TRUE(RunUntil([&] { return !carousel()->gliding(); }, 240));
    EXPECT_TRUE(start->interactable);
    EXPECT_FALSE(popup()->isOpen()) << "a swipe over the page's buttons taps none of them";
}

TEST_F(MenuTest, PageButtonsKeysAndTheGamepadTurnOnePageAtATime) {
    ToMenu();
    Tap(carousel()->nextButton->gameObject());
    EXPECT_EQ(carousel()->currentPage(), 1);
    ASSERT_TRUE(RunUntil([&] { return !carousel()->gliding(); }, 240));
    Key(engine::Key::Right);
    EXPECT_EQ(carousel()->currentPage(), 2);
    Key(engine::Key::Left);
    // Two presses without waiting for the glide in between must still count as two pages, from 2
    // to 0.
    Key(engine::Key::Left);
    EXPECT_EQ(carousel()->currentPage(), 0);
    Key(engine::Key::Left);
    EXPECT_EQ(carousel()->currentPage(), 0) << "clamped";
    // Held for one frame and then let go: one press turns exactly one page.
    eng.input().SetGamepadButton(engine::GamepadButton::DpadRight, true);
    Frame();
    eng.input().SetGamepadButton(engine::GamepadButton::DpadRight, false);
    Frame();
    EXPECT_EQ(carousel()->currentPage(), 1);
    Tap(carousel()->prevButton->gameObject());
    EXPECT_EQ(carousel()->currentPage(), 0);

    // With a popup open the keys belong to the popup.
    ShowPage(0);
    // The carousel is on page 0, so a Right key that got through would show as page 1. Left would
    // prove nothing, being clamped there anyway.
    menu()->Settings();
    Frame();
    Key(engine::Key::Right);
    EXPECT_EQ(carousel()->currentPage(), 0);
}

TEST_F(MenuTest, TheMenuReopensOnTheLastCharacterChosenWithItsPageIconMarked) {
    ToMenu();
    const int bird = PageOf(CharacterId::Bird);
    ShowPage(bird);
    // Away from the menu and back.
    const engine::Ref<MainMenuUIController> before = menu();
    GlobalManager::Instance()->StartTransition(ToInt(SceneId::Menu));
    // The reference turns false once the old menu is destroyed. Without this wait WaitForMenu
    // could be satisfied by the menu being left, and the checks would read the old carousel.
    ASSERT_TRUE(RunUntil([&] { return !before; }, 120));
    WaitForMenu();
    EXPECT_EQ(carousel()->currentPage(), bird);
    EXPECT_EQ(carousel()->contentPosition().x, carousel()->pagePositions()[bird].x);
    EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter->id, CharacterId::Bird);
    ASSERT_TRUE(carousel()->showsPageSelection());
    engine::Transform* icons = carousel()->pageSelectionIcons->transform();
    // Every icon is checked, so a second marked icon fails as well as a missing mark.
    for (int i = 0; i < icons->childCount(); ++i)
        EXPECT_EQ(icons->GetChild(i)->gameObject()->GetComponent<engine::Image>()->picture,
                  engine::Pictures::Intern(i == bird ? carousel()->selectedPage : carousel()->unselectedPage))
            << i;
}

TEST_F(MenuTest, ALockedPortraitShowsTheCardsCollectedAndTheSkillsAsLocked) {
    StartUp();
    const int molly = PageOf(CharacterId::Molly);
    const CharacterInfoModel& info = *CharacterManager::Instance()->CharacterList[molly]->characterInfoModel;
    WaitForMenu();
    // Looks the page up and reads its picture on each call, so every case sees the state after its
    // own refill.
    auto portrait = [&] { return page(molly)->charImage->picture; };
    struct Case {
        int cards;
        const std::string& picture;
    };
    // The three partial portraits stand for 0, 2 and 3 cards. From 4 on the full portrait shows,
    // and 5 proves that a surplus changes nothing.
    for (const Case& k :
         {Case{0, info.partialPortraitImage0}, Case{2, info.partialPortraitImage2},
          Case{3, info.partialPortraitImage3}, Case{4, info.portraitImage}, Case{5, info.portraitImage}}) {
        Hold(GameItem::CharCardMolly, k.cards);
        carousel()->RefreshCharPanels();
        EXPECT_EQ(portrait(), engine::Pictures::Intern(k.picture)) << k.cards << " cards";
    }
    const auto* talentImage = page(molly)->skill1ButtonObject->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(talentImage->picture, engine::Pictures::Intern(page(molly)->skillUnlockImage));
    // A locked character's stats show no grade at all, an empty text rather than "0/" and a
    // maximum as for Robin below.
    for (const auto& stat : page(molly)->statsPanelControllerList) {
        EXPECT_EQ(stat->text->text, "");
        EXPECT_EQ(stat->buttonObject->gameObject()->GetComponent<engine::Image>()->picture,
                  engine::Pictures::Intern(stat->unlockSprite));
    }
    // Robin, unlocked from the start: the portrait, the talent's and ability's pictures, grades shown.
    const CharacterModel& robin = *CharacterManager::Instance()->CharacterList[PageOf(CharacterId::Robin)];
    CharPanelController* r = page(PageOf(CharacterId::Robin));
    EXPECT_EQ(r->charImage->picture, engine::Pictures::Intern(robin.characterInfoModel->portraitImage));
    EXPECT_EQ(r->charNameText->text, T().hero_name_robin);
    EXPECT_EQ(r->charDescText->text, T().hero_desc_robin);
    // The sizes must match before element 0 is read.
    ASSERT_EQ(r->statsPanelControllerList.size(), robin.statsList.size());
    EXPECT_EQ(r->statsPanelControllerList[0]->text->text,
              "0/" + std::to_string(robin.statsList[0].charStatsInfoModel->maxLevel));
}

TEST_F(MenuTest, ACharacterWithoutAnAbilityHidesItsAbilityButtonAndRefillingMakesNoExtraStatButtons) {
    ToMenu();
    auto& robin = CharacterManager::Instance()->CharacterList[PageOf(CharacterId::Robin)];
    // A copy is edited and swapped in for Robin alone, so the original model object keeps its
    // ability.
    auto info = std::make_shared<CharacterInfoModel>(*robin->characterInfoModel);
    info->abilityInfoModel = nullptr;
    robin->characterInfoModel = info;
    CharPanelController* r = page(PageOf(CharacterId::Robin));
    // Refilled several times on purpose: if each refill added stat buttons, the child count below
    // would exceed the number of stats.
    for (int i = 0; i < 3; ++i) carousel()->RefreshCharPanels();
    Frame();
    EXPECT_TRUE(r->skill1ButtonObject->gameObject()->activeSelf());
    EXPECT_FALSE(r->skill2ButtonObject->gameObject()->activeSelf());
    EXPECT_EQ(r->statsPanel->transform()->childCount(), static_cast<int>(robin->statsList.size()));
}

TEST_F(MenuTest, NoCharactersMeanNoPagesAndNothingOutOfRange) {
    StartUp();
    // Emptied after start-up but before the menu is awaited, so the carousel has to be filled from
    // nothing.
    CharacterManager::Instance()->CharacterList.clear();
    CharacterManager::Instance()->CharacterDict.clear();
    // A remembered page that no longer exists; the carousel must fall back to 0 rather than use it
    // as an index.
    GlobalManager::Instance()->lastStartCharacterPage = 3;
    WaitForMenu();
    EXPECT_EQ(carousel()->pageCount(), 0);
    EXPECT_TRUE(carousel()->pagePositions().empty());
    EXPECT_EQ(carousel()->GetNearestPage(), 0);
    // Asks for a page out of range, then tries a key and a refill. None may crash or move the
    // current page off 0.
    carousel()->LerpToPage(2);
    Key(engine::Key::Right);
    carousel()->RefreshCharPanels();
    EXPECT_EQ(carousel()->currentPage(), 0);
    EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, nullptr);
}

TEST_F(MenuTest, PageIconsShowOnlyWithBothPicturesAndOneIconPerPage) {
    ToMenu();
    std::vector<std::string> warnings;
    // SetLogSink hands back the sink it replaces. That one must be restored before the test ends,
    // because this one writes into a local vector.
    engine::LogSink previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    CharScrollController* c = carousel();
    const std::string unselected = c->unselectedPage;
    c->unselectedPage.clear();
    c->InitPageSelection();
    EXPECT_FALSE(c->showsPageSelection());
    EXPECT_TRUE(warnings.empty()) << "a missing picture is no mistake worth a warning";

    c->unselectedPage = unselected;
    // One icon fewer than pages. The frame after it lets the destruction take effect before
    // InitPageSelection counts the icons.
    engine::Destroy(c->pageSelectionIcons->transform()->GetChild(0)->gameObject());
    Frame();
    c->InitPageSelection();
    EXPECT_FALSE(c->showsPageSelection());
    EXPECT_THAT(warnings, ::testing::ElementsAre(
                              "Different count of pages and selection icons - will not show page selection"));
    engine::SetLogSink(previous);
}

TEST_F(MenuTest, APanelsOwnGrantsChargeNothingSaveOnceAndRefillThePage) {
    StartUp();
    Hold(GameItem::Diamond, 50);
    WaitForMenu();
    const int baby = PageOf(CharacterId::Baby);
    CharPanelController* p = page(baby);
    // A reference into the character's own list, so the grades raised below can be read back
    // through it.
    StatsModel& stat = p->CharacterModel_->statsList[0];
    const int max = stat.charStatsInfoModel->maxLevel;
    SaveLog log;
    p->UnlockCharacter();
    EXPECT_TRUE(p->CharacterModel_->characterUnlock);
    EXPECT_EQ(p->charImage->picture,
              engine::Pictures::Intern(p->CharacterModel_->characterInfoModel->portraitImage));
    p->UnlockAbility();
    EXPECT_TRUE(p->CharacterModel_->abilityUnlock);
    // Two calls more than the stat has grades, to run past the top.
    for (int i = 0; i < max + 2; ++i) p->HandleStatsUpgrade(stat);
    EXPECT_EQ(stat.charStatsGrade, max) << "never past the maximum";
    EXPECT_EQ(p->statsPanelControllerList[0]->text->text, std::to_string(max) + "/" + std::to_string(max));
    // One save for the character, one for the ability and one for each of the max + 2 upgrade
    // calls: the two calls at the maximum save as well, though the grade stays put.
    EXPECT_EQ(log.Saves("Character.dat"), 2 + max + 2);
    // The panel's grants leave the items alone: no item save, and the 50 diamonds are still there.
    // Charging is not part of these methods.
    EXPECT_EQ(log.Saves("GameItem.dat"), 0);
    EXPECT_EQ(Held(GameItem::Diamond), 50);
}
