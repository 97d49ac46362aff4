// The level markers written into the world: a faint number on every tenth level and the high-score bar
// with its underline. Both brighten when the character passes through them; the bar also sounds.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/world_text.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class TextMesh;
class SpriteRenderer;
}  // namespace engine

class LevelTextObjectController : public engine::Component, public IChangeColorInterface {
  public:
    static constexpr float kFaintAlpha = 0.4f;
    static constexpr float kPassedAlpha = 0.8f;
    static constexpr float kHighScoreFontSize = 80;

    LevelTextObjectController(engine::TextMesh* levelText, engine::GameObject* underLine)
        : _levelText(levelText), _underLineObject(underLine) {}

    void ConfigureLevelTextObject(std::int32_t level, engine::Color color);
    void ConfigureHighestScore(engine::Color color);
    // Changes at once, whatever the duration; every part keeps the text's opacity.
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::TextMesh* levelText() const { return _levelText.get(); }
    engine::GameObject* underLine() const { return _underLineObject.get(); }
    bool isHighScore = false;

  private:
    engine::Ref<engine::TextMesh> _levelText;
    engine::Ref<engine::GameObject> _underLineObject;
};
