// The cells the gameplay screen makes at run time: a bonus box, a ranking row, an item picker cell and a
// status cell, each a UI object laid out by the container it is made in.
#include "content/template_kit.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "engine/ui.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_item_picker_controller.h"
#include "ingame_ui/rank_cell_controller.h"
#include "ingame_ui/special_status_cell_controller.h"

namespace {
using engine::Vector2;
using namespace ui_kit::style;

// Each builder makes a root with no parent, hangs its pictures and labels under it, stores in the
// controller the parts that change later, and returns the root. The offsets are from the root's
// centre: here the reward spans y -34 to 78 and the amount -94 to -46, so the two stay apart
// inside the 200-high slot.
engine::GameObject* BuildBonusBox() {
    engine::GameObject* root = ui_kit::Rect("BonusBox", nullptr, kCentre, {}, {168, 200});
    ui_kit::Picture(root, "Sprites/EndOfRun/BoxSlot");
    auto* button = root->AddComponent<engine::Button>();
    button->colors.disabledColor = engine::Color::White();  // an opened box keeps its slot
    auto* box = root->AddComponent<BonusBoxController>();
    box->_openButton = button;
    box->_bonusImage =
        ui_kit::ImageAt("Reward", root, kCentre, {0, 22}, {112, 112}, BonusBoxController::ClosedBoxSprite);
    box->_bonusText = ui_kit::Label("Amount", root, kCentre, {0, -70}, {160, 48}, 34, "", true);
    return root;
}

// Across the 280-wide row the rank spans x -132 to -84, the portrait -76 to -12 and the level -8
// to 132, so widening one part means moving its neighbours.
engine::GameObject* BuildRankCell() {
    engine::GameObject* root = ui_kit::Rect("RankCell", nullptr, kCentre, {}, {280, 76});
    root->SetTag(RankCellController::Tag);
    auto* rank = root->AddComponent<RankCellController>();
    // Starts fully transparent, so the row shows no background until its alpha is raised.
    rank->_background =
        ui_kit::Picture(root, "Sprites/EndOfRun/RankRow", engine::Color::White().WithAlpha(0));
    rank->_background->raycastTarget = false;
    rank->_rankText = ui_kit::Label("Rank", root, kCentre, {-108, 2}, {48, 64}, 36, "", true);
    rank->_charPortraitImage = ui_kit::ImageAt("Portrait", root, kCentre, {-44, 0}, {64, 64}, "");
    rank->_levelText = ui_kit::Label("Level", root, kCentre, {62, 2}, {140, 64}, 40, "", true);
    rank->_levelText->alignment = engine::TextAlign::MiddleRight;
    return root;
}

engine::GameObject* BuildPickerCell() {
    engine::GameObject* root = ui_kit::Rect("GameItemPickerCell", nullptr, kCentre, {}, {110, 170});
    ui_kit::Picture(root, "Sprites/EndOfRun/Cell");
    auto* cell = root->AddComponent<GameItemPickerController>();
    // The button sits on the root, so the whole cell takes the press, not just the item's picture.
    cell->_pickButton = root->AddComponent<engine::Button>();
    cell->_itemImage = ui_kit::ImageAt("Item", root, kCentre, {0, 18}, {84, 84}, "");
    cell->_amountText = ui_kit::Label("Amount", root, kCentre, {0, -63}, {100, 44}, 32, "", true);
    // Made last and as large as the cell, so it draws over the item and the amount.
    engine::Image* mark =
        ui_kit::ImageAt("Selection", root, kCentre, {0, 0}, {110, 170}, "Sprites/EndOfRun/Selection");
    // Keeps the object rather than the image, so the mark can be switched on and off whole; it is
    // active when the cell is made.
    cell->_selectionImage = mark->gameObject();
    return root;
}

// Unlike the other cells, this one hands its controller no parts; the picture is on the same
// object.
engine::GameObject* BuildStatusCell() {
    engine::GameObject* root = ui_kit::Rect("SpecialStatusCell", nullptr, kCentre, {}, {88, 88});
    ui_kit::Picture(root, "")->raycastTarget = false;
    root->AddComponent<SpecialStatusCellController>();
    return root;
}
}  // namespace

// The builders are private to this file, so other code reaches a cell through its template path.
void RegisterEndOfRunTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::BonusBox, BuildBonusBox);
    kit::Register(engine, TemplatePaths::RankCell, BuildRankCell);
    kit::Register(engine, TemplatePaths::GameItemPickerCell, BuildPickerCell);
    kit::Register(engine, TemplatePaths::SpecialStatusCell, BuildStatusCell);
}
