// The registration of each family of templates.
#include "content/templates.h"

#include "content/audio_content.h"
#include "content/run_content.h"
#include "content/template_families.h"

const std::vector<std::string>& RegisteredTemplatePaths() {
    return TemplatePaths::All();
}

void RegisterTemplates(engine::Engine& engine) {
    RegisterPlatformTemplates(engine);
    RegisterWallTemplates(engine);
    RegisterCollectableTemplates(engine);
    RegisterMarkerTemplates(engine);
    RegisterEffectTemplates(engine);
    RegisterAudioTemplates(engine);
    RegisterRunTemplates(engine);
    RegisterEndOfRunTemplates(engine);
}
