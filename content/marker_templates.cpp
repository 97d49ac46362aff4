// The level marker ("Prefabs/UI/GameObject/LevelTextObject"): world text, the high-score underline and
// a thin area across the world that the player passes through.
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/physics.h"
#include "engine/world_text.h"
#include "world/level_text_object_controller.h"

namespace {
// Ties a builder function to its template path and, in that builder, assembles the marker as a
// small object tree. The collider and the controller sit on the root, while the text and the
// underline are children of it.
engine::GameObject* BuildLevelText() {
    engine::GameObject* root = engine::GameObject::Create("LevelTextObject");
    root->SetTag("InGameUI");
    root->AddComponent<engine::BoxCollider2D>(engine::Vector2{25, 0.4f});
    engine::GameObject* textObject = engine::GameObject::Create("Text", root->transform());
    auto* text = textObject->AddComponent<engine::TextMesh>();
    text->SetSortingLayerName("Background");
    text->SetSortingOrder(10);
    text->SetFontSize(60);
    text->SetBold(true);
    text->SetBoxSize({10, 2});
    // Order 9 is one below the text's 10 in the same layer, so the letters draw over the line
    // where they overlap.
    engine::GameObject* underline = kit::SpriteChild(root, "UnderLine", kit::Picture("Sprites/UI/Underline"),
                                                     "Background", 9, {0, -0.55f, 0});
    underline->transform()->SetLocalScale({6, 1, 1});
    // Added last, because the controller takes both children at construction and they must exist
    // by then.
    root->AddComponent<LevelTextObjectController>(LevelTextParts{.levelText = text, .underLine = underline});
    return root;
}
}  // namespace

void RegisterMarkerTemplates(engine::Engine& engine) {
    kit::Register(engine, TemplatePaths::LevelTextObject, BuildLevelText);
}
