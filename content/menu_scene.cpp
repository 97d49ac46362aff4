// Scene 1, the menu: the demo climb in the world behind (the menu camera, the spawned world and its
// collector following the camera), and on "Canvas" the diamond count, the daily climb, the character carousel
// with its start button, the mode buttons, the settings panel and the popup.
#include "content/controls_screen.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "content/world_scene.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "menu/char_scroll_controller.h"
#include "menu/controls_panel_controller.h"
#include "menu/main_menu_popup_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "menu/menu_button_controller.h"
#include "persistence/character_manager.h"
#include "persistence/localization_manager.h"
#include "scene/utility.h"
#include "vocabulary/content_names.h"
#include "widgets/ui_particle_effect.h"
#include "world/main_menu_bg_camera_controller.h"
#include "world/main_menu_bg_player_controller.h"

namespace {
using engine::Vector2;
using namespace ui_kit::style;
// Builds the whole menu in code: first the demo world, then one canvas to which the helpers below
// add a section each. The helpers store the parts they make in the fields of MainMenuUIController,
// and presses come back as callbacks that call methods of that controller or of the popup's. Many
// labels start empty and many pictures start in a default state, because the controllers hold the
// references to change them later. The order of creation matters: later siblings on the canvas
// draw over earlier ones, so the backdrop must come after the main screen and before the panels.
const engine::Color kHero = engine::Color::Bytes(178, 140, 255);

// The carousel: 720 x 700 under the title; its content holds the pages, its own children the page
// buttons and the start button (so a swipe may start on them too).
constexpr float kCarouselTop = -230;

// The camera object comes first because both the world rig and the camera's own controller are
// attached to it.
void DemoClimb() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera Menu");
    camera->SetTag(names::tag::MainCamera);
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->SetOrthographicSize(10);
    // The backdrop and the collector follow the camera: the collector trails it and takes every platform
    // and wall piece left below, so the climb can run for as long as the menu stays open.
    BuildWorldRig(camera);
    // The counters live on an object of their own, so the camera's controller reaches them only
    // through the pointer set below.
    auto* counters =
        engine::GameObject::Create("MainMenuBGPlayer")->AddComponent<MainMenuBGPlayerController>();
    camera->AddComponent<MainMenuBGCameraController>()->bgPlayerController = counters;
}

// The label's box is copied from the button's size at this moment, so the button must have its
// final size first. For the 260 x 96 start button the label is 260 x 96 too, raised by 4.
engine::Text* ButtonLabel(engine::Button* b, const std::string& text, float size, engine::Color color) {
    engine::Text* t =
        ui_kit::Label("Text", b->gameObject(), kCentre, {0, 4},
                      b->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta, size, text, true);
    t->color = color;
    return t;
}

// Serves both modes: the caller passes the method to run as a member pointer, which the callback
// keeps by value together with the menu. The returned controller must be stored by the caller,
// since nothing here puts it in the menu's fields.
MenuButtonController* ModeCard(MainMenuUIController* menu, engine::GameObject* canvas, const char* name,
                               float x, engine::Color tint, engine::Color titleColor,
                               void (MainMenuUIController::*tap)()) {
    engine::Button* b = ui_kit::ButtonAt(
        name, canvas, kBottom, {x, 40}, {320, 250}, "Sprites/Menu/ModeCard", [menu, tap] { (menu->*tap)(); },
        menu);
    engine::GameObject* card = b->gameObject();
    // The tint goes on the card's own image, so the title, icon and description keep their own
    // colours.
    card->GetComponent<engine::Image>()->color = tint;
    auto* m = card->AddComponent<MenuButtonController>();
    m->_button = b;
    // The locked overlay dims the card, not its title, lock and description.
    engine::Image* overlay =
        ui_kit::ImageAt("Locked", card, kCentre, {}, {320, 250}, "Sprites/Menu/LockedOverlay");
    m->_bgPanel = overlay->gameObject();
    // Created after the overlay so that it draws on top, as do the icon and description below.
    // Measured from the card's top, the icon takes 12 to 100, the title 104 to 152 and the
    // description 158 to 242 of the 250.
    m->_titleText = ui_kit::Label("Title", card, kTop, {0, -104}, {300, 48}, 38, "", true);
    m->_titleText->color = titleColor;
    m->_iconImage = ui_kit::ImageAt("Icon", card, kTop, {0, -12}, {88, 88}, "Sprites/Menu/Arcade");
    engine::Image* desc = ui_kit::ImageAt("Desc", card, kBottom, {0, 8}, {300, 84}, "Sprites/Menu/DescPanel");
    m->_descPanel = desc->gameObject();
    // Shifted right by 20 to leave room for the diamond: in the 300 wide panel the text spans 50
    // to 290 and the diamond 10 to 46.
    m->_descText = ui_kit::Label("Text", desc->gameObject(), kCentre, {20, 0}, {240, 80}, 22, "", false);
    m->_diamondImage =
        ui_kit::ImageAt("Diamond", desc->gameObject(), kLeft, {10, 0}, {36, 36}, "Sprites/Items/Diamond");
    return m;
}

