#include "content/picture_tints.h"

#include <tuple>

#include "content/content.h"
#include "content/templates.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "engine/ui_widgets.h"
#include "hazards/enermy_controller.h"
#include "scene/scene_info_model.h"
#include "vocabulary/vocabulary.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/spawner.h"
#include "world/wall_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// How far in front a drawing of a picture is: the interface over the world, then layer, then order.
using Depth = std::tuple<int, int, int>;

struct Found {
    PictureTint tint;
    Depth depth{-1, 0, 0};
};

class Collector {
  public:
    void Offer(engine::PictureId picture, engine::Color color, bool ui, Depth depth) {
        const std::string& path = engine::Pictures::PathOf(picture);
        if (path.empty()) return;
        Found& f = found_[path];
        // Ties go to the later one: made later, drawn later, in front.
        if (f.tint.seen && depth < f.depth) return;
        f.tint = {color, true, ui};
        f.depth = depth;
    }
    void Walk(engine::Engine& eng) {
        for (engine::GameObject* o : eng.objects()) {
            for (auto* sr : o->GetComponents<engine::SpriteRenderer>())
                Offer(sr->sprite().picture, sr->color(), false, WorldDepth(*sr));
            for (auto* ps : o->GetComponents<engine::ParticleSystem>())
                Offer(ps->settings.sprite.picture, ps->settings.startColor.color(), false, WorldDepth(*ps));
            for (auto* image : o->GetComponents<engine::Image>())
                Offer(image->picture, image->color, true, {1, 0, 0});
        }
    }
    void Set(const std::string& path, engine::Color color) {
        found_[path] = {{color, true, false}, {2, 0, 0}};
    }
    std::map<std::string, PictureTint> Result() const {
        std::map<std::string, PictureTint> out;
        for (const auto& [path, f] : found_) out[path] = f.tint;
        return out;
    }

  private:
    static Depth WorldDepth(const engine::Renderer& r) {
        return {0, engine::SortingLayers::Rank(r.sortingLayerID()), r.sortingOrder()};
    }
    std::map<std::string, Found> found_;
};

void Run(engine::Engine& eng, int frames) {
    for (int i = 0; i < frames; ++i) eng.Step(kFrame);
}

// A theme that keeps every optional layer of its walls, so that each of them is painted.
SceneInfoModel EveryLayerKept(SceneInfoModel theme) {
    theme.wallTextureChance = 1;
    theme.wallItemChance = 1;
    return theme;
}

const SceneInfoModel* ThemeOfTemplate(const std::string& path) {
    for (const auto& [id, theme] : GamePlaySceneManager::SceneInfoDict) {
        for (const auto& p : theme.platformPrefabList)
            if (p == path) return &theme;
        for (const auto& w : theme.wallPrefabList)
            if (w == path) return &theme;
    }
    return nullptr;
}

// Builds the template (once per kind for the living hazards) and paints it as the spawner would.
void BuildAndPaint(engine::Engine& eng, const std::string& path, const SceneColorInfoModel& palette) {
    const SceneInfoModel* own = ThemeOfTemplate(path);
    auto colorTheme = GamePlaySceneManager::SceneInfoDict.find(GameplayScene::Color);
    const SceneInfoModel theme =
        EveryLayerKept(own ? *own
                           : (colorTheme != GamePlaySceneManager::SceneInfoDict.end() ? colorTheme->second
                                                                                      : SceneInfoModel{}));
    const bool living = path == TemplatePaths::Enermy;
    for (EnermyType kind : {EnermyType::Bat, EnermyType::Spider}) {
        engine::GameObject* o = eng.Instantiate(path, {0, -1000, 0});
        if (!o) return;
        if (auto* enemy = o->GetComponent<EnermyController>()) enemy->setupEnermy(kind);
        if (auto* platform = o->GetComponent<PlatformController>())
            platform->SetupPlatformSprites(theme, palette);
        if (auto* wall = o->GetComponent<WallController>())
            wall->SetupWallSprites(theme, palette, Direction::Left, WallType::EdgeContent, 0);
        for (const auto& c : o->components())
            if (auto* painted = dynamic_cast<IChangeColorInterface*>(c.get()))
                painted->SetupColor(palette, 0);
        if (!living) break;
    }
}

}  // namespace

const SceneColorInfoModel* ColorThemeFirstPalette() {
    GamePlaySceneManager::InitializeSettings();
    int previous = 0, stretchEnd = -1;
    for (int key : GamePlaySceneManager::SceneSettingLevels) {
        if (GamePlaySceneManager::SceneSettingsDict.at(key).id == GameplayScene::Color) {
            stretchEnd = key;
            break;
        }
        previous = key;
    }
    if (stretchEnd < 0) return nullptr;
    for (int key : GamePlaySceneManager::SceneColorSettingLevels) {
        if (key <= previous || key > stretchEnd) continue;
        auto it = GamePlaySceneManager::SceneColorInfoDict.find(
            GamePlaySceneManager::SceneColorSettingsDict.at(key).colorId);
        return it == GamePlaySceneManager::SceneColorInfoDict.end() ? nullptr : &it->second;
    }
    return nullptr;
}

std::map<std::string, PictureTint> PictureTints(engine::Engine& eng, const SceneColorInfoModel& palette) {
    Collector found;
    // The scenes as the game shows them, start-up first so that the managers exist for the rest; looked
    // at every half second, since a scene may move on to the next by itself.
    auto runAndLook = [&](int frames) {
        for (int i = 0; i < frames; i += 30) {
            Run(eng, 30);
            found.Walk(eng);
        }
    };
    eng.LoadScene(kStartUpSceneIndex);
    runAndLook(240);
    for (int index :
         {ToInt(SceneId::Menu), ToInt(SceneId::GameLoading), ToInt(SceneId::Game), kDemoSceneIndex}) {
        if (!eng.HasScene(index)) continue;
        eng.LoadScene(index);
        runAndLook(120);
        // A run starts in the palette of its schedule; another one is faded in as the game does.
        const SceneColorInfoModel* current = GamePlaySceneManager::CurrentSceneColorInfoModel;
        if (index == ToInt(SceneId::Game) && current && current->colorId != palette.colorId) {
            GamePlaySceneManager::CurrentSceneColorInfoModel = &palette;
            Spawner::ChangeSceneColorForExistingObjects();
            runAndLook(150);  // the fade takes two seconds
        }
    }
    // Every template, painted; then their first frame, in which they start.
    GamePlaySceneManager::InitializeSettings();
    for (const std::string& path : RegisteredTemplatePaths()) BuildAndPaint(eng, path, palette);
    found.Walk(eng);
    // What the themes name for decorations and view pieces takes its palette colour wherever it shows.
    for (const auto& [id, theme] : GamePlaySceneManager::SceneInfoDict) {
        for (const auto& p : theme.bgItemList)
            found.Set(p, palette.bgItemColor.WithAlpha(palette.bgUpperItemAlpha));
        for (const auto& p : theme.wallViewSpriteList) found.Set(p, palette.wallViewColor);
    }
    return found.Result();
}
