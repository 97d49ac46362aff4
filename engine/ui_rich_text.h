// Rich text for UI labels: a few tags turned into TextRuns.
//
//   <b>...</b>                  bold
//   <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, <#rrggbb>, <#rrggbbaa> ... </color>
//   <size=N>, <size=N%>, <size=+N>, <size=-N> ... </size>
//   <sprite=N>                  the Nth picture of the label's sprite table, inline
//
// Tags nest; a closing tag ends the innermost open tag of its kind. Anything that is not one of these
// tags written correctly (an unknown name, a bad colour or number, a sprite index outside the table, a
// closing tag with nothing open, a '<' without '>') is shown as the plain text it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"

namespace engine {

struct RichTextStyle {
    Color color = Color::White();
    float size = 32;
    bool bold = false;
};

// Runs for `text`; neighbouring runs of the same style are merged, empty ones left out. Tag colours keep
// their own red, green and blue; their alpha is multiplied by the base colour's, so fading the label
// fades every part. Inline pictures are white with the base alpha, at the size in force.
std::vector<TextRun> ParseRichText(std::string_view text, const RichTextStyle& base,
                                   const std::vector<PictureId>& sprites);

// The same text as one run, tags left as they are.
std::vector<TextRun> PlainTextRuns(std::string_view text, const RichTextStyle& base);

// "#rrggbb", "#rrggbbaa", "#rgb" or a colour name (black, white, red, green, blue, yellow, cyan,
// magenta, orange, purple, grey/gray, brown, pink, lime); none when it is neither.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine
