/*
 * Moves its object upwards by speed times frame time and destroys it once the summed time reaches
 * the duration, about one unit up by default.
 */
#include "run/diamond_get_text_object_controller.h"

#include "engine/time.h"
#include "engine/world_text.h"

void DiamondGetTextObjectController::ConfigureDiamondText(const std::string& text) {
    if (_diamondText) _diamondText->SetText(text);
}

void DiamondGetTextObjectController::Update() {
    const float dt = engine::Time::deltaTime();
    _animationTimer += dt;
    if (_animationTimer >= _animationDuration) {
        engine::Destroy(gameObject());
        return;
    }
    transform()->Translate({0, dt * _animateSpeed, 0});
}
