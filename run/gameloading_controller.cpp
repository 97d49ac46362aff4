#include "run/gameloading_controller.h"

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/localization_manager.h"
#include "scene/global_manager.h"

namespace {
const std::string* LanguageText(std::string LanguageScript::*field) {
    auto* l = LocalizationManager::Instance;
    if (!l || !l->LanguageScrpit) return nullptr;
    return &((*l->LanguageScrpit).*field);
}
}  // namespace

void GameloadingController::Start() {
    if (auto* ads = AdsManager::Instance) ads->ShowBannerAd(true);
    if (_progressBar) _progressBar->SetValueWithoutNotify(0);
    if (_loadingBarText)
        if (const std::string* t = LanguageText(&LanguageScript::ui_text_loading)) _loadingBarText->text = *t;
    if (_startButton) _startButton->interactable = false;
    StartRoutine(StartToLoad());
}

engine::Routine GameloadingController::StartToLoad() {
    const float stepWait = engine::Random::Range(0.8f, 1.2f) / 100.0f;
    // Steps fall due every stepWait seconds of game time; a frame longer than that takes every step that
    // fell due in it, so the bar fills in about a second at any frame rate.
    float due = 0;
    float elapsed = 0;
    for (int i = 0; i <= 100; ++i) {
        if (_progressBar) {
            const float sum = _progressBar->value() + engine::Random::Range(0.005f, 0.015f);
            _progressBar->SetValue(sum > 0.95f ? 0.96f : sum);
        }
        due += stepWait;
        while (elapsed + 1e-6f < due) {
            co_await engine::NextFrame();
            elapsed += engine::Time::deltaTime();
        }
    }
    if (_progressBar) _progressBar->SetValue(1);
    // With keys at hand (a desktop) the line names the key beside the tap.
    if (_loadingBarText)
        if (const std::string* t =
                LanguageText(engine::Application::hasKeys() ? &LanguageScript::ui_text_loading_complete_keys
                                                            : &LanguageScript::ui_text_loading_complete))
            _loadingBarText->text = *t;
    if (_startButton) _startButton->interactable = true;
    complete_ = true;
}

void GameloadingController::Update() {
    // Enter, Space and pad South press Start through its focus group; pad Start presses it as in the menu.
    if (complete_ && _startButton && _startButton->IsInteractable() &&
        engine::Input::GetButtonDown(engine::GamepadButton::Start) &&
        !engine::Engine::Get().ui().focus().actions().pressed)
        _startButton->onClick.Invoke();
}

void GameloadingController::StartGame() {
    if (auto* ads = AdsManager::Instance) ads->ShowBannerAd(false);
    if (auto* g = GlobalManager::Instance) g->StartTransition(ToInt(SceneId::Game));
}
