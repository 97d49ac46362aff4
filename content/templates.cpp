// The table of template paths and the registration of each family.
#include "content/templates.h"

#include <algorithm>

#include "content/audio_content.h"
#include "engine/assets.h"

namespace TemplatePaths {

// Built on the first call and shared from then on. The numbering starts at 1 and the count varies
// by theme: Forest has three platforms and three walls, Sea three platforms and two walls.
const std::vector<ThemeTemplates>& Themes() {
    static const std::vector<ThemeTemplates> themes = {
        {"Color",
         {"Prefabs/Platforms/Color/Platform1", "Prefabs/Platforms/Color/Platform2"},
         {"Prefabs/Walls/Color/Wall1", "Prefabs/Walls/Color/Wall2"}},
        {"Cloud",
         {"Prefabs/Platforms/Cloud/Platform1", "Prefabs/Platforms/Cloud/Platform2"},
         {"Prefabs/Walls/Cloud/Wall1", "Prefabs/Walls/Cloud/Wall2"}},
        {"Desert",
         {"Prefabs/Platforms/Desert/Platform1", "Prefabs/Platforms/Desert/Platform2"},
         {"Prefabs/Walls/Desert/Wall1", "Prefabs/Walls/Desert/Wall2", "Prefabs/Walls/Desert/Wall3"}},
        {"Forest",
         {"Prefabs/Platforms/Forest/Platform1", "Prefabs/Platforms/Forest/Platform2",
          "Prefabs/Platforms/Forest/Platform3"},
         {"Prefabs/Walls/Forest/Wall1", "Prefabs/Walls/Forest/Wall2", "Prefabs/Walls/Forest/Wall3"}},
        {"Lava",
         {"Prefabs/Platforms/Lava/Platform1", "Prefabs/Platforms/Lava/Platform2",
          "Prefabs/Platforms/Lava/Platform3"},
         {"Prefabs/Walls/Lava/Wall1", "Prefabs/Walls/Lava/Wall2", "Prefabs/Walls/Lava/Wall3"}},
        {"Sea",
         {"Prefabs/Platforms/Sea/Platform1", "Prefabs/Platforms/Sea/Platform2",
          "Prefabs/Platforms/Sea/Platform3"},
         {"Prefabs/Walls/Sea/Wall1", "Prefabs/Walls/Sea/Wall2"}},
        {"Space",
         {"Prefabs/Platforms/Space/Platform1", "Prefabs/Platforms/Space/Platform2",
          "Prefabs/Platforms/Space/Platform3"},
         {"Prefabs/Walls/Space/Wall1", "Prefabs/Walls/Space/Wall2"}},
    };
    return themes;
}

// Called by kit::Register before the engine sees the builder, so a path must be listed in
// RegisteredTemplatePaths before a family can register it. The match is exact, and a path that is
// not found throws instead of being skipped.
void Require(const std::string& path) {
    const auto& all = RegisteredTemplatePaths();
    if (std::find(all.begin(), all.end(), path) == all.end())
        throw engine::ContentError("content/templates.cpp: \"" + path +
                                   "\" is registered but missing from the table of template paths");
}

}  // namespace TemplatePaths

// The list is written out separately from the registrations: a path listed here does not register
// anything, it only allows a family to do so. A new template therefore needs both its path here
// and a builder in its family.
const std::vector<std::string>& RegisteredTemplatePaths() {
    // Filled on the first call and not at program start, because it reads Companions and
    // EndOfRunUI, vectors that must themselves have been constructed first. Do not call this from
    // the initialiser of another global.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> v = {
            TemplatePaths::Audio3D,        TemplatePaths::Collectable,     TemplatePaths::Gas,
            TemplatePaths::DiamondBurst,   TemplatePaths::LevelTextObject, TemplatePaths::DiamondGetText,
            TemplatePaths::BackgroundItem, TemplatePaths::WindStrip,       TemplatePaths::DieEmitter,
            TemplatePaths::BreathLeft,     TemplatePaths::BreathRight,     TemplatePaths::Explosion,
            TemplatePaths::LavaBrick,      TemplatePaths::LifeIcon,        TemplatePaths::TrapWrapper,
            TemplatePaths::Cannon,         TemplatePaths::CannonBall,      TemplatePaths::Obstacle,
            TemplatePaths::Barrier,        TemplatePaths::Enermy,          TemplatePaths::HazardBurst,
        };
        // These groups are appended whole, so a character or screen cell added to its vector in
        // the header is listed without a change here.
        v.insert(v.end(), TemplatePaths::Companions.begin(), TemplatePaths::Companions.end());
        v.insert(v.end(), TemplatePaths::EndOfRunUI.begin(), TemplatePaths::EndOfRunUI.end());
        // The seven themes add 18 platforms and 17 walls. With the 21 single paths and the two
        // groups of four above, the list holds 21 + 8 + 35 = 64 paths.
        for (const auto& t : TemplatePaths::Themes()) {
            v.insert(v.end(), t.platforms.begin(), t.platforms.end());
            v.insert(v.end(), t.walls.begin(), t.walls.end());
        }
        return v;
    }();
    return paths;
}

// Each family registers its own paths. An exception from one of them leaves this function at once,
// so the families after it stay unregistered.
void RegisterTemplates(engine::Engine& engine) {
    RegisterAudioTemplates(engine);
    RegisterPlatformTemplates(engine);
    RegisterWallTemplates(engine);
    RegisterCollectableTemplates(engine);
    RegisterMarkerTemplates(engine);
    RegisterEffectTemplates(engine);
    RegisterRunTemplates(engine);
    RegisterEndOfRunTemplates(engine);
    RegisterHazardTemplates(engine);
}
