// The wall-piece templates of every theme: the tinted piece, two textures and a decoration clipped to
// it, the view piece for a wall that steps out to the edge, and contact areas that follow the outline
// authored beside each picture ("Sprites/Walls/<Theme>/WallN.json", convex polygons in picture pixels).
#include <memory>

#include "content/template_kit.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "vocabulary/content_names.h"
#include "world/wall_controller.h"

namespace {
// A piece is 10 units wide and 4 high; its inner edge lies 2 units right of its position, so a left
// piece at X(column) - 1 ends one unit right of its column, well clear of the next column's player.
constexpr float kWidthPx = 640;
constexpr float kHeightPx = 256;
constexpr engine::Vector2 kPivot{8.0f / 10.0f, 0.5f};
constexpr engine::Vector2 kViewPivot{5.5f / 8.0f, 0.5f};

using Outline = std::vector<std::vector<engine::Vector2>>;

Outline LoadOutline(const std::string& picture) {
    const engine::DataAsset asset = engine::Assets::LoadData(picture);
    const engine::DataNode root = asset.root();
    Outline out;
    for (const engine::DataNode& polygon : root.Array("outline")) {
        std::vector<engine::Vector2> points;
        const auto& j = polygon.json();
        if (!j.is_array() || j.size() < 3)
            polygon.Fail("outline", "each polygon needs at least three points");
        for (const auto& p : j) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                polygon.Fail("outline", "a point is [x, y] in picture pixels");
            const float px = p[0].get<float>(), py = p[1].get<float>();
            if (px < 0 || px > kWidthPx || py < 0 || py > kHeightPx)
                polygon.Fail("outline", "a point lies outside the picture");
            points.push_back({(px - kPivot.x * kWidthPx) / kit::kPixelsPerUnit,
                              (kPivot.y * kHeightPx - py) / kit::kPixelsPerUnit});
        }
        out.push_back(std::move(points));
    }
    if (out.empty()) root.Fail("outline", "a wall needs at least one contact polygon");
    return out;
}

engine::GameObject* BuildWall(const std::string& picture, const std::string& themeFolder,
                              const std::string& firstView, const Outline& outline) {
    engine::GameObject* root = engine::GameObject::Create("Wall");
    root->SetTag(names::tag::Wall);
    root->SetLayer(names::layer::Wall);
    const engine::Sprite shape = kit::Picture(picture, kPivot);
    kit::AddSprite(root, shape, "Wall", 2);
    WallParts parts;
    engine::GameObject* maskObject = engine::GameObject::Create("Mask", root->transform());
    parts.spriteMask = maskObject->AddComponent<engine::SpriteMask>();
    parts.spriteMask->SetSprite(shape);
    parts.textureObject =
        kit::SpriteChild(root, "Texture", kit::Picture(themeFolder + "/Texture", kPivot), "Wall", 3);
    parts.subTextureObject =
        kit::SpriteChild(root, "SubTexture", kit::Picture(themeFolder + "/SubTexture", kPivot), "Wall", 4);
    parts.wallItem =
        kit::SpriteChild(root, "Item", kit::Picture(themeFolder + "/Item"), "Wall", 5, {0.9f, 0.7f, 0});
    for (engine::GameObject* layer : {parts.textureObject, parts.subTextureObject, parts.wallItem})
        layer->GetComponent<engine::SpriteRenderer>()->SetMaskInteraction(
            engine::SpriteMaskInteraction::VisibleInsideMask);
    parts.wallView = kit::SpriteChild(
        root, "View", firstView.empty() ? engine::Sprite{} : kit::Picture(firstView), "Wall", 1);
    parts.outline = outline;
    root->AddComponent<WallController>(std::move(parts));
    return root;
}
}  // namespace

void RegisterWallTemplates(engine::Engine& engine) {
    for (const auto& theme : TemplatePaths::Themes()) {
        const std::string folder = std::string("Sprites/Walls/") + theme.theme;
        const std::string firstView =
            engine::Assets::Exists(folder + "/WallView1", ".svg") ? folder + "/WallView1" : std::string();
        for (const std::string& path : theme.walls) {
            const std::string picture = "Sprites/" + path.substr(std::string("Prefabs/").size());
            auto outline = std::make_shared<const Outline>(LoadOutline(picture));
            kit::Register(engine, path, [picture, folder, firstView, outline] {
                return BuildWall(picture, folder, firstView, *outline);
            });
        }
    }
}
