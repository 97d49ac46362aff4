#include "run/run_start.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "run/gameloading_controller.h"
#include "vocabulary/content_names.h"

bool TapWidget(engine::Engine& engine, engine::GameObject* widget) {
    auto* rect = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    // Between frames the layout stands as the last frame's input pass left it unless a frame was drawn:
    // laid out now, the tap lands where the widget is drawn.
    engine.ui().UpdateLayout();
    engine.input().PushTap(rect->CanvasPosition());
    return true;
}

bool TapGameLoadingStart(engine::Engine& engine) {
    engine::GameObject* canvas = engine::GameObject::Find(names::object::Canvas);
    auto* loading = canvas ? canvas->GetComponent<GameloadingController>() : nullptr;
    if (!loading || !loading->loadingComplete() || !loading->_startButton) return false;
    return TapWidget(engine, loading->_startButton->gameObject());
}