// The three pieces are anchored left, centre and right, so their gaps depend on the canvas width.
// At 720 wide the diamond pill spans 24 to 264, the daily button 272 to 448 and the settings
// button 464 to 696, which leaves little room to widen one of them.
void TopBar(MainMenuUIController* menu, engine::GameObject* canvas) {
    engine::GameObject* pill = ui_kit::Rect("DiamondPanel", canvas, kTopLeft, {24, -28}, {240, 80});
    // The pill only displays the count, so it must not take presses as the two buttons beside it
    // do.
    ui_kit::Picture(pill, "Sprites/Menu/Pill")->raycastTarget = false;
    ui_kit::ImageAt("DiamondIcon", pill, kLeft, {14, 0}, {52, 52}, "Sprites/Items/Diamond");
    menu->diamondText = ui_kit::Label("DiamondText", pill, kLeft, {76, 2}, {150, 64}, 40, "0", true);
    menu->diamondText->alignment = engine::TextAlign::MiddleLeft;

    engine::Button* settings = ui_kit::ButtonAt(
        "SettingMenu", canvas, kTopRight, {-24, -20}, {232, 96}, "Sprites/Menu/Pill",
        [menu] { menu->Settings(); }, menu);
    // The same controller type as on the mode cards, but with only the button, icon and title
    // assigned. The overlay, description and diamond fields are not set here, nor for the daily
    // button below, so shared code in the controller has to allow for that.
    auto* m = settings->gameObject()->AddComponent<MenuButtonController>();
    m->_button = settings;
    m->_iconImage =
        ui_kit::ImageAt("Icon", settings->gameObject(), kLeft, {14, 0}, {60, 60}, "Sprites/Menu/Gear");
    m->_titleText = ui_kit::Label("Title", settings->gameObject(), kLeft, {80, 2}, {144, 60}, 28, "", true);
    m->_titleText->alignment = engine::TextAlign::MiddleLeft;
    menu->_SettingMenu = m;

    // The day's climb, between the diamonds and the settings.
    engine::Button* daily = ui_kit::ButtonAt(
        "DailyMenu", canvas, kTop, {0, -20}, {176, 96}, "Sprites/Menu/Pill",
        [menu] { menu->DailyMenuButtonDidTap(); }, menu);
    auto* d = daily->gameObject()->AddComponent<MenuButtonController>();
    d->_button = daily;
    d->_iconImage =
        ui_kit::ImageAt("Icon", daily->gameObject(), kLeft, {12, 0}, {56, 56}, "Sprites/Menu/Calendar");
    d->_titleText = ui_kit::Label("Title", daily->gameObject(), kLeft, {70, 2}, {100, 60}, 28, "", true);
    d->_titleText->alignment = engine::TextAlign::MiddleLeft;
    menu->_DailyMenu = d;

    ui_kit::ShadowedLabel("Title", canvas, kTop, {0, -128}, {680, 96}, 76, "Hopspire", true)->color = kGold;
}

