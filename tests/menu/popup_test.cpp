// The menu's popup: the bodies it composes in both languages, the colour and state of its Confirm button
// for what can and cannot be paid, and how the picture and the title take turns.
#include "engine/platform.h"
#include "engine/ui_rich_text.h"
#include "menu/menu_fixture.h"

namespace {
// These tests check the popup from two sides. The first ones call the static body builders with a
// language script and plain numbers and compare whole strings, then feed such bodies to the rich
// text parser to see that the tags become colours. The later ones drive the menu itself: diamonds,
// cards or a grade are set up first, a button opens the popup, and its text, picture, title and
// Confirm button are read back. The expected bodies there are built from the same builders or from
// the active script, so they rely on the exact comparisons made at the start.
const std::string kEnUnlockShort =
    "\nUnlock this character with diamonds and cards:\n\n"
    "<b><sprite=0> <color=red>120</color> / 500\n"
    "<sprite=1> <color=green>4</color> / 4\n"
    "</b>\nCharacter cards drop from the bonus boxes you open at the end of a run.";

// The colour of the first run that shows `text` in a parsed body.
std::optional<engine::Color> ColourOf(const std::string& body, const std::string& text) {
    // Both inline pictures are handed over because the unlock body refers to `<sprite=0>` and
    // `<sprite=1>`. Their names don't matter here, only that there are two.
    const auto runs =
        engine::ParseRichText(body, {}, {engine::Pictures::Intern("a"), engine::Pictures::Intern("b")});
    // The match is on the whole run, not on a part of it. In `<color=green>4</color> / 4` the
    // coloured 4 is a run of its own, while the second 4 sits in the longer run with the slash, so
    // looking for "4" finds the coloured one.
    for (const auto& r : runs)
        if (r.text == text) return r.color;
    return std::nullopt;
}
}  // namespace

TEST_F(MenuTest, TheBodiesAreComposedExactlyInEnglish) {
    StartUp();
    const LanguageScript& t = T();
    EXPECT_EQ(MainMenuPopupController::CharacterUnlockBody(t, 120, 500, 4, 4), kEnUnlockShort);
    // Each price is coloured by itself: 500 of 500 diamonds is green while 3 of 4 cards is red in
    // the same body. Holding exactly the price counts as enough.
    EXPECT_EQ(MainMenuPopupController::CharacterUnlockBody(t, 500, 500, 3, 4),
              "\nUnlock this character with diamonds and cards:\n\n"
              "<b><sprite=0> <color=green>500</color> / 500\n"
              "<sprite=1> <color=red>3</color> / 4\n"
              "</b>\nCharacter cards drop from the bonus boxes you open at the end of a run.");
    EXPECT_EQ(MainMenuPopupController::HeroModeUnlockBody(t, 3000, 3000),
              "\nUnlock the hero mode now: after the first few levels, every climb is at its hardest.\n\n"
              "<b><sprite=0> <color=green>3000</color> / 3000\n");
    // One diamond below the price is already red, which together with the case above pins the
    // boundary between 2999 and 3000.
    EXPECT_EQ(MainMenuPopupController::HeroModeUnlockBody(t, 2999, 3000),
              "\nUnlock the hero mode now: after the first few levels, every climb is at its hardest.\n\n"
              "<b><sprite=0> <color=red>2999</color> / 3000\n");
    // The numbers are what is held, the price, the grade reached and the highest grade: 100 held
    // against 150 is red, at grade 2 of 5.
    EXPECT_EQ(MainMenuPopupController::StatsUpgradeBody(t, "More.", 100, 150, 2, 5),
              "2 / 5\n\nMore.\n\n<size=30><#909090>Price of the next grade</color></size>\n"
              "<b><sprite=0> <color=red>100</color> / 150</b>\n");
    // Grade 4 of 5 is the last that still has a price, so the price row must be there.
    EXPECT_EQ(MainMenuPopupController::StatsUpgradeBody(t, "More.", 150, 150, 4, 5),
              "4 / 5\n\nMore.\n\n<size=30><#909090>Price of the next grade</color></size>\n"
              "<b><sprite=0> <color=green>150</color> / 150</b>\n");
    // The grade is decisive here, not the purse: 900 would pay 150 six times over, yet at 5 of 5
    // the price row gives way to the closing text, which has no line break after it.
    EXPECT_EQ(MainMenuPopupController::StatsUpgradeBody(t, "More.", 900, 150, 5, 5),
              "5 / 5\n\nMore.\n\nFully upgraded: nothing more to buy here.");
    EXPECT_EQ(MainMenuPopupController::GeneralInfoBody("Heal."), "\nHeal.");
}

