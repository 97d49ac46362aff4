// The "+n" that rises from a collected diamond for one second.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/world_text.h"

namespace engine {
class TextMesh;
}

class DiamondGetTextObjectController : public engine::Component {
  public:
    explicit DiamondGetTextObjectController(engine::TextMesh* text) : _diamondText(text) {}
    void ConfigureDiamondText(const std::string& text);
    void Update() override;

    engine::Ref<engine::TextMesh> _diamondText;
    float _animateSpeed = 1;
    float _animationDuration = 1;
    float _animationTimer = 0;
};
