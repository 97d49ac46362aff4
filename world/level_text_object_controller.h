// The level markers written into the world: a faint number on every tenth level and the high-score bar
// with its underline. Both brighten when the character passes through them; the bar also sounds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/world_text.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class TextMesh;
class SpriteRenderer;
}  // namespace engine

// What the level-marker template hands its controller.
struct LevelTextParts {
    engine::TextMesh* levelText = nullptr;
    engine::GameObject* underLine = nullptr;
};

class LevelTextObjectController : public engine::Component, public IChangeColorInterface {
  public:
    static constexpr float kFaintAlpha = 0.4f;
    static constexpr float kPassedAlpha = 0.8f;
    static constexpr float kHighScoreFontSize = 80;
    // Air between a marker's text and a wall or the view's side, in world units.
    static constexpr float kSideAir = 0.2f;
    // How far a level number's text sits below the marker, so that it keeps to its own level's band of
    // walls (the next level's walls may stand further in).
    static constexpr float kNumberDrop = 0.3f;

    explicit LevelTextObjectController(LevelTextParts parts)
        : _levelText(parts.levelText), _underLineObject(parts.underLine) {}

    void ConfigureLevelTextObject(std::int32_t level, engine::Color color);
    void ConfigureHighestScore(engine::Color color);
    // Lays the text out inside the room between `left` and `right` (world x: what the player sees of the
    // level between its walls, Spawner::MarkerRoom): a number stays centred on the marker and the caption
    // ends at its place unless that would cut them; a text wider than the room gets a smaller font. The
    // high-score underline spans the room. Called after the configuring call.
    void KeepBetween(float left, float right);
    // An upper bound of the width of `text` set in a line `lineHeight` high, in the same units: the
    // game's two faces draw no digit wider than 0.7 of a line, no other Latin letter but W wider than 0.8 and
    // no Chinese character wider than one line.
    static float WidthBound(const std::string& text, float lineHeight);
    // Changes at once, whatever the duration; every part keeps the text's opacity.
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::TextMesh* levelText() const { return _levelText.get(); }
    engine::GameObject* underLine() const { return _underLineObject.get(); }
    bool isHighScore = false;

  private:
    // The caption again in the language now in force, laid out in the room it had.
    void RetellCaption();
    bool listening_ = false;
    bool roomKnown_ = false;
    float roomLeft_ = 0, roomRight_ = 0;
    float boxBefore_ = 0;  // the text's box width before the first layout: where the caption ends
    engine::Ref<engine::TextMesh> _levelText;
    engine::Ref<engine::GameObject> _underLineObject;
};