// Only the frame is built here: the pages are not created, and the controller gets their template
// path and the content object to put them in. The arrows and the start button are children of the
// selector, not of the content, so they stay in place while the pages slide.
CharScrollController* Carousel(MainMenuUIController* menu, engine::GameObject* canvas) {
    engine::GameObject* selector = ui_kit::Rect("CharSelector", canvas, kTop, {0, kCarouselTop}, {720, 700});
    // Clear, but it takes presses: a swipe anywhere on the carousel turns its pages.
    ui_kit::Picture(selector, "", engine::Color{1, 1, 1, 0});
    auto* view = selector->AddComponent<engine::ScrollView>();
    view->horizontal = true;
    view->vertical = false;
    view->inertia = false;  // the carousel glides to its pages itself
    view->movementType = engine::ScrollView::Movement::Elastic;
    engine::GameObject* content = engine::GameObject::Create("Content", selector->transform());
    auto* rt = content->AddComponent<engine::RectTransform>();
    // Both anchors sit at half the width but span the full height, so sizeDelta gives a fixed
    // width of 720 and adds 0 to the parent's height of 700. The content therefore starts out
    // exactly one page in size.
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {720, 0};
    view->content = rt;

    auto* carousel = selector->AddComponent<CharScrollController>();
    carousel->characterPanel = TemplatePaths::CharacterPanel;
    carousel->scrollViewTransform = content;
    // Neither arrow gets a callback here, unlike the start button; what a press does is left to
    // the carousel controller, which receives both buttons.
    carousel->prevButton =
        ui_kit::ButtonAt("PrevButton", selector, kLeft, {4, 38}, {96, 120}, "Sprites/Menu/ArrowLeft", {});
    carousel->nextButton =
        ui_kit::ButtonAt("NextButton", selector, kRight, {-4, 38}, {96, 120}, "Sprites/Menu/ArrowRight", {});

    engine::Button* start = ui_kit::ButtonAt(
        "StartButton", selector, kCentre, {0, -128}, {260, 96}, "Sprites/HUD/Button",
        [menu] { menu->StartButtonDidTap(); }, menu);
    start->colors.disabledColor = engine::Color::White();  // it only waits while the carousel moves
    ButtonLabel(start, "", 44, engine::Color::White());
    // Both controllers hold this same object, so a change that one makes to its state is seen by
    // the other.
    carousel->startButton = start->gameObject();
    menu->startButton = start->gameObject();
    menu->charSelector = selector;

    // One icon per page, in page order.
    engine::GameObject* icons = ui_kit::Rect("PageIcons", canvas, kTop, {0, kCarouselTop - 712}, {400, 32});
    auto* row = icons->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 18;
    row->childAlignment = engine::TextAlign::MiddleCenter;
    // Without a character manager the count is 0 and the row stays empty. The count is read once,
    // so the character list must be filled before the scene is built, or icons and pages will not
    // match.
    const std::size_t pages =
        CharacterManager::Checked() ? CharacterManager::Checked()->CharacterList.size() : 0;
    // Eleven icons fill the 400 wide row exactly, as 11 x 20 plus 10 gaps of 18; more would spill
    // over its sides.
    for (std::size_t i = 0; i < pages; ++i)
        ui_kit::ImageAt("Page", icons, kCentre, {}, {20, 20}, "Sprites/Menu/DotOff");
    carousel->pageSelectionIcons = icons;
    carousel->unselectedPage = "Sprites/Menu/DotOff";
    carousel->selectedPage = "Sprites/Menu/DotOn";
    return carousel;
}

// A row of the settings: its icon and label; what it shows at the right is the caller's.
engine::GameObject* SettingsRowBase(MainMenuUIController* menu, engine::GameObject* panel, const char* name,
                                    float y, const char* icon, engine::Ref<engine::Text>& label,
                                    void (MainMenuUIController::*tap)(),
                                    engine::Image** iconImage = nullptr) {
    // The whole row is one button, so the label and whatever the caller adds at the right need no
    // handler of their own.
    engine::Button* row = ui_kit::ButtonAt(
        name, panel, kCentre, {0, y}, {540, 104}, "Sprites/Menu/Row", [menu, tap] { (menu->*tap)(); }, menu);
    engine::Image* i = ui_kit::ImageAt("Icon", row->gameObject(), kLeft, {16, 0}, {76, 76}, icon);
    // Optional: the language and controls rows pass nothing, because their icon never has to be
    // handed on.
    if (iconImage) *iconImage = i;
    // Written through the reference, so the menu's own field is filled. The label ends at 104 +
    // 290 = 394, just short of a switch, which begins at 540 - 20 - 120 = 400.
    label = ui_kit::Label("Label", row->gameObject(), kLeft, {104, 0}, {290, 96}, 28, "", false);
    label->alignment = engine::TextAlign::MiddleLeft;
    return row->gameObject();
}

