/*
 * Keeps template paths in a table and refuses paths that are not in it. Themes holds the platform
 * and wall paths by theme, All flattens them into one list behind the single paths, and Require
 * searches that list. Both lists are built on the first call and returned by reference afterwards,
 * so later calls cost no copying. A new theme entry reaches All and Require by itself, while a new
 * single path has to be added to All by hand.
 */
#include "content/template_paths.h"

#include <algorithm>

#include "engine/assets.h"

namespace TemplatePaths {

// The lists differ in length from theme to theme, so go by their size: Color has two walls, Desert
// three.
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

// The lambda fills the vector once and the static keeps it for the rest of the program, so
// references to it stay valid.
const std::vector<std::string>& All() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v = {
            Collectable, Gas,        LevelTextObject, DiamondBurst, DiamondGetText, BackgroundItem, WindStrip,
            Audio3D,     DieEmitter, BreathLeft,      BreathRight,  Explosion,      LavaBrick,      LifeIcon};
        v.insert(v.end(), Companions.begin(), Companions.end());
        v.insert(v.end(), EndOfRunUI.begin(), EndOfRunUI.end());
        // Platforms come before walls within each theme, and the themes keep their order from the
        // table.
        for (const auto& t : Themes()) {
            v.insert(v.end(), t.platforms.begin(), t.platforms.end());
            v.insert(v.end(), t.walls.begin(), t.walls.end());
        }
        return v;
    }();
    return all;
}

// Compares whole strings, so a difference in case or a trailing slash counts as missing. The
// exception carries the path, which shows what to add to the table.
void Require(const std::string& path) {
    const auto& all = All();
    if (std::find(all.begin(), all.end(), path) == all.end())
        throw engine::ContentError("content/template_paths.cpp: \"" + path +
                                   "\" is registered but missing from the table of template paths");
}

}  // namespace TemplatePaths
