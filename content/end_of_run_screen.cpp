// The gameplay screen's popups after and before a run: the completion-advert offer, the bonus pages, the
// result panel with its two rankings and the high-score burst, the item picker, the start-advert offer and
// its reward notice, and the column of status cells.
#include "content/run_content.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "engine/ui.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "ingame_ui/game_result_controller.h"
#include "widgets/ui_particle_effect.h"

namespace {
using engine::Vector2;
using namespace ui_kit::style;
// Builds the gameplay screen's popups and connects them to the GamePlayUIController. Panel makes a
// hidden frame, Action adds a button whose click calls the controller, and Keys gives the popup
// its focus and back action. The builders store what they make in the controller's adverts,
// endOfRun and picker groups, through which it is later filled and shown. Repeated cells are
// stored as template paths, not objects. The status column hangs on a panel that must already be
// set when BuildEndOfRunScreens runs.
const engine::Color kSoft{1, 1, 1, 0.75f};

// Makes the frame the centred popups share. It is returned already inactive, so the contents are
// added while it is hidden and a new popup does not show during the build.
engine::GameObject* Panel(const char* name, engine::GameObject* canvas, Vector2 size, const char* picture) {
    engine::GameObject* panel = ui_kit::Rect(name, canvas, kCentre, {0, 0}, size);
    ui_kit::Picture(panel, picture);  // a raycast target: taps on the panel stay on it
    panel->SetActive(false);
    return panel;
}

// Makes a button and writes its text into label, an output parameter: callers pass a controller
// field there, so the text can be set later without searching for it. The callbacks capture the
// controller as a plain pointer and pass the same object as owner; keep those two the same.
engine::Button* Action(engine::GameObject* parent, const char* name, Vector2 anchor, Vector2 at,
                       engine::Color color, engine::Ref<engine::Text>& label, std::function<void()> onClick,
                       const engine::Object* owner, Vector2 size = {280, 104}) {
    engine::Button* b =
        ui_kit::ButtonAt(name, parent, anchor, at, size, "Sprites/HUD/Button", std::move(onClick), owner);
    b->gameObject()->GetComponent<engine::Image>()->color = color;
    b->colors.disabledColor = engine::Color{0.6f, 0.6f, 0.65f, 0.6f};
    // The text box follows the button's size: the default 280 x 104 gives 256 x 90, and the
    // offer's 360 x 104 gives 336 x 90. The offset of 6 lifts the text a little above the middle.
    label = ui_kit::Label("Text", b->gameObject(), kCentre, {0, 6}, {size.x - 24, size.y - 14}, 38, "", true);
    label->color = kInk;
    return b;
}

// The keys of a popup: its buttons in order, the one focused first and its way back.
engine::FocusGroup* Keys(engine::GameObject* panel, engine::Button* first, std::function<void()> back,
                         const engine::Object* owner) {
    auto* group = panel->AddComponent<engine::FocusGroup>();
    // May be null, as for the bonus page, which names no fixed first button.
    group->defaultSelectable = first;
    // An empty function tests false and adds no listener, so a popup without a way back ignores
    // the request instead of calling an empty std::function, which would throw.
    if (back) group->onBack.AddListener(std::move(back), owner);
    return group;
}

// The caller must store the returned text, since the heading is set through that field.
engine::Text* Title(engine::GameObject* panel, Vector2 at, Vector2 size, float fontSize) {
    engine::Text* t = ui_kit::ShadowedLabel("Title", panel, kTop, at, size, fontSize, "", true);
    t->color = kGold;
    return t;
}

// Offers a reward for watching an advert after a run. Confirm shows the advert; Cancel and the
// back action share one dismissal, so backing out can't accept the offer by accident.
void CompleteOffer(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel = Panel("CompleteAdsPanel", canvas, {600, 640}, "Sprites/EndOfRun/PanelOffer");
    ui->adverts.completePanel = panel;
    ui->adverts.completeTitleText = ui_kit::Label("Title", panel, kTop, {0, -40}, {540, 150}, 38, "", true);
    ui_kit::ImageAt("Box", panel, kCentre, {-70, 60}, {170, 170}, "Sprites/Collectables/BoxSmall");
    ui_kit::ImageAt("Video", panel, kCentre, {-10, 0}, {72, 72}, "Sprites/EndOfRun/Video");
    ui->adverts.completeRewardText =
        ui_kit::ShadowedLabel("Reward", panel, kCentre, {100, 60}, {180, 120}, 84, "");
    ui->adverts.completeRewardText->color = kGold;
    ui->adverts.completeConfirmButton =
        Action(panel, "ConfirmButton", kBottom, {0, 168}, kGold, ui->adverts.completeConfirmButtonText,
               [ui] { ui->ShowRewardAdCompleteGame(); }, ui, {360, 104});
    ui->adverts.completeCancelButton = Action(panel, "CancelButton", kBottom, {0, 44}, engine::Color::White(),
                                              ui->adverts.completeCancelButtonText,
                                              [ui] { ui->DismissRewardAdCompleteGame(); }, ui, {360, 104});
    // Focus starts on Confirm, so this runs after the button has been made and stored.
    Keys(
        panel, ui->adverts.completeConfirmButton.get(), [ui] { ui->DismissRewardAdCompleteGame(); }, ui);
}

// Lays out the bonus page: a title, an empty grid for the gift boxes and a Done button. The boxes
// themselves are not made here; the controller gets the grid and the template path for them.
void BonusPanel(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel = Panel("BonusPanel", canvas, {640, 800}, "Sprites/EndOfRun/PanelBonus");
    ui->endOfRun.bonusPanel = panel;
    ui->endOfRun.textGift = Title(panel, {0, -36}, {580, 90}, 54);
    engine::GameObject* boxes = ui_kit::Rect("BoxPanel", panel, kCentre, {0, 30}, {600, 436});
    // Three columns need 3 x 168 + 2 x 18 = 540 of the 600 width, and two rows need 2 x 200 + 24 =
    // 424 of the 436 height. A third row would need 648 and run out of the panel, so a page has
    // room for six boxes.
    auto* grid = boxes->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {168, 200};
    grid->spacing = {18, 24};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = engine::TextAlign::MiddleCenter;
    ui->endOfRun.boxPanel = boxes;
    ui->endOfRun.bonusBoxObject = TemplatePaths::BonusBox;
    ui->endOfRun.bonusDoneButton = Action(
        panel, "DoneButton", kBottom, {0, 40}, kGold, ui->endOfRun.textBonusDone,
        [ui] { ui->CompleteBonus(); }, ui);
    // The boxes of the page, then Done: the focus starts on the first box still closed, and an opened box
    // hands it on to the next. No way back: the boxes are a gift, not a choice.
    Keys(panel, nullptr, {}, ui);
}

// One ranking: its title and a column of rows, clipped to the room it has.
engine::GameObject* Ranking(engine::GameObject* panel, const char* name, Vector2 at,
                            engine::Ref<engine::Text>& title) {
    // The two columns are centred 158 either side of the middle, so at 300 wide they leave a gap
    // of 16 between them and stay inside the 660 wide result panel.
    engine::GameObject* column = ui_kit::Rect(name, panel, kTop, at, {300, 410});
    ui_kit::Picture(column, "Sprites/EndOfRun/RankColumn")->raycastTarget = false;
    title = ui_kit::Label("Title", column, kTop, {0, -10}, {280, 84}, 28, "", true);
    title->color = kGold;
    engine::GameObject* clip = ui_kit::Rect("Rows", column, kTop, {0, -100}, {290, 300});
    // The picture is fully transparent and takes no taps; it gives the clip object a graphic
    // beside its Mask without covering the column's art.
    ui_kit::Picture(clip, "", engine::Color{1, 1, 1, 0})->raycastTarget = false;
    clip->AddComponent<engine::Mask>()->showMaskGraphic = false;
    engine::GameObject* rows = ui_kit::Rect("RankPanel", clip, kTop, {0, 0}, {280, 300});
    // Stacks the rows from the top, so when there are too many it is the lowest that the mask cuts
    // off.
    auto* list = rows->AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = 8;
    list->childAlignment = engine::TextAlign::UpperCenter;
    // Returns the inner list rather than the column: rows must be added here to be both stacked
    // and clipped.
    return rows;
}

// Builds the result panel, whose fields are split between two owners: the GameResultController on
// the panel holds the figures and rankings, while the GamePlayUIController holds the captions and
// buttons.
void ResultPanel(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel = Panel("EndMenu", canvas, {660, 1180}, "Sprites/EndOfRun/PanelResult");
    ui->endOfRun.endMenu = panel;
    auto* result = panel->AddComponent<GameResultController>();
    ui->endOfRun.result = result;
    result->_scoreTitleText = Title(panel, {0, -36}, {600, 96}, 62);
    result->_levelText = ui_kit::ShadowedLabel("Level", panel, kTop, {0, -136}, {600, 150}, 132, "0");

    // Holds pointers to the fields themselves, so that one loop can fill captions in one
    // controller and numbers in the other.
    struct Row {
        engine::Ref<engine::Text>* label;
        engine::Ref<engine::Text>* number;
        float y;
    };
    // The lines are 68 apart and 60 high, which leaves 8 between them.
    const Row rows[] = {{&ui->endOfRun.textDiamondCollected, &result->_collectedDiamondText, -318},
                        {&ui->endOfRun.textDiamondInTotal, &result->_totalDiamondText, -386}};
    for (const Row& r : rows) {
        engine::GameObject* line = ui_kit::Rect("DiamondRow", panel, kTop, {0, r.y}, {580, 60});
        // The picture is 52 wide and the caption starts at 66, a gap of 14.
        ui_kit::ImageAt("Diamond", line, kLeft, {0, 0}, {52, 52}, "Sprites/Items/Diamond");
        *r.label = ui_kit::Label("Label", line, kLeft, {66, 0}, {360, 60}, 32, "", false);
        (*r.label)->alignment = engine::TextAlign::MiddleLeft;
        (*r.label)->color = kSoft;
        *r.number = ui_kit::Label("Number", line, kRight, {0, 0}, {170, 60}, 42, "0", true);
        (*r.number)->alignment = engine::TextAlign::MiddleRight;
    }

    result->_gameRankPanel = Ranking(panel, "GameRank", {-158, -478}, ui->endOfRun.textTop);
    result->_charRankPanel = Ranking(panel, "CharRank", {158, -478}, ui->endOfRun.textTopHero);
    result->rankCellObject = TemplatePaths::RankCell;
    // Under the rankings, after a run of the day's climb only: the day's best and the line to share.
    result->_dailyText = ui_kit::Label("Daily", panel, kTop, {0, -898}, {620, 84}, 25, "", false);
    result->_dailyText->color = kGold;
    // Hidden from the start, so after an ordinary run the space stays empty; code that fills in
    // the text must also activate it.
    result->_dailyText->gameObject()->SetActive(false);

    ui->endOfRun.restartButton = Action(
        panel, "RestartButton", kBottom, {-150, 48}, kGold, ui->endOfRun.textRestart, [ui] { ui->Restart(); },
        ui);
    ui->endOfRun.endMenuButton = Action(
        panel, "MenuButton", kBottom, {150, 48}, engine::Color::White(), ui->endOfRun.textEndMenu,
        [ui] { ui->GotoMenuScene(); }, ui);
    // Focus starts on Restart, but back leads to the menu, the same as the Menu button, so backing
    // out never starts another run.
    Keys(
        panel, ui->endOfRun.restartButton.get(), [ui] { ui->GotoMenuScene(); }, ui);

    // The high-score burst falls from the top edge of the view, over the panel.
    engine::GameObject* burst = ui_kit::Rect("HighScoreEffect", canvas, kTop, {0, 0}, {720, 10});
    // The effect's object is a child of the canvas, not of the panel, so hiding the panel does not
    // hide the burst.
    auto* effect = burst->AddComponent<UIParticleEffect>();
    auto& s = effect->settings();
    s.sprite = engine::Sprite::Load("Sprites/Effects/Spark");
    s.startLifetime = engine::ParticleRange(1.2f, 2.2f);
    s.startSpeed = engine::ParticleRange(150, 520);
    s.startSize = engine::ParticleRange(16, 38);
    s.startColor = engine::ParticleColorRange(kGold, engine::Color::White());
    // A radius of 340 either side of the centre covers 680 of the view's 720 width.
    s.shapeRadius = 340;
    s.shapeDirection = 270;
    s.shapeArc = 70;
    s.gravityModifier = 40;
    s.endSize = 0.4f;
    s.endColor = engine::Color{1, 1, 1, 0};
    // Uses the controller's own constant, so the particle limit and the count named there can't
    // drift apart.
    s.maxParticles = GameResultController::HighScoreParticles;
    result->highScoreEffect = effect;
}

// Builds the picker shown before a run: a sideways scrolling row of item cells and a Confirm
// button. The view clips and takes drags, while the content inside it grows with its cells and
// moves.
void ItemPicker(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel =
        Panel("GameItemPickPanel", canvas, {640, 540}, "Sprites/EndOfRun/PanelPicker");
    ui->picker.panel = panel;
    ui->picker.textSelectItem = Title(panel, {0, -36}, {580, 90}, 50);
    // Room for all five usable items side by side; more would scroll.
    engine::GameObject* view = ui_kit::Rect("ScrollView", panel, kCentre, {0, 22}, {600, 190});
    ui_kit::Picture(view, "", engine::Color{1, 1, 1, 0});  // takes the drags between cells
    view->AddComponent<engine::Mask>()->showMaskGraphic = false;
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->vertical = false;
    // Clamped stops the row at its ends instead of letting it be dragged past them.
    scroll->movementType = engine::ScrollView::Movement::Clamped;
    engine::GameObject* content = ui_kit::Rect("Content", view, kLeft, {0, 0}, {600, 180});
    // Five cells of width w need 5w + 4 x 10 for the gaps + 10 for the padding, so cells up to 110
    // wide fit the 600 view without scrolling.
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 10;
    row->padding = engine::Padding{5, 5, 0, 0};
    row->childAlignment = engine::TextAlign::MiddleLeft;
    // Replaces the starting width of 600 with what the cells need; without it a longer row would
    // not widen the content, and there would be nothing to scroll.
    content->AddComponent<engine::ContentSizeFitter>()->horizontalFit =
        engine::ContentSizeFitter::Fit::PreferredSize;
    scroll->content = content->GetComponent<engine::RectTransform>();
    ui->picker.scrollViewContent = content;
    ui->picker.cellObject = TemplatePaths::GameItemPickerCell;
    ui->picker.confirmButton = Action(
        panel, "ConfirmButton", kBottom, {0, 44}, kGold, ui->picker.textConfirm,
        [ui] { ui->DonePickingItem(); }, ui);
    // Up and down move along the cells: left and right stay the hop keys, which start the run.
    Keys(
        panel, ui->picker.confirmButton.get(), [ui] { ui->DismissGameItemPicker(); }, ui)
        ->keys = engine::FocusGroup::Keys::UpDown;
}

// Builds a plain notice with a picture and an amount. It has no button or focus group, so it is
// shown and hidden through the stored panel.
void StartRewardNotice(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel =
        Panel("StartRewardGetPanel", canvas, {440, 380}, "Sprites/EndOfRun/PanelNotice");
    ui->adverts.startRewardGetPanel = panel;
    ui->adverts.startRewardGetImage = ui_kit::ImageAt("Reward", panel, kCentre, {0, 50}, {170, 170}, "");
    ui->adverts.startRewardGetText =
        ui_kit::ShadowedLabel("Amount", panel, kCentre, {0, -110}, {400, 100}, 68, "");
    ui->adverts.startRewardGetText->color = kGold;
}

// Sets up the column that holds the running status effects, in a panel made elsewhere.
void StatusCells(GamePlayUIController* ui) {
    // With no panel the cell template and the sprites are left unset too, not just the layout.
    if (!ui->picker.statusPanel) return;
    auto* column = ui->picker.statusPanel->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 8;
    column->childAlignment = engine::TextAlign::UpperRight;
    ui->picker.statusCellObject = TemplatePaths::SpecialStatusCell;
    // By SpecialStatus number: magnet, toxic gas, diamonds after gold, shield.
    ui->picker.statusSprites = {"Sprites/Status/Magnet", "Sprites/Status/ToxicGas",
                                "Sprites/Status/SpawnDiamond", "Sprites/Status/Shield"};
}
}  // namespace

