// The colour the game paints each of its pictures in one palette, found by building what the game builds
// and painting it the way the game paints it (for the contact sheet and its tests).
#pragma once

#include <map>
#include <string>

#include "engine/math.h"

namespace engine {
class Engine;
}
struct SceneColorInfoModel;

struct PictureTint {
    engine::Color color = engine::Color::White();
    bool seen = false;  // built by a scene or template (or named by a theme); false: drawn untinted
    bool ui = false;    // shown on the interface rather than in the world
};

// The palette the Color theme starts with: the first colour entry of the Color theme's stretch of the
// schedules. Loads the themes and palettes when needed; nullptr when the content has no such entry.
const SceneColorInfoModel* ColorThemeFirstPalette();

// Every picture path the game draws, with its tint in `palette`: the scenes are built and run for a
// while, every template is built and painted by its controller with every optional layer kept, and the
// themes' decorations and view pieces take their palette colours. Where a picture is drawn several times,
// the one in front wins (the interface before the world, then sorting layer and order), so a shadow
// does not hide its object's colour. `engine` must have the game's content registered.
std::map<std::string, PictureTint> PictureTints(engine::Engine& engine, const SceneColorInfoModel& palette);
