// The house colours every screen is drawn in: the dark ink of text on light and gold surfaces, and the
// gold of the main buttons. Kept here, below the game folders, because the adverts and the rankings paint
// in them as well as the content's screens.
#pragma once

#include "engine/math.h"

namespace house_palette {

inline constexpr engine::Color Ink = engine::Color::Bytes(43, 45, 66);
inline constexpr engine::Color Gold = engine::Color::Bytes(255, 201, 74);

}  // namespace house_palette
