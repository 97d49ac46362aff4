// The table of template paths and the registration of each family.
#include "content/templates.h"

#include "content/audio_content.h"

const std::vector<std::string>& RegisteredTemplatePaths() {
    static const std::vector<std::string> paths = {
        TemplatePaths::Audio3D,
    };
    return paths;
}

void RegisterTemplates(engine::Engine& engine) {
    RegisterAudioTemplates(engine);
}
