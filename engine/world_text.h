// Text placed in the world (level numbers, the high-score caption): TextMesh draws one line or a few of
// text in a box around its object, sorted with the sprites.
#pragma once

#include <string>

#include "engine/draw_list.h"
#include "engine/render.h"

namespace engine {

// The text is laid out in a box of boxSize world units centred on the object (before the transform's
// scale) and aligned inside it. A font size of N is N x characterSize world units tall.
class TextMesh : public Renderer {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s) { fontSize_ = s > 0 ? s : 0; }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s > 0 ? s : 0; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    TextAlign alignment() const { return align_; }
    void SetAlignment(TextAlign a) { align_ = a; }
    bool bold() const { return bold_; }
    void SetBold(bool on) { bold_ = on; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    Vector2 boxSize() const { return box_; }
    void SetBoxSize(Vector2 s) { box_ = s; }

  protected:
    void AppendCommands(DrawList& out) override;

  private:
    std::string text_;
    float fontSize_ = 32;
    float characterSize_ = 0.02f;
    Color color_;
    TextAlign align_ = TextAlign::MiddleCenter;
    bool bold_ = false;
    bool wrap_ = false;
    Vector2 box_{10, 2};
};

}  // namespace engine
