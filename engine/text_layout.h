// Text layout shared by every backend that draws text: word wrapping (any Chinese character may start a
// line), alignment in the box, one face per run and inline pictures. A backend answers the font questions
// through a measurer, so the desktop and the browser break and place lines by the same rules.
#pragma once

#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace engine {

// A font's vertical measures at one pixel size, in pixels.
struct FontMetrics {
    float ascent = 0;    // above the baseline
    float descent = 0;   // below it, positive
    float lineSkip = 0;  // from one baseline to the next
    float height = 0;    // of a rendered stretch of text
};

// What the layout asks of a backend's fonts. Faces are the backend's own numbers (0 is its Latin face).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // The face that can show every character of the text.
    virtual int ChooseFace(const std::string& utf8) = 0;
    // Line spacing over pixel size of a face: turns a wanted line height into a font size.
    virtual float LineRatio(int face) = 0;
    // False when the face cannot be had at that size (the run is then left out).
    virtual bool Metrics(int face, int pixelSize, bool bold, FontMetrics& out) = 0;
    virtual float Width(int face, int pixelSize, bool bold, const std::string& utf8) = 0;
    // Width over height of a picture shown inline.
    virtual float PictureAspect(PictureId picture) = 0;
};

// One stretch of a laid-out line, in pixels from the box's upper left corner.
struct PlacedPiece {
    std::string text;  // empty for an inline picture
    PictureId picture = kNoPicture;
    int face = 0;
    int pixelSize = 0;
    bool bold = false;
    Color color;
    float x = 0, y = 0, width = 0, height = 0;
};

// Places the block in a box `boxWidth` x `boxHeight` pixels, run sizes scaled by pixelsPerUnit.
std::vector<PlacedPiece> LayoutText(const TextBlock& block, float boxWidth, float boxHeight,
                                    float pixelsPerUnit, TextMeasurer& measurer);

// Decodes UTF-8 into code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

}  // namespace engine
