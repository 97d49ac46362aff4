// The gameplay screen's layout: the heads-up display, the jump and ability buttons, the item button, the
// screen flash, the pause menu and the first-run tutorial, on the object "Canvas".
#include "content/run_content.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "run/player_controller.h"
#include "vocabulary/content_names.h"
#include "widgets/ui_particle_effect.h"

namespace {
using engine::Vector2;
using namespace ui_kit::style;

// A jump button's side of the virtual axis: held while pointers press the button, and every press an edge
// the player's next physics step sees, even when its release comes in the same frame. Each finger holds
// and lets go of its own press; what is still held when the button goes is let go.
class AxisHold : public engine::Component {
  public:
    float side = 0;
    void Press() {
        ++held_;
        engine::Input::PressVirtualAxis("Horizontal", side);
    }
    void Release() {
        if (held_ == 0) return;
        --held_;
        engine::Input::ReleaseVirtualAxis("Horizontal", side);
    }
    void OnDestroy() override {
        while (held_ > 0) Release();
    }

  private:
    int held_ = 0;
};

engine::Button* HoldButton(engine::GameObject* canvas, const char* name, Vector2 anchor, Vector2 at,
                           const char* picture, float side) {
    engine::Button* b = ui_kit::ButtonAt(name, canvas, anchor, at, {240, 240}, picture, {});
    engine::Ref<AxisHold> hold = b->gameObject()->AddComponent<AxisHold>();
    hold->side = side;
    b->onPointerDown.AddListener(
        [hold] {
            if (hold) hold->Press();
        },
        b);
    b->onPointerUp.AddListener(
        [hold] {
            if (hold) hold->Release();
        },
        b);
    return b;
}

// The top of the screen holds three things side by side: the pause button on the left, the level counter
// in the middle and the lives on the right, with the diamonds and boxes stacked under the pause button.
// The counter's box has room for five digits at its full size and the lives take two rows of three, so a
// run at level 99,999 with six lives keeps every part clear of the others.
void Hud(GamePlayUIController* ui, engine::GameObject* canvas) {
    ui_kit::ImageAt("DiamondIcon", canvas, kTopLeft, {36, -146}, {48, 48}, "Sprites/Collectables/Diamond1");
    ui->display.diamondText =
        ui_kit::ShadowedLabel("DiamondText", canvas, kTopLeft, {92, -140}, {180, 60}, 38, "0");
    ui->display.diamondText->alignment = engine::TextAlign::MiddleLeft;
    ui_kit::ImageAt("BoxIcon", canvas, kTopLeft, {36, -204}, {48, 48}, "Sprites/Collectables/Box");
    ui->display.bonusBoxText =
        ui_kit::ShadowedLabel("BoxText", canvas, kTopLeft, {92, -198}, {180, 60}, 38, "0");
    ui->display.bonusBoxText->alignment = engine::TextAlign::MiddleLeft;
    ui->display.levelText = ui_kit::ShadowedLabel("LevelText", canvas, kTop, {0, -16},
                                                  {GamePlayUIController::kLevelTextWidth, 120},
                                                  GamePlayUIController::kLevelFontSize, "0");
    ui->display.levelText->wrap = false;

    engine::GameObject* lives = ui_kit::Rect("LifePanel", canvas, kTopRight, {-20, -24}, {164, 108});
    auto* grid = lives->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {52, 52};
    grid->spacing = {4, 4};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = engine::TextAlign::UpperRight;
    ui->display.lifePanel = lives;
    ui->display.lifeIconPrefab = TemplatePaths::LifeIcon;

    engine::GameObject* item = ui_kit::Rect("GameItemPanel", canvas, kTopRight, {-20, -148}, {112, 112});
    ui_kit::Picture(item, "Sprites/HUD/ItemSlot")->raycastTarget = false;
    ui->display.itemPanel = item;
    ui->display.itemImage = ui_kit::ImageAt("ItemImage", item, kCentre, {0, 0}, {72, 72}, "Sprites/HUD/Plus");
    ui->display.itemPickAddImage = "Sprites/HUD/Plus";
    ui->display.pickItemButton =
        ui_kit::ButtonAt("PickItemButton", item, kCentre, {0, 0}, {112, 112}, "", {});
    ui->display.pickItemButton->gameObject()->GetComponent<engine::Image>()->color =
        engine::Color{1, 1, 1, 0};
    ui->display.useItemButton = ui_kit::ButtonAt("UseItemButton", item, kCentre, {0, 0}, {112, 112}, "", {});
    ui->display.useItemButton->gameObject()->GetComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
    ui->picker.statusPanel = ui_kit::Rect("SpecialStatusPanel", canvas, kTopRight, {-20, -276}, {112, 360});

    ui->display.leftJumpButton =
        HoldButton(canvas, "LeftJumpButton", kBottomLeft, {24, 24}, "Sprites/HUD/ArrowLeft", -1);
    ui->display.rightJumpButton =
        HoldButton(canvas, "RightJumpButton", kBottomRight, {-24, 24}, "Sprites/HUD/ArrowRight", +1);

    engine::GameObject* panel = ui_kit::Rect("AbilityPanel", canvas, kBottom, {0, 60}, {168, 168});
    ui->display.abilityPanel = panel;
    engine::Button* ability =
        ui_kit::ButtonAt("AbilityButton", panel, kCentre, {0, 0}, {168, 168}, "Sprites/HUD/AbilityRing", {});
    ability->colors.disabledColor = engine::Color::White();
    ui->display.abilityButton = ability->gameObject();
    engine::Image* fill = ui_kit::ImageAt("AbilityFill", ability->gameObject(), kCentre, {0, 0}, {160, 160},
                                          "Sprites/HUD/AbilityFill");
    fill->fillMethod = engine::FillMethod::Radial360;
    fill->fillAmount = 0;
    ui->display.abilityFillImage = fill;
    ui->display.abilityIconImage = ui_kit::ImageAt("AbilityIcon", ability->gameObject(), kCentre, {0, 0},
                                                   {96, 96}, "Sprites/Abilities/Life");
    engine::GameObject* effect = ui_kit::Rect("AbilityEffect", panel, kCentre, {0, 0}, {168, 168});
    auto* sparkle = effect->AddComponent<UIParticleEffect>();
    auto& s = sparkle->settings();
    s.sprite = engine::Sprite::Load("Sprites/Effects/Spark");
    s.rateOverTime = 9;  // a handful alive at a time: each is an image the screen lays out every frame
    s.startLifetime = engine::ParticleRange(0.5f, 0.9f);
    s.startSpeed = engine::ParticleRange(50, 120);
    s.startSize = engine::ParticleRange(18, 34);
    s.shapeRadius = 70;
    s.shapeDirection = 90;
    s.shapeArc = 120;
    s.endSize = 0.3f;
    s.endColor = engine::Color{1, 1, 1, 0};
    ui->display.abilityEffect = sparkle;
}

// The label is made empty and handed back through the reference, so the controller field passed in
// refers to it and the words can be set later. The button itself is returned for callers that need
// to keep it.
engine::Button* PanelButton(engine::GameObject* panel, const char* name, Vector2 at, engine::Color color,
                            engine::Ref<engine::Text>& label, std::function<void()> onClick,
                            const engine::Object* owner) {
    engine::Button* b = ui_kit::ButtonAt(name, panel, kCentre, at, {300, 104}, "Sprites/HUD/Button",
                                         std::move(onClick), owner);
    b->gameObject()->GetComponent<engine::Image>()->color = color;
    label = ui_kit::Label("Text", b->gameObject(), kCentre, {0, 6}, {280, 90}, 40, "", true);
    label->color = kInk;
    return b;
}

void PauseMenu(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* panel = ui_kit::Rect("PauseMenu", canvas, kCentre, {0, 0}, {560, 640});
    ui_kit::Picture(panel, "Sprites/HUD/Panel");
    ui->display.pauseMenu = panel;
    ui->display.textSettings =
        ui_kit::ShadowedLabel("Title", panel, kTop, {0, -80}, {520, 90}, 56, "Settings");
    ui->display.textSettings->color = kGold;
    engine::Button* music = ui_kit::ButtonAt(
        "MusicButton", panel, kCentre, {-90, 90}, {120, 120}, "Sprites/HUD/MusicOn",
        [ui] { ui->ToggleMusic(); }, ui);
    ui->display.musicImage = music->gameObject()->GetComponent<engine::Image>();
    engine::Button* sound = ui_kit::ButtonAt(
        "SoundButton", panel, kCentre, {90, 90}, {120, 120}, "Sprites/HUD/SoundOn",
        [ui] { ui->ToggleSound(); }, ui);
    ui->display.soundImage = sound->gameObject()->GetComponent<engine::Image>();
    ui->display.musicOnSprite = "Sprites/HUD/MusicOn";
    ui->display.musicOffSprite = "Sprites/HUD/MusicOff";
    ui->display.soundOnSprite = "Sprites/HUD/SoundOn";
    ui->display.soundOffSprite = "Sprites/HUD/SoundOff";
    engine::Button* resume = PanelButton(
        panel, "ResumeButton", {0, -70}, kGold, ui->display.textResume, [ui] { ui->Resume(); }, ui);
    PanelButton(
        panel, "MenuButton", {0, -200}, engine::Color::White(), ui->display.textMenu,
        [ui] { ui->GotoMenuScene(); }, ui);
    auto* keys = panel->AddComponent<engine::FocusGroup>();
    keys->defaultSelectable = resume;
    keys->onBack.AddListener([ui] { ui->Resume(); }, ui);
}

// The first-run tutorial: a card that names every control of the screen, each beside its picture.
void Tutorial(GamePlayUIController* ui, engine::GameObject* canvas) {
    engine::GameObject* cover = ui_kit::Fill("TutorialCover", canvas);
    ui_kit::Picture(cover, "", engine::Color{0, 0, 0, 0.6f});
    ui->display.tutorialCoverPanel = cover;
    engine::GameObject* panel = ui_kit::Rect("TutorialPanel", canvas, kCentre, {0, 0}, {640, 1000});
    ui_kit::Picture(panel, "Sprites/HUD/Panel")->raycastTarget = false;
    ui->display.tutorialPanel = panel;
    struct Row {
        engine::Ref<engine::Text>* label;
        const char* picture;
    };
    const Row rows[] = {
        {&ui->display.textTutorialLevel, "Sprites/HUD/Level"},
        {&ui->display.textTutorialDiamond, "Sprites/Collectables/Diamond1"},
        {&ui->display.textTutorialGift, "Sprites/Collectables/Box"},
        {&ui->display.textTutorialLives, "Sprites/Characters/Robin/Life"},
        {&ui->display.textTutorialItem, "Sprites/HUD/Plus"},
        {&ui->display.textTutorialAbility, "Sprites/Abilities/Life"},
        {&ui->display.textTutorialMenu, "Sprites/HUD/Pause"},
        {&ui->display.textTutorialLeftJump, "Sprites/HUD/ArrowLeft"},
        {&ui->display.textTutorialRightJump, "Sprites/HUD/ArrowRight"},
    };
    float y = -50;
    for (const Row& r : rows) {
        ui_kit::ImageAt("Icon", panel, kTopLeft, {36, y}, {64, 64}, r.picture);
        *r.label = ui_kit::Label("Hint", panel, kTopLeft, {124, y + 8}, {490, 80}, 28, "", false);
        (*r.label)->alignment = engine::TextAlign::MiddleLeft;
        y -= 88;
    }
    ui->display.tutorialConfirmButton = PanelButton(
        panel, "TutorialOK", {0, -410}, kGold, ui->display.textTutorialOK, [ui] { ui->ConfirmTutorial(); },
        ui);
    auto* keys = panel->AddComponent<engine::FocusGroup>();
    keys->keys = engine::FocusGroup::Keys::UpDown;  // left and right hop
    keys->onBack.AddListener([ui] { ui->ConfirmTutorial(); }, ui);
    panel->SetActive(false);
    cover->SetActive(false);
}
}  // namespace

