#include "run/run_start.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "run/gameloading_controller.h"
#include "vocabulary/content_names.h"

bool TapGameLoadingStart(engine::Engine& engine) {
    engine::GameObject* canvas = engine::GameObject::Find(names::object::Canvas);
    auto* loading = canvas ? canvas->GetComponent<GameloadingController>() : nullptr;
    if (!loading || !loading->loadingComplete() || !loading->_startButton) return false;
    auto* rect = loading->_startButton->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Vector2 at = rect->CanvasPosition();
    engine.input().PushPointer({engine::PointerEvent::Type::Down, 0, at});
    engine.input().PushPointer({engine::PointerEvent::Type::Up, 0, at});
    return true;
}
