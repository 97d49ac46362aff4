#include "app/levelgen/level_picture.h"

#ifdef HOPSPIRE_HAS_SDL

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/content.h"
#include "content/templates.h"
#include "content/world_scene.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"
#include "world/spawner_controller.h"

namespace {
// The world's width shown (the walls reach past the outermost columns) and the tile's shape, which is
// the game's portrait layout so the renderer's letterbox fills it exactly.
constexpr float kWorldWidth = 27;
constexpr float kTileAspect = 9.0f / 16.0f;
constexpr float kBottom = 2;  // world y of the picture's lower edge: the bottom of level 1's strip

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every level in the theme of its batch and the palette in force on reaching it, over a strip of its
// palette's backdrop colour.
void SpawnLevels(const LevelPreview& preview) {
    engine::GameObject::Create(names::object::Wrapper);
    engine::GameObject::Create(names::object::WallWrapper);
    engine::GameObject::Create(names::object::PlatformWrapper);
    engine::GameObject::Create("Spawner")->AddComponent<SpawnerController>(GameSpawnerTemplates());
    SpawnPreviewLevels(preview, [](const PreviewLevel& level) {
        const auto* palette = GamePlaySceneManager::CurrentSceneColorInfoModel;
        engine::GameObject* strip = engine::GameObject::Create("Backdrop");
        strip->transform()->SetPosition({0, grid::LevelY(level.record.LevelIndex), 0});
        auto* sr = strip->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::Sprite::Load("Sprites/Background/Backdrop", 64));
        sr->SetSortingLayerName("Background");
        sr->SetSortingOrder(-10);
        sr->SetSize({kWorldWidth + 2, grid::LevelHeight});
        if (palette) sr->SetColor(palette->bgColor);
    });
}
}  // namespace

bool SaveLevelPicture(const LevelPreview& preview, const std::string& file, std::string& error) {
    if (preview.levels.empty()) {
        error = "no levels to draw";
        return false;
    }
    const float top = grid::LevelY(preview.levels.back().record.LevelIndex) + 2;
    const float worldHeight = top - kBottom;
    // The tile shows kWorldWidth across; its height in world units follows from the portrait shape.
    const float tileWorldHeight = kWorldWidth / kTileAspect;
    const int tiles = static_cast<int>(std::ceil(worldHeight / tileWorldHeight));
    const float pixelsPerUnit =
        std::min(720.0f / kWorldWidth, kLevelPictureMaxHeight / (tiles * tileWorldHeight));
    const int tileW = std::max(9, static_cast<int>(std::floor(kWorldWidth * pixelsPerUnit / 9)) * 9);
    const int tileH = tileW / 9 * 16;

    engine::Engine eng;
    RegisterGameContent(eng);
    SpawnLevels(preview);
    eng.Step(1.0f / 60);  // masks and layers that a piece drops go at the end of its first frame

    if (SDL_Init(0) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    const int pictureH =
        std::min(tileH * tiles, static_cast<int>(std::ceil(worldHeight * tileW / kWorldWidth)));
    Surface picture(SDL_CreateRGBSurfaceWithFormat(0, tileW, pictureH, 32, SDL_PIXELFORMAT_ARGB8888));
    Surface tile(SDL_CreateRGBSurfaceWithFormat(0, tileW, tileH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!picture || !tile) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(tile.get());
    if (!renderer) {
        error = std::string("cannot start the software renderer: ") + SDL_GetError();
        return false;
    }
    bool ok = true;
    try {
        engine::sdl::FontLibrary fonts(engine::sdl::LocateFonts());
        engine::sdl::DrawListRenderer drawer(renderer, fonts);
        drawer.SetDirectTarget(tile.get());
        engine::DrawList list;
        eng.BuildDrawList(list);
        list.ui.clear();
        list.camera.orthographicSize = tileWorldHeight / 2;
        list.camera.background = engine::Color::Bytes(24, 26, 40);
        for (int i = 0; i < tiles; ++i) {
            // Tile 0 is the top of the picture; the last one is cut at the picture's lower edge.
            const float centre = top - (static_cast<float>(i) + 0.5f) * tileWorldHeight;
            list.camera.position = {0, centre};
            drawer.Draw(list);
            SDL_RenderFlush(renderer);
            SDL_Rect at{0, i * tileH, tileW, tileH};
            SDL_BlitSurface(tile.get(), nullptr, picture.get(), &at);
        }
    } catch (const engine::sdl::FontError& e) {
        error = e.what();
        ok = false;
    }
    SDL_DestroyRenderer(renderer);
    if (!ok) return false;
    auto* p = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < picture->w * picture->h; ++i) p[i] |= 0xFF000000u;
    if (IMG_SavePNG(picture.get(), file.c_str()) != 0) {
        error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

#else

bool SaveLevelPicture(const LevelPreview&, const std::string&, std::string& error) {
    error = "--png needs the SDL front end, which this build was made without";
    return false;
}

#endif
