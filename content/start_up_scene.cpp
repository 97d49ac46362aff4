// Scene 0, the start-up: the global manager with the long-lived managers and the scene transition (all of
// them survive every scene load), and a title card shown for the two seconds of start-up.
#include "ads/ads_manager.h"
#include "content/audio_content.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"

namespace {
template <class T>
T* Manager(engine::GameObject* root, const char* name) {
    return engine::GameObject::Create(name, root->transform())->AddComponent<T>();
}

void BuildTitleCard() {
    engine::GameObject* canvas = engine::GameObject::Create("StartUpCanvas");
    canvas->AddComponent<engine::Canvas>();
    ui_kit::Fill("Backdrop", canvas)->AddComponent<engine::Image>()->color = ui_kit::style::kInk;
    ui_kit::ShadowedLabel("Title", canvas, {0.5f, 0.5f}, {0, 120}, {680, 160}, 110, "Hopspire")->color =
        ui_kit::style::kGold;
    ui_kit::ImageAt("Hopper", canvas, {0.5f, 0.5f}, {0, -80}, {160, 160}, "Sprites/Characters/Robin/Body");
}
}  // namespace

void BuildStartUpScene() {
    // Start-up runs once per launch; a second global manager only has to discard itself, and the
    // managers of the first one keep their records.
    if (GlobalManager::Instance()) {
        engine::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
        return;
    }
    BuildTitleCard();
    engine::GameObject* root = engine::GameObject::Create("GlobalManager");
    Manager<DatabaseManager>(root, "DatabaseManager");
    Manager<SystemEnvironmentManager>(root, "SystemEnvironmentManager");
    Manager<CharacterManager>(root, "CharacterManager");
    Manager<GameItemManager>(root, "GameItemManager");
    Manager<GameRecordManager>(root, "GameRecordManager");
    Manager<LocalizationManager>(root, "LocalizationManager");
    Manager<AdsManager>(root, "AdsManager");
    AddAudioManager(engine::GameObject::Create("AudioManager", root->transform()));

    // Above every screen; it takes pointers only while a transition runs.
    engine::GameObject* overlay = engine::GameObject::Create("SceneTransition", root->transform());
    overlay->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::GameObject* bg = ui_kit::Fill("TransitionBG", overlay);
    auto* image = bg->AddComponent<engine::Image>();
    image->color = engine::Color::Bytes(24, 25, 38).WithAlpha(0);
    image->raycastTarget = false;
    auto* transition = overlay->AddComponent<SceneTransitionController>();
    transition->_transitionBG = image;

    auto* global = root->AddComponent<GlobalManager>();
    global->transitionController = transition;
    global->_explosionAnimationPrefab = TemplatePaths::Explosion;
}