engine::GameObject* SettingsRow(MainMenuUIController* menu, engine::GameObject* panel, const char* name,
                                float y, const char* icon, engine::Ref<engine::Image>& iconImage,
                                engine::Ref<engine::Text>& label, engine::Ref<engine::Image>& toggle,
                                void (MainMenuUIController::*tap)()) {
    // The base row hands its icon back through a raw pointer, while the caller's field is a Ref,
    // so a local carries it across.
    engine::Image* i = nullptr;
    engine::GameObject* row = SettingsRowBase(menu, panel, name, y, icon, label, tap, &i);
    iconImage = i;
    // The off picture is only a starting state and does not reflect the setting; the reference
    // lets the menu swap it.
    toggle = ui_kit::ImageAt("Switch", row, kRight, {-20, 0}, {120, 64}, "Sprites/Menu/SwitchOff");
    return row;
}

// Six rows from the top: music, sound, reduce motion, high contrast, language, keys and buttons.
constexpr float kFirstRowY = 285, kRowStep = 114;
// Rows are 104 tall, so a step of 114 leaves 10 between them. Row 0 lies at 285 and row 5 at 285 -
// 570 = -285, which centres the six on the panel. Row 5 ends at -337 and the OK button starts at
// -364, so a seventh row would run into the button.
constexpr float RowY(int i) {
    return kFirstRowY - kRowStep * static_cast<float>(i);
}

// Each row is tied to its method on the menu, and the menu receives the labels and switches it has
// to update. The panel is still active on return, unlike the popup, so hiding it is left to the
// holder of settingPanel.
void SettingsPanel(MainMenuUIController* menu, engine::GameObject* canvas) {
    engine::GameObject* panel = ui_kit::Rect("SettingPanel", canvas, kCentre, {0, 20}, {600, 980});
    ui_kit::Picture(panel, "Sprites/Menu/SettingsPanel");
    menu->settingPanel = panel;
    menu->_settings = ui_kit::ShadowedLabel("Title", panel, kTop, {0, -34}, {540, 80}, 52, "", true);
    menu->_settings->color = kGold;
    // These two icons look the same whether the setting is on or off, so the menu keeps no
    // reference to them; the locals only satisfy SettingsRow. The music and sound icons do go into
    // the menu, along with their on and off pictures.
    engine::Ref<engine::Image> motionIcon, contrastIcon;
    SettingsRow(menu, panel, "MusicRow", RowY(0), "Sprites/HUD/MusicOn", menu->_musicImage, menu->_musicLabel,
                menu->_musicSwitch, &MainMenuUIController::ToggleMusic);
    SettingsRow(menu, panel, "SoundRow", RowY(1), "Sprites/HUD/SoundOn", menu->_soundImage, menu->_soundLabel,
                menu->_soundSwitch, &MainMenuUIController::ToggleSound);
    SettingsRow(menu, panel, "ReduceMotionRow", RowY(2), "Sprites/Menu/Motion", motionIcon,
                menu->_reduceMotionLabel, menu->_reduceMotionSwitch,
                &MainMenuUIController::ToggleReduceMotion);
    SettingsRow(menu, panel, "HighContrastRow", RowY(3), "Sprites/Menu/Contrast", contrastIcon,
                menu->_highContrastLabel, menu->_highContrastSwitch,
                &MainMenuUIController::ToggleHighContrast);
    engine::GameObject* language =
        SettingsRowBase(menu, panel, "LanguageRow", RowY(4), "Sprites/Menu/Language", menu->_languageLabel,
                        &MainMenuUIController::CycleLanguage);
    // Narrowed from 290 to make room for the value: the label now ends at 304 and the value spans
    // 310 to 520 of the row's 540.
    menu->_languageLabel->rectTransform()->sizeDelta = {200, 96};
    menu->_languageValue = ui_kit::Label("Value", language, kRight, {-20, 0}, {210, 96}, 28, "", true);
    menu->_languageValue->alignment = engine::TextAlign::MiddleRight;
    menu->_languageValue->color = kGold;
    engine::GameObject* controls = SettingsRowBase(menu, panel, "ControlsRow", RowY(5), "Sprites/Menu/Keys",
                                                   menu->_controlsLabel, &MainMenuUIController::OpenControls);
    // Just a picture; the press belongs to the row under it.
    ui_kit::ImageAt("Go", controls, kRight, {-24, 0}, {40, 50}, "Sprites/Menu/ArrowRight");
    menu->_musicOnSprite = "Sprites/HUD/MusicOn";
    menu->_musicOffSprite = "Sprites/HUD/MusicOff";
    menu->_soundOnSprite = "Sprites/HUD/SoundOn";
    menu->_soundOffSprite = "Sprites/HUD/SoundOff";
    menu->_switchOnSprite = "Sprites/Menu/SwitchOn";
    menu->_switchOffSprite = "Sprites/Menu/SwitchOff";
    engine::Button* ok = ui_kit::ButtonAt(
        "OkButton", panel, kBottom, {0, 30}, {300, 96}, "Sprites/HUD/Button",
        [menu] { menu->ResumeSettings(); }, menu);
    ok->gameObject()->GetComponent<engine::Image>()->color = kGold;
    menu->_okLabel = ButtonLabel(ok, "", 40, kInk);
    // The six rows, then OK; Escape and pad East close as OK does.
    panel->AddComponent<engine::FocusGroup>()->onBack.AddListener([menu] { menu->ResumeSettings(); }, menu);
}

