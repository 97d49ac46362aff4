// The --png picture of hopspire-levelgen: the planned levels spawned as the game spawns them, each in
// its palette, drawn by the software renderer into one tall PNG a designer scrolls.
#pragma once

#include <string>

#include "world/level_preview.h"

// At most this many pixels tall, whatever the number of levels.
constexpr int kLevelPictureMaxHeight = 16384;

// Spawns the preview's levels and saves the picture. False with a one-line reason when the picture
// cannot be made or written. Needs the game's content (templates, themes, fonts).
bool SaveLevelPicture(const LevelPreview& preview, const std::string& file, std::string& error);
