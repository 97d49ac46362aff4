// The spawner of one scene: at its creation it hands Spawner the scene's parents and the templates and
// installs the handlers through which planned batches become world objects and palette changes repaint
// them; when it is destroyed it takes them away again, so no handler outlives its scene.
#pragma once

#include <string>

#include "engine/object.h"
#include "base/static_services.h"

struct SpawnerTemplates {
    std::string collectable;
    std::string collectableGas;
    std::string levelTextReminder;
    std::string trapWrapper;
    std::string cannon;
    std::string obstacle;
    std::string barrier;
    std::string enermy;
};

class SpawnerController : public engine::Component {
  public:
    // The scene's three parents are found by name ("Wrapper", "WallWrapper", "PlatformWrapper"), so
    // they are made before this component.
    explicit SpawnerController(SpawnerTemplates templates) : templates_(std::move(templates)) {}

    void Awake() override;
    void OnDestroy() override;

    // The spawner whose handlers are installed now, or nullptr.
    static SpawnerController* Current() { return current_.get(); }
    // Forgets it (part of ResetStaticServices).
    static void ForgetCurrent() { current_.reset(); }

  private:
    SpawnerTemplates templates_;
    static inline engine::Ref<SpawnerController> current_;
    static inline const GameWideRegistration gameWide_{
        "SpawnerController", {"current_"}, &ForgetCurrent, [] { return !current_; }};
};