// One popup is built and reused: icon, title and body start empty, and the controller receives
// references to fill them for each message.
MainMenuPopupController* Popup(engine::GameObject* canvas) {
    engine::GameObject* panel = ui_kit::Rect("Popup", canvas, kCentre, {0, 0}, {600, 800});
    ui_kit::Picture(panel, "Sprites/Menu/PopupPanel");
    auto* popup = panel->AddComponent<MainMenuPopupController>();
    popup->panel = panel;
    popup->iconImage = ui_kit::ImageAt("Icon", panel, kTop, {0, -36}, {200, 200}, "");
    // The bar crosses the icon's lower part: the icon spans 36 to 236 below the panel's top and
    // the bar 110 to 206. Bar and title must therefore be created after the icon, or it would
    // cover them.
    popup->titleBG =
        ui_kit::ImageAt("TitleBG", panel, kTop, {0, -110}, {480, 96}, "Sprites/Menu/TitleBar")->gameObject();
    popup->titleText = ui_kit::Label("Title", panel, kTop, {0, -110}, {460, 96}, 44, "", true);
    popup->titleText->color = kGold;
    engine::Text* body = ui_kit::Label("Body", panel, kCentre, {0, -30}, {548, 420}, 28, "", false);
    body->sprites = {engine::Pictures::Intern("Sprites/Items/Diamond"),
                     engine::Pictures::Intern("Sprites/Items/CharCardRobin")};
    popup->text = body;
    engine::Button* confirm = ui_kit::ButtonAt(
        "ConfirmButton", panel, kBottom, {0, 40}, {300, 104}, "Sprites/HUD/Button",
        [popup] { popup->DidTapConfirmButton(); }, popup);
    // The popup paints Confirm in its state's colour; disabled, it shows that colour as it is.
    confirm->colors.disabledColor = engine::Color::White();
    ButtonLabel(confirm, "", 40, engine::Color::White());
    popup->confirmButton = confirm->gameObject();
    popup->dismissButton = ui_kit::ButtonAt(
                               "DismissButton", panel, kTopRight, {-6, -6}, {96, 96}, "Sprites/Menu/Close",
                               [popup] { popup->DidTapDismissButton(); }, popup)
                               ->gameObject();
    // Confirm has the focus first (when it can be pressed); Escape and pad East dismiss as the cross does.
    auto* keys = panel->AddComponent<engine::FocusGroup>();
    keys->defaultSelectable = confirm;
    keys->onBack.AddListener([popup] { popup->DidTapDismissButton(); }, popup);
    // Hidden only once everything is built and wired, so the menu opens without it.
    panel->SetActive(false);
    return popup;
}