TEST_F(MenuTest, TheBodiesAreComposedExactlyInChinese) {
    // The language is chosen before StartUp and before T() is read, so the bodies are composed
    // from the Chinese script.
    engine::SetLanguageOverride("zh-CN");
    StartUp();
    const LanguageScript& t = T();
    EXPECT_EQ(MainMenuPopupController::CharacterUnlockBody(t, 120, 500, 4, 4),
              "\n用钻石和角色卡解锁该角色：\n\n"
              "<b><sprite=0> <color=red>120</color> / 500\n"
              "<sprite=1> <color=green>4</color> / 4\n"
              "</b>\n角色卡可从每局结束时\n打开的奖励宝箱中获得。");
    EXPECT_EQ(MainMenuPopupController::HeroModeUnlockBody(t, 100, 3000),
              "\n立即解锁英雄模式：开局几层之后，攀登即进入最高难度。\n\n<b><sprite=0> "
              "<color=red>100</color> / 3000\n");
    EXPECT_EQ(MainMenuPopupController::StatsUpgradeBody(t, "描述", 100, 150, 2, 5),
              "2 / 5\n\n描述\n\n<size=30><#909090>下一级所需</color></size>\n"
              "<b><sprite=0> <color=red>100</color> / 150</b>\n");
    // Too few diamonds at the highest grade still show no red price, since there is nothing left
    // to buy.
    EXPECT_EQ(MainMenuPopupController::StatsUpgradeBody(t, "描述", 100, 150, 5, 5),
              "5 / 5\n\n描述\n\n已升到最高级，无需再升级。");
    engine::SetLanguageOverride("");
}

TEST_F(MenuTest, TheBodysTagsAreTheRichTextsOwnSoTheNumbersShowInTheirColours) {
    StartUp();
    // The expected colours come from the parser's own reading of the names, so the test ties the
    // tags to the parser and not to particular colour values.
    const auto red = engine::ParseColorValue("red");
    const auto green = engine::ParseColorValue("green");
    EXPECT_EQ(ColourOf(kEnUnlockShort, "120"), red);
    EXPECT_EQ(ColourOf(kEnUnlockShort, "4"), green);
    const std::string stats = MainMenuPopupController::StatsUpgradeBody(T(), "More.", 100, 150, 2, 5);
    // The caption's colour is written in the short form `<#909090>` nested inside a size tag. Both
    // must be understood for the caption to come out as a run of its own.
    EXPECT_EQ(ColourOf(stats, "Price of the next grade"), engine::ParseColorValue("#909090"));
    // No tag is left over as plain text.
    for (const auto& r : engine::ParseRichText(stats, {}, {engine::Pictures::Intern("a")}))
        EXPECT_EQ(r.text.find('<'), std::string::npos) << r.text;
}