GamePlayUIController* BuildGameplayScreen() {
    engine::GameObject* canvas = engine::GameObject::Create(names::object::Canvas);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 10;
    auto* ui = canvas->AddComponent<GamePlayUIController>();
    Hud(ui, canvas);
    ui_kit::ButtonAt(
        "PauseButton", canvas, kTopLeft, {24, -24}, {104, 104}, "Sprites/HUD/Pause", [ui] { ui->Pause(); },
        ui);

    BuildStartAdvertOffer(ui, canvas);
    // Before the run: the start-advert offer and the item button, by up and down (left and right hop and
    // start the run, which takes both away).
    auto* preRun = canvas->AddComponent<engine::FocusGroup>();
    preRun->keys = engine::FocusGroup::Keys::UpDown;
    preRun->order = {ui->adverts.startButton.get(), ui->display.pickItemButton.get()};
    ui->display.preRunKeys = preRun;

    engine::GameObject* flash = ui_kit::Fill("Flash", canvas);
    ui->display.flashImage = ui_kit::Picture(flash, "", engine::Color{1, 1, 1, 0});
    ui->display.flashImage->raycastTarget = false;

    // Behind every popup: a dark backdrop that keeps taps away from the play area.
    engine::GameObject* backdrop = ui_kit::Fill("BgButton", canvas);
    ui_kit::Picture(backdrop, "", engine::Color{0.05f, 0.05f, 0.1f, 0.6f});
    ui->display.bgButton = backdrop->AddComponent<engine::Button>();
    ui->display.bgButton->colorTint = false;
    backdrop->SetActive(false);
    BuildEndOfRunScreens(ui, canvas);
    PauseMenu(ui, canvas);
    Tutorial(ui, canvas);
    return ui;
}

void BindGameplayScreen(GamePlayUIController* ui, PlayerController* player) {
    engine::Ref<PlayerController> p = player;
    if (auto* b =
            ui->display.abilityButton ? ui->display.abilityButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.AddListener(
            [p] {
                if (p) p->UseAbility();
            },
            player);
    if (ui->display.useItemButton)
        ui->display.useItemButton->onClick.AddListener(
            [p] {
                if (p) p->UseItemButtonDidTap();
            },
            player);
    if (ui->display.pickItemButton)
        ui->display.pickItemButton->onClick.AddListener(
            [p] {
                if (p) p->PickItemButtonDidTap();
            },
            player);
}
