// The engine demonstration scene: a few objects that move, so the frame loop has something to run.
#include "content/content.h"
#include "engine/engine.h"

namespace {
class DemoSpinner : public engine::Component {
public:
    void Update() override {
        transform()->Rotate({0, 0, 90.0f * engine::Time::deltaTime()});
    }
};
}  // namespace

void RegisterGameContent(engine::Engine& engine) {
    engine.RegisterScene(kDemoSceneIndex, [] {
        for (int i = 0; i < 3; ++i) {
            auto* o = engine::GameObject::Create("Spinner" + std::to_string(i));
            o->transform()->SetPosition({(i - 1) * 2.5f, 0});
            o->AddComponent<DemoSpinner>();
        }
    });
}
