// The platform templates of every theme: the tinted platform, its texture clipped to its shape by a
// mask, and the ground area the player's ray and the diamond spawning meet.
#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/physics.h"
#include "vocabulary/content_names.h"
#include "world/platform_controller.h"

namespace {
// "Prefabs/Platforms/Forest/Platform2" -> "Sprites/Platforms/Forest/Platform2"
std::string PictureOf(const std::string& templatePath) {
    // The first eight characters are cut without being compared, so a path must begin with
    // "Prefabs/"; substr throws on one shorter than that.
    return "Sprites/" + templatePath.substr(std::string("Prefabs/").size());
}

// The shape and the mask use one sprite, so the texture, drawn one order above the shape, shows
// only within the platform's outline.
engine::GameObject* BuildPlatform(const std::string& picture, const std::string& texture) {
    engine::GameObject* root = engine::GameObject::Create("Platform");
    root->SetTag(names::tag::Platform);
    root->SetLayer(names::layer::Platform);
    const engine::Sprite shape = kit::Picture(picture);
    kit::AddSprite(root, shape, "Platform", 2);
    root->AddComponent<engine::BoxCollider2D>(engine::Vector2{2.0f, 0.5f});
    engine::GameObject* maskObject = engine::GameObject::Create("Mask", root->transform());
    auto* mask = maskObject->AddComponent<engine::SpriteMask>();
    mask->SetSprite(shape);
    engine::GameObject* tex = kit::SpriteChild(root, "Texture", kit::Picture(texture), "Platform", 3);
    // Without this the texture would be drawn unclipped, over the shape and beyond its edges.
    tex->GetComponent<engine::SpriteRenderer>()->SetMaskInteraction(
        engine::SpriteMaskInteraction::VisibleInsideMask);
    // Added after the mask and texture objects because its parts point at them.
    root->AddComponent<PlatformController>(PlatformParts{.mask = mask, .texture = tex});
    return root;
}
}  // namespace

void RegisterPlatformTemplates(engine::Engine& engine) {
    for (const auto& theme : TemplatePaths::Themes()) {
        const std::string texture = std::string("Sprites/Platforms/") + theme.theme + "/Texture";
        // The texture string lives for one pass of the outer loop, so the builder keeps its own
        // copies and stays valid whenever a platform is made.
        for (const std::string& path : theme.platforms)
            kit::Register(engine, path,
                          [picture = PictureOf(path), texture] { return BuildPlatform(picture, texture); });
    }
}