TEST_F(MenuTest, AnUnlockThatCannotBePaidShowsRedAndAGreyDisabledConfirm) {
    StartUp();
    // Only the diamonds fall short: 120 against 800, while 4 cards meet the 4 needed. One missing
    // price is enough to disable Confirm.
    Hold(GameItem::Diamond, 120);
    Hold(GameItem::CharCardMolly, 4);
    WaitForMenu();
    ShowPage(PageOf(CharacterId::Molly));
    // On a locked character the start button opens the unlock popup.
    Tap(menu()->startButton.get());
    ASSERT_TRUE(popup()->isOpen());
    const CharacterInfoModel& molly = *CharacterManager::Instance()->CurrentCharacter->characterInfoModel;
    // A fatal check, because the strings below have 800 written into them and would fail
    // confusingly if the character's price were changed.
    ASSERT_EQ(molly.unlockDiamond, 800);
    EXPECT_EQ(popup()->text->text, MainMenuPopupController::CharacterUnlockBody(T(), 120, 800, 4, 4));
    EXPECT_NE(popup()->text->text.find("<color=red>120</color> / 800"), std::string::npos);
    EXPECT_NE(popup()->text->text.find("<color=green>4</color> / 4"), std::string::npos);
    EXPECT_FALSE(confirmEnabled());
    EXPECT_EQ(confirmColor(), MainMenuPopupController::DisabledColor);
    // The constant alone would let its value drift unnoticed, so its bytes are pinned as well.
    EXPECT_EQ(confirmColor(), engine::Color::Bytes(148, 148, 148));
    EXPECT_EQ(confirmLabel(), T().ui_unlock);
    EXPECT_FALSE(popup()->titleText->gameObject()->activeSelf());
    EXPECT_FALSE(popup()->titleBG->activeSelf());
    EXPECT_TRUE(popup()->iconImage->gameObject()->activeSelf());
    EXPECT_EQ(popup()->iconImage->picture, engine::Pictures::Intern(molly.partialPortraitImage0));
    // The second inline picture is Molly's card.
    EXPECT_EQ(popup()->text->sprites.at(1), engine::Pictures::Intern("Sprites/Items/CharCardMolly"));
    EXPECT_TRUE(menu()->_bgButton->activeSelf());
    // A tap on the grey button does nothing.
    Tap(confirm());
    // Both outcomes are checked: the tap neither closes the popup nor unlocks the character.
    EXPECT_TRUE(popup()->isOpen());
    EXPECT_FALSE(CharacterManager::Instance()->CurrentCharacter->characterUnlock);
}

TEST_F(MenuTest, AnUnlockThatCanBePaidShowsGreenAndAnEnabledConfirmInThePayableColour) {
    StartUp();
    // Exactly the price, 800 diamonds and 4 cards, so this also covers the boundary at which
    // Confirm becomes enabled.
    Hold(GameItem::Diamond, 800);
    Hold(GameItem::CharCardMolly, 4);
    WaitForMenu();
    ShowPage(PageOf(CharacterId::Molly));
    menu()->ShowCharacterUnlockPopup();
    EXPECT_NE(popup()->text->text.find("<color=green>800</color> / 800"), std::string::npos);
    EXPECT_TRUE(confirmEnabled());
    EXPECT_EQ(confirmColor(), engine::Color::Bytes(254, 174, 2));
}