UIParticleEffect* UnlockBurst(engine::GameObject* canvas) {
    // Over the portrait of the page shown.
    engine::GameObject* o = ui_kit::Rect("UnlockEffect", canvas, kTop, {0, kCarouselTop - 302}, {10, 10});
    auto* effect = o->AddComponent<UIParticleEffect>();
    auto& s = effect->settings();
    s.sprite = engine::Sprite::Load("Sprites/Effects/Spark");
    s.startLifetime = engine::ParticleRange(0.7f, 1.4f);
    // Leaving gravity aside, the fastest and longest-lived spark travels 520 x 1.4 = 728 units,
    // about the carousel's width.
    s.startSpeed = engine::ParticleRange(180, 520);
    s.startSize = engine::ParticleRange(18, 44);
    s.startRotation = engine::ParticleRange(0, 360);
    s.gravityModifier = 40;
    s.shapeRadius = 50;
    s.shapeArc = 360;
    s.endSize = 0.2f;
    // Alpha falls to 0 by the end of a spark's life, so it fades away and does not vanish
    // abruptly.
    s.endColor = engine::Color{1, 1, 1, 0};
    return effect;
}
}  // namespace

// The menu controller is added before the sections because each of them writes into it. Its
// references are complete only when this function returns, so it must not rely on them while it is
// being added.
void BuildMenuScene() {
    DemoClimb();

    engine::GameObject* canvas = engine::GameObject::Create(names::object::Canvas);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 10;
    auto* menu = canvas->AddComponent<MainMenuUIController>();
    TopBar(menu, canvas);
    Carousel(menu, canvas);
    // The cards are 320 wide and centred 172 to either side of the middle, which leaves a gap of
    // 24 between them.
    menu->_ArcadeModeMenu = ModeCard(menu, canvas, "ArcadeModeMenu", -172, kGold, kInk,
                                     &MainMenuUIController::ArcadeModeMenuButtonDidTap);
    menu->_HeroModeMenu = ModeCard(menu, canvas, "HeroModeMenu", 172, kHero, engine::Color::White(),
                                   &MainMenuUIController::HeroModeMenuButtonDidTap);
    menu->_lock = "Sprites/Menu/Lock";
    menu->_strong = "Sprites/Menu/Strong";
    menu->_diamondSprite = "Sprites/Items/Diamond";

    // Behind every popup and the settings panel: a dark backdrop; a tap on it closes what is open.
    engine::GameObject* backdrop = ui_kit::Fill("BgButton", canvas);
    ui_kit::Picture(backdrop, "", engine::Color{0.05f, 0.05f, 0.1f, 0.6f});
    auto* bg = backdrop->AddComponent<engine::Button>();
    // Without this a press would tint the backdrop and make the whole dimmed screen flicker.
    bg->colorTint = false;
    bg->onClick.AddListener([menu] { menu->BGDismiss(); }, menu);
    menu->_bgButton = backdrop;
    backdrop->SetActive(false);

    // The main screen by keys and pad: up and down move the focus (left and right turn the carousel); the
    // menu chooses the default; a start button greyed while the carousel glides keeps the focus.
    auto* keys = canvas->AddComponent<engine::FocusGroup>();
    keys->keys = engine::FocusGroup::Keys::UpDown;
    keys->skipDisabled = false;
    // A function, not a fixed list, so the menu can answer with the order that suits its state
    // when asked.
    keys->members = [menu] { return menu->FocusOrder(); };
    menu->_focusKeys = keys;

    // From here on everything is created after the backdrop and so lies above it; a panel built
    // earlier would be dimmed and its presses would land on the backdrop.
    SettingsPanel(menu, canvas);
    menu->popupPanelController = Popup(canvas);
    menu->controlsPanel = BuildControlsPanel(canvas);
    // Created last, so the sparks draw over the carousel and the panels alike.
    menu->_unlockEmitter = UnlockBurst(canvas);
}
