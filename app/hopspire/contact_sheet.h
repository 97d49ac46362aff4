// hopspire --contact-sheet FILE.png: every picture of content/Sprites on one sheet, each labelled with its
// path and tinted as the game tints it in the Color theme's first palette, drawn by the software renderer
// that --screenshot uses.
#pragma once

#include <string>
#include <vector>

#include "app/hopspire/options.h"

// Every picture file under the content folder's Sprites/, as asset paths in name order.
std::vector<std::string> ContentPictures();

// Saves the sheet; the exit status (0, or 1 with one line on standard error).
int RunContactSheet(const GameOptions& options);
