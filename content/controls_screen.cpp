// The screen of keys and pad buttons: 700 x 1240 over the menu, the keyboard's four actions with their two
// slots each, then the pad's, a line on how it works, "Reset to defaults" and OK.
#include "content/controls_screen.h"

#include "content/ui_kit.h"
#include "engine/ui.h"
#include "menu/controls_panel_controller.h"
#include "scene/utility.h"

namespace {
using namespace ui_kit::style;
using Device = ControlsPanelController::Device;

constexpr float kRowStep = 104;
constexpr float kKeyboardHeaderY = 490, kGamepadHeaderY = 30;
constexpr float kSlotX[2] = {20, 235};
constexpr engine::Vector2 kSlotSize{200, 96};
constexpr engine::Color kDefaultText = engine::Color::Bytes(190, 192, 215);

void Rows(ControlsPanelController* c, engine::GameObject* panel, Device device, float headerY) {
    const auto d = static_cast<std::size_t>(device);
    engine::Text* header = ui_kit::Label(device == Device::Keyboard ? "KeyboardHeader" : "GamepadHeader",
                                         panel, kCentre, {0, headerY}, {640, 50}, 32, "", true);
    header->color = kGold;
    (device == Device::Keyboard ? c->keyboardHeader : c->gamepadHeader) = header;
    for (int a = 0; a < engine::Bindings::kActions; ++a) {
        const float y = headerY - 75 - kRowStep * static_cast<float>(a);
        engine::Text* label = ui_kit::Label("Action", panel, kCentre, {-205, y}, {230, 96}, 28, "", false);
        label->alignment = engine::TextAlign::MiddleLeft;
        c->actionLabels[d][static_cast<std::size_t>(a)] = label;
        for (int s = 0; s < engine::Bindings::kSlots; ++s) {
            const ControlsPanelController::Slot slot{device, static_cast<engine::Action>(a), s};
            engine::Button* b = ui_kit::ButtonAt(
                "Slot", panel, kCentre, {kSlotX[s], y}, kSlotSize, "Sprites/Menu/KeySlot",
                [c, slot] { c->PressSlot(slot); }, c);
            // A fixed slot (Escape) shows greyed text on the plain slot.
            b->colors.disabledColor = engine::Color::White();
            // The name bound now; below it, smaller, the default where the slot holds another.
            ui_kit::Label("Text", b->gameObject(), kCentre, {0, 2}, {190, 56}, 26, "", true);
            ui_kit::Label("Default", b->gameObject(), kCentre, {0, -26}, {190, 30}, 20, "", false)->color =
                kDefaultText;
            c->slotButtons[d][static_cast<std::size_t>(a)][static_cast<std::size_t>(s)] = b;
        }
    }
}
}  // namespace

ControlsPanelController* BuildControlsPanel(engine::GameObject* canvas) {
    engine::GameObject* panel = ui_kit::Rect("ControlsPanel", canvas, kCentre, {0, 0}, {700, 1240});
    ui_kit::Picture(panel, "Sprites/Menu/ControlsPanel");
    auto* c = panel->AddComponent<ControlsPanelController>();
    c->panel = panel;
    c->title = ui_kit::ShadowedLabel("Title", panel, kTop, {0, -26}, {640, 76}, 46, "", true);
    c->title->color = kGold;
    Rows(c, panel, Device::Keyboard, kKeyboardHeaderY);
    Rows(c, panel, Device::Gamepad, kGamepadHeaderY);
    c->hint = ui_kit::Label("Hint", panel, kCentre, {0, -440}, {640, 70}, 22, "", false);
    engine::Button* reset = ui_kit::ButtonAt(
        "ResetButton", panel, kBottom, {-165, 36}, {300, 96}, "Sprites/HUD/Button",
        [c] { c->ResetToDefaults(); }, c);
    reset->gameObject()->GetComponent<engine::Image>()->color = Utility::buttonColor;
    c->resetLabel = ui_kit::Label("Text", reset->gameObject(), kCentre, {0, 4}, {290, 90}, 30, "", true);
    c->resetButton = reset;
    engine::Button* back = ui_kit::ButtonAt(
        "BackButton", panel, kBottom, {165, 36}, {300, 96}, "Sprites/HUD/Button", [c] { c->Back(); }, c);
    back->gameObject()->GetComponent<engine::Image>()->color = kGold;
    c->backLabel = ui_kit::Label("Text", back->gameObject(), kCentre, {0, 4}, {290, 90}, 36, "", true);
    c->backLabel->color = kInk;
    c->backButton = back;
    // Slot by slot, then reset and OK; while a slot waits, it alone. Escape and pad East leave.
    auto* keys = panel->AddComponent<engine::FocusGroup>();
    keys->members = [c] { return c->FocusOrder(); };
    keys->onBack.AddListener([c] { c->Back(); }, c);
    c->focusKeys = keys;
    panel->SetActive(false);
    return c;
}
