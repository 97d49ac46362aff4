// The menu's run-time templates: one character page of the carousel and one stat button of a page.
#include "content/template_kit.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "engine/ui.h"
#include "menu/char_panel_controller.h"
#include "menu/stats_panel_controller.h"

namespace {
using engine::Vector2;
using namespace ui_kit::style;

// 720 x 700: the panel, the name and description, the portrait between the talent and ability buttons,
// and the row of stat buttons at the bottom.
engine::GameObject* BuildCharacterPanel() {
    engine::GameObject* root = ui_kit::Rect("CharacterPanel", nullptr, kCentre, {}, {720, 700});
    // The panel catches presses, so a swipe that starts on it moves the carousel.
    ui_kit::Picture(ui_kit::Rect("Panel", root, kCentre, {}, {560, 690}), "Sprites/Menu/PagePanel");
    auto* page = root->AddComponent<CharPanelController>();
    page->charNameText = ui_kit::ShadowedLabel("Name", root, kTop, {0, -30}, {500, 72}, 52, "", true);
    page->charNameText->color = kGold;
    page->charDescText = ui_kit::Label("Desc", root, kTop, {0, -104}, {500, 76}, 26, "", false);
    page->charImage = ui_kit::ImageAt("Portrait", root, kTop, {0, -182}, {240, 240}, "");
    page->skill1ButtonObject = ui_kit::ButtonAt("TalentButton", root, kTop, {-206, -246}, {112, 112},
                                                "Sprites/Menu/SkillLocked", {});
    page->skill2ButtonObject = ui_kit::ButtonAt("AbilityButton", root, kTop, {206, -246}, {112, 112},
                                                "Sprites/Menu/SkillLocked", {});
    engine::GameObject* stats = ui_kit::Rect("StatsPanel", root, kBottom, {0, 26}, {530, 140});
    auto* row = stats->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->childAlignment = engine::TextAlign::MiddleCenter;
    page->statsPanel = stats;
    page->statsPrefab = TemplatePaths::StatsButton;
    page->skillUnlockImage = "Sprites/Menu/SkillLocked";
    return root;
}

// 116 x 140: the stat's picture as a 100 x 100 button, its grade below.
engine::GameObject* BuildStatsButton() {
    engine::GameObject* root = ui_kit::Rect("StatsButton", nullptr, kCentre, {}, {116, 140});
    ui_kit::Picture(root, "Sprites/Menu/StatButton");
    auto* stat = root->AddComponent<StatsPanelController>();
    stat->buttonObject =
        ui_kit::ButtonAt("Button", root, kTop, {0, -6}, {100, 100}, "Sprites/Menu/StatLocked", {});
    stat->text = ui_kit::Label("Grade", root, kBottom, {0, 2}, {110, 36}, 28, "", true);
    stat->unlockSprite = "Sprites/Menu/StatLocked";
    return root;
}
}  // namespace

void RegisterMenuTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::CharacterPanel, BuildCharacterPanel);
    kit::Register(engine, TemplatePaths::StatsButton, BuildStatsButton);
}