// Builds the start offer near the top of the view. It is public and separate from the other
// screens, so the caller chooses when it joins the canvas.
void BuildStartAdvertOffer(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel = ui_kit::Rect("StartAdsPanel", canvas, kTop, {0, -236}, {320, 120});
    // The panel only shows the art; taps are left to the button of the same size laid over it.
    ui_kit::Picture(panel, "Sprites/EndOfRun/StartOffer")->raycastTarget = false;
    ui->adverts.startPanel = panel;
    ui->adverts.startButton = ui_kit::ButtonAt(
        "StartAdButton", panel, kCentre, {0, 0}, {320, 120}, "", [ui] { ui->ShowRewardAdStartGame(); }, ui);
    // Fully transparent, so the whole offer acts as one button while the panel's art stays
    // visible.
    ui->adverts.startButton->gameObject()->GetComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
    ui->adverts.startButton->colors.disabledColor = engine::Color{1, 1, 1, 0.5f};
    // From the left: video at 14 to 78, reward picture at 86 to 162, text at 170 to 310, with gaps
    // of 8 inside the 320 width.
    ui_kit::ImageAt("Video", panel, kLeft, {14, 0}, {64, 64}, "Sprites/EndOfRun/Video");
    ui->adverts.startRewardImage = ui_kit::ImageAt("Reward", panel, kLeft, {86, 0}, {76, 76}, "");
    ui->adverts.startRewardText = ui_kit::Label("Text", panel, kLeft, {170, 2}, {140, 90}, 34, "", true);
    ui->adverts.startRewardText->alignment = engine::TextAlign::MiddleLeft;
    ui->adverts.startRewardText->color = kGold;
    panel->SetActive(false);
}

// Call this once ui->picker.statusPanel is set, or the status column is skipped. The popups join
// the canvas in this order, with the result panel and its burst last.
void BuildEndOfRunScreens(GamePlayUIController* ui, engine::GameObject* canvas) {
    StatusCells(ui);
    ItemPicker(ui, canvas);
    StartRewardNotice(ui, canvas);
    CompleteOffer(ui, canvas);
    BonusPanel(ui, canvas);
    ResultPanel(ui, canvas);
}
