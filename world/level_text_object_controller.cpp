/*
 * Shows the text beside a level: a faint number, or the underlined high-score caption. One of the
 * Configure methods sets text and colour, then KeepBetween fits the result into the horizontal
 * room it is given. The room and the original box width are remembered, so a language change can
 * refit the caption. Touching the player changes the text's alpha, and repainting keeps that
 * alpha.
 */
#include "world/level_text_object_controller.h"

#include <algorithm>
#include <string>

#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/world_text.h"
#include "persistence/localization_manager.h"
#include "scene/audio_manager.h"
#include "scene/scene_info_model.h"
#include "vocabulary/content_names.h"

namespace {
engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

// The caption in the current language; a scene without the language manager (a test, the level tool)
// reads the system language's texts itself.
std::string HighScoreCaption() {
    if (LocalizationManager::Checked() && LocalizationManager::Checked()->LanguageScrpit)
        return LocalizationManager::Checked()->LanguageScrpit->ui_high_score_bar;
    // Loaded on first use and kept for the life of the process.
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
    // Switches KeepBetween to the caption's layout, lets RetellCaption act and turns on the sound
    // in OnTriggerEnter2D.
    isHighScore = true;
    // A language chosen while the marker stands (the menu's climb behind the settings) retells it.
    if (auto* l = LocalizationManager::Checked(); l && !listening_) {
        // Configuring the marker again must not add a second listener.
        listening_ = true;
        l->onLanguageChanged.AddListener([this] { RetellCaption(); }, this);
    }
}

void LevelTextObjectController::RetellCaption() {
    if (!isHighScore || !_levelText) return;
    _levelText->SetText(HighScoreCaption());
    // KeepBetween shrinks from the current font size and places the caption by the current box, so
    // both are reset first. Otherwise each language change would shrink the text further.
    _levelText->SetFontSize(kHighScoreFontSize);
    if (!roomKnown_) return;
    _levelText->SetBoxSize({boxBefore_, _levelText->boxSize().y});
    KeepBetween(roomLeft_, roomRight_);
}

// Estimates a width from per-character allowances instead of measuring glyphs: "W1" at line height
// 2 gives (0.9 + 0.7) * 2 = 3.2.
float LevelTextObjectController::WidthBound(const std::string& text, float lineHeight) {
    float ems = 0;
    for (std::size_t i = 0; i < text.size();) {
        // As a plain char, a byte above 0x7F could be negative and pass for ASCII. The lead byte
        // gives the length of the UTF-8 sequence.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length >= 3)
            ems += 1.0f;  // Chinese, and anything else past the Latin pages, a full square
        else if (lead >= '0' && lead <= '9')
            ems += 0.7f;
        else
            ems += lead == 'W' ? 0.9f : 0.8f;
        i += length;
    }
    return ems * lineHeight;
}

void LevelTextObjectController::KeepBetween(float left, float right) {
    if (!_levelText) return;
    // Taken on the first call only, because the box is overwritten below with the fitted width.
    if (!roomKnown_) boxBefore_ = _levelText->boxSize().x;
    roomKnown_ = true;
    roomLeft_ = left;
    roomRight_ = right;
    engine::Transform* text = _levelText->transform();
    const float at = transform()->position().x;
    left += kSideAir;
    right -= kSideAir;
    const float room = std::max(0.0f, right - left);
    float width = WidthBound(_levelText->text(), _levelText->fontSize() * _levelText->characterSize());
    if (width > room && width > 0) {
        // The estimate grows in proportion to the font size, so a width of 6 in a room of 3 halves
        // the font and fits exactly.
        _levelText->SetFontSize(_levelText->fontSize() * room / width);
        width = room;
    }
    // Where the text wants to be: a number centred on its marker; the caption ending at the right edge of
    // the box it had, as the bar's caption does.
    float lo = isHighScore ? at + _levelText->boxSize().x / 2 - width : at - width / 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    lo = std::clamp(lo, left, std::max(left, right - width));
    _levelText->SetBoxSize({width, _levelText->boxSize().y});
    engine::Vector3 p = text->localPosition();
    // The box is now as wide as the text, so its centre is placed, as an offset from the marker.
    p.x = lo + width / 2 - at;
    if (!isHighScore) p.y = -kNumberDrop;
    text->SetLocalPosition(p);
    if (isHighScore && _underLineObject)
        if (auto* sr = _underLineObject->GetComponent<engine::SpriteRenderer>()) {
            engine::Transform* line = _underLineObject->transform();
            const float natural = sr->size().x;
            // Stretches the line over the whole room: a sprite 2 wide in a room of 8 gets scale 4.
            // A width of zero would divide by zero.
            if (natural > 0) line->SetLocalScale({room / natural, line->localScale().y, 1});
            engine::Vector3 q = line->localPosition();
            q.x = (left + right) / 2 - at;
            line->SetLocalPosition(q);
        }
}

void LevelTextObjectController::SetupColor(const SceneColorInfoModel& palette, float /*duration*/) {
    if (!_levelText) return;
    // Keeps the current alpha, so a marker already passed does not turn faint again on a repaint.
    // The new colour applies at once, without a fade.
    const float alpha = _levelText->color().a;
    _levelText->SetColor(WithAlpha(palette.mainColor, alpha));
    if (_underLineObject)
        if (auto* sr = _underLineObject->GetComponent<engine::SpriteRenderer>())
            sr->SetColor(WithAlpha(palette.mainColor, alpha));
}

void LevelTextObjectController::OnTriggerEnter2D(engine::Collider2D* other) {
    static const int playerLayer = engine::Layers::NameToLayer(names::layer::Player);
    if (!other || other->gameObject()->layer() != playerLayer) return;
    if (_levelText) _levelText->SetColor(WithAlpha(_levelText->color(), kPassedAlpha));
    if (isHighScore && AudioManager::Checked()) AudioManager::Checked()->PlayAudio(AudioType::HighScoreBar);
}
