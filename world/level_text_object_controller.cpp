/*
 * Writes a level marker in one of two forms, a number or the high-score caption with an underline,
 * and restyles it later. The Configure methods set the faint look, a trigger contact with the
 * Player layer raises the text's opacity, and SetupColor swaps the colour while reading the
 * opacity back from the text, so the text itself carries the passed state.
 */
#include "world/level_text_object_controller.h"

#include <string>

#include "core/audio_manager.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/world_text.h"
#include "persistence/localization_manager.h"
#include "world/scene_info_model.h"

namespace {
engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

// The caption in the current language; a scene without the language manager (a test, the level tool)
// reads the system language's texts itself.
std::string HighScoreCaption() {
    if (LocalizationManager::Instance && LocalizationManager::Instance->LanguageScrpit)
        return LocalizationManager::Instance->LanguageScrpit->ui_high_score_bar;
    // Loaded on first use and kept for the process, so a later change of the system language does
    // not alter it.
    static const std::string caption =
        LanguageScript::Load(LocalizationManager::AssetForSystemLanguage()).ui_high_score_bar;
    return caption;
}
}  // namespace

void LevelTextObjectController::ConfigureLevelTextObject(std::int32_t level, engine::Color color) {
    if (_levelText) {
        _levelText->SetColor(WithAlpha(color, kFaintAlpha));
        _levelText->SetText(std::to_string(level));
    }
    if (_underLineObject) _underLineObject->SetActive(false);
}

void LevelTextObjectController::ConfigureHighestScore(engine::Color color) {
    if (_underLineObject) {
        _underLineObject->SetActive(true);
        if (auto* sr = _underLineObject->GetComponent<engine::SpriteRenderer>())
            sr->SetColor(WithAlpha(color, kFaintAlpha));
    }
    if (_levelText) {
        _levelText->SetColor(WithAlpha(color, kFaintAlpha));
        _levelText->SetText(HighScoreCaption());
        _levelText->SetFontSize(kHighScoreFontSize);
        _levelText->SetAlignment(engine::TextAlign::MiddleRight);
    }
    isHighScore = true;
}

void LevelTextObjectController::SetupColor(const SceneColorInfoModel& palette, float /*duration*/) {
    if (!_levelText) return;
    // Read before recolouring: a marker already passed stays at 0.8 and one still ahead at 0.4.
    const float alpha = _levelText->color().a;
    _levelText->SetColor(WithAlpha(palette.mainColor, alpha));
    if (_underLineObject)
        if (auto* sr = _underLineObject->GetComponent<engine::SpriteRenderer>())
            sr->SetColor(WithAlpha(palette.mainColor, alpha));
}

void LevelTextObjectController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || other->gameObject()->layer() != engine::Layers::NameToLayer("Player")) return;
    if (_levelText) _levelText->SetColor(WithAlpha(_levelText->color(), kPassedAlpha));
    // ConfigureHighestScore sets isHighScore, so plain level numbers brighten silently.
    if (isHighScore && AudioManager::Instance) AudioManager::Instance->PlayAudio(AudioType::HighScoreBar);
}
