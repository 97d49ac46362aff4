// The natural size of a picture in pixels, read once from its file under the content folder: the size a
// sprite takes and the native size of a UI image, so the world and the UI agree on every picture.
#pragma once

#include "engine/draw_list.h"
#include "engine/math.h"

namespace engine {

// What a picture that is missing or unreadable counts as; it is drawn at this size, not hidden, so a
// missing file shows on screen as well as in the log.
constexpr Vector2 kPlaceholderPictureSize{100, 100};

// An SVG's width and height (plain or "px"; otherwise its viewBox), or a PNG's header. A picture that is
// missing or unreadable logs one warning and counts as kPlaceholderPictureSize. kNoPicture is 0 x 0.
// Sizes are read again when the content folder changes.
Vector2 PictureSize(PictureId id);
// Whether PictureSize(id) comes from the picture's own file rather than the placeholder.
bool PictureSizeKnown(PictureId id);

}  // namespace engine
