// Scene 3, the game-loading screen: a loading bar that fills in about a second and the start button, placed
// around the middle of the screen, where the banner advert shows.
#include "content/scenes.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "persistence/localization_manager.h"
#include "run/gameloading_controller.h"
#include "vocabulary/content_names.h"

void BuildGameLoadingScene() {
    engine::GameObject* canvas = engine::GameObject::Create(names::object::Canvas);
    canvas->AddComponent<engine::Canvas>();
    ui_kit::Fill("Backdrop", canvas)->AddComponent<engine::Image>()->color = ui_kit::style::kInk;
    ui_kit::ShadowedLabel("Title", canvas, {0.5f, 0.5f}, {0, 360}, {680, 150}, 100, "Hopspire")->color =
        ui_kit::style::kGold;
    ui_kit::ImageAt("LavaPicture", canvas, {0.5f, 0}, {0, 150}, {1440, 90}, "Sprites/Lava/Surface");
    ui_kit::ImageAt("LavaBody", canvas, {0.5f, 0}, {0, 0}, {1440, 154}, "",
                    engine::Color::Bytes(122, 15, 30));

    engine::GameObject* bar = ui_kit::Rect("ProgressBar", canvas, {0.5f, 0.5f}, {0, -172}, {480, 40});
    ui_kit::Picture(bar, "Sprites/HUD/BarBack")->raycastTarget = false;
    engine::Image* fill = ui_kit::Picture(ui_kit::Fill("Fill", bar), "Sprites/HUD/BarFill");
    fill->raycastTarget = false;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->interactable = false;  // the bar shows progress; it is not a control
    slider->colorTint = false;
    slider->fillRect = fill->gameObject()->GetComponent<engine::RectTransform>();

    engine::Text* text =
        ui_kit::ShadowedLabel("LoadingText", canvas, {0.5f, 0.5f}, {0, -228}, {680, 60}, 34, "", false);

    auto* controller = canvas->AddComponent<GameloadingController>();
    engine::Button* start = ui_kit::ButtonAt(
        "StartButton", canvas, {0.5f, 0.5f}, {0, -334}, {320, 116}, "Sprites/HUD/Button",
        [controller] { controller->StartGame(); }, controller);
    start->interactable = false;  // until the bar is full
    start->colors.disabledColor = engine::Color{0.55f, 0.55f, 0.6f, 0.7f};
    start->gameObject()->GetComponent<engine::Image>()->color = ui_kit::style::kGold;
    engine::Text* startText =
        ui_kit::Label("Text", start->gameObject(), {0.5f, 0.5f}, {0, 6}, {300, 100}, 48, "Start", true);
    startText->color = ui_kit::style::kInk;
    if (auto* l = LocalizationManager::Checked(); l && l->LanguageScrpit)
        startText->text = l->LanguageScrpit->ui_start;

    // Enter, Space and pad South press Start once the bar is full (until then it takes no focus).
    canvas->AddComponent<engine::FocusGroup>()->defaultSelectable = start;

    controller->_loadingBarText = text;
    controller->_progressBar = slider;
    controller->_startButton = start;
}