TEST_F(MenuTest, StatsAtTheirMaximumEndWithTheMaxTextAndAGreyMaxedConfirm) {
    StartUp();
    // Plenty of diamonds, so that a grey Confirm can only come from the grade and not from a
    // shortage.
    Hold(GameItem::Diamond, 5000);
    StatsModel& stat = CharacterManager::Instance()->CharacterList[0]->statsList[0];
    // The grade is written straight into the model through the reference, before the menu is
    // awaited and the stat is tapped.
    stat.charStatsGrade = stat.charStatsInfoModel->maxLevel;
    WaitForMenu();
    Tap(page(0)->statsPanelControllerList[0]->buttonObject->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    const std::string& body = popup()->text->text;
    // Compares the last characters of the body, as many as the closing text has, so a price row or
    // a stray line break after it would fail.
    EXPECT_EQ(body.substr(body.size() - T().ui_upgrade_max_desc.size()), T().ui_upgrade_max_desc);
    EXPECT_EQ(confirmLabel(), T().ui_upgrade_button_max);
    EXPECT_FALSE(confirmEnabled());
    EXPECT_EQ(confirmColor(), MainMenuPopupController::DisabledColor);
    // With the stat's picture there is no title.
    EXPECT_TRUE(popup()->iconImage->gameObject()->activeSelf());
    EXPECT_FALSE(popup()->titleText->gameObject()->activeSelf());
}

TEST_F(MenuTest, PictureAndTitleTakeTurnsAndInformationHasItsOwnColourAndOk) {
    ToMenu();
    MainMenuPopupController* p = popup();
    // 10 held against a price of 5 at grade 1 of 3 is payable, hence the enabled Confirm below.
    // The empty braces stand for no action.
    p->ShowStatsUpgradePopup("", "Desc", 10, 5, 1, 3, {});
    EXPECT_TRUE(p->titleText->gameObject()->activeSelf());
    EXPECT_TRUE(p->titleBG->activeSelf());
    EXPECT_EQ(p->titleText->text, T().ui_upgrade_title);
    EXPECT_FALSE(p->iconImage->gameObject()->activeSelf());
    EXPECT_EQ(confirmLabel(), T().ui_upgrade);
    EXPECT_TRUE(confirmEnabled());

    // The popup is not closed in between, so this call must itself undo what the last one left:
    // the title goes and the picture comes back.
    p->ShowGeneralInfoPopup("Sprites/Talents/Rich", "A title", "Some text", {});
    EXPECT_EQ(p->titleText->text, "A title") << "set, though hidden";
    EXPECT_FALSE(p->titleText->gameObject()->activeSelf());
    EXPECT_TRUE(p->iconImage->gameObject()->activeSelf());
    EXPECT_EQ(p->text->text, "\nSome text");
    EXPECT_EQ(confirmLabel(), T().ui_ok);
    EXPECT_TRUE(confirmEnabled());
    EXPECT_EQ(confirmColor(), engine::Color::Bytes(239, 112, 112));
    // Without an action either button just closes it.
    p->DidTapConfirmButton();
    EXPECT_FALSE(p->isOpen());
}

TEST_F(MenuTest, TalentAbilityAndLockedInformationUseTheirTexts) {
    ToMenu();
    const auto& robin = *CharacterManager::Instance()->CharacterList[PageOf(CharacterId::Robin)];
    Tap(page(PageOf(CharacterId::Robin))->skill1ButtonObject->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->titleText->text, T().ui_talent_title);
    EXPECT_EQ(popup()->text->text, "\n" + T().talent_desc_strong);
    EXPECT_EQ(popup()->iconImage->picture,
              engine::Pictures::Intern(robin.characterInfoModel->talentInfoModel->icon));
    // Information has nothing to pay for, so Confirm only closes the popup, and the backdrop
    // button has to go with it or it would stay over the menu.
    Tap(confirm());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_bgButton->activeSelf());
    // A tap at once is the closing tap bouncing: it opens nothing under the popup.
    Tap(page(PageOf(CharacterId::Robin))->skill2ButtonObject->gameObject());
    EXPECT_FALSE(popup()->isOpen());
    // Taps shortly after closing are ignored, so each later tap that should open something has to
    // wait this out first.
    PastCloseQuiet();

    Tap(page(PageOf(CharacterId::Robin))->skill2ButtonObject->gameObject());
    EXPECT_EQ(popup()->titleText->text, T().ui_ability_title);
    EXPECT_EQ(popup()->text->text, "\n" + T().ability_desc_life);
    Tap(popup()->dismissButton.get());
    PastCloseQuiet();

    // A locked character's talent: no picture, the title and the unlock notice.
    ShowPage(PageOf(CharacterId::Baby));
    Tap(page(PageOf(CharacterId::Baby))->skill1ButtonObject->gameObject());
    EXPECT_FALSE(popup()->iconImage->gameObject()->activeSelf());
    EXPECT_TRUE(popup()->titleText->gameObject()->activeSelf());
    // The text says how to unlock instead of describing the talent, so a locked character's
    // details are not given away.
    EXPECT_EQ(popup()->text->text, "\n" + T().ui_desc_unlock);
    Tap(popup()->dismissButton.get());
    PastCloseQuiet();
    Tap(page(PageOf(CharacterId::Baby))->statsPanelControllerList[0]->buttonObject->gameObject());
    // The stat of a locked character shares the notice with the talent and differs in the title.
    EXPECT_EQ(popup()->titleText->text, T().ui_stats_title);
    EXPECT_EQ(popup()->text->text, "\n" + T().ui_desc_unlock);
}
