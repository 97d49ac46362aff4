// Small effect templates of the game scene: a background decoration, a wind streak and the rising "+n"
// of a collected diamond.
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/world_text.h"
#include "run/diamond_get_text_object_controller.h"
#include "vocabulary/content_names.h"
#include "world/bg_item_controller.h"
#include "world/foreground_effect_controller.h"

namespace {
// Builds three small visual objects, each a sprite or text with a controller component to run it,
// and registers the builders by path. None has a collider, so they are decoration as far as these
// templates go.
engine::GameObject* BuildBackgroundItem() {
    engine::GameObject* root = engine::GameObject::Create("BGItem");
    root->SetTag(names::tag::BackgroundDetail);
    kit::AddSprite(root, kit::Picture("Sprites/Background/Color/Item1"), "Background", 1);
    root->AddComponent<BGItemController>();
    return root;
}

engine::GameObject* BuildWindStrip() {
    engine::GameObject* root = engine::GameObject::Create("WindStrip");
    // Foreground is the last of the sorting layers, so the streak passes in front of the player
    // and platforms.
    kit::AddSprite(root, kit::Picture("Sprites/Effects/WindStrip"), "Foreground", 0);
    root->AddComponent<WindStripController>();
    return root;
}

engine::GameObject* BuildDiamondGetText() {
    engine::GameObject* root = engine::GameObject::Create("DiamondGetText");
    auto* text = root->AddComponent<engine::TextMesh>();
    // The same front layer keeps the number readable over whatever was just collected.
    text->SetSortingLayerName("Foreground");
    text->SetFontSize(40);
    text->SetBold(true);
    text->SetColor(engine::Color::Bytes(120, 220, 255));
    text->SetBoxSize({4, 1.2f});
    // The controller takes the text as a constructor argument, so the text has to be added first.
    root->AddComponent<DiamondGetTextObjectController>(text);
    return root;
}
}  // namespace

void RegisterEffectTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::BackgroundItem, BuildBackgroundItem);
    kit::Register(engine, TemplatePaths::WindStrip, BuildWindStrip);
    kit::Register(engine, TemplatePaths::DiamondGetText, BuildDiamondGetText);
}
