// World text: one text command and its text block per TextMesh.
#include "engine/world_text.h"

#include "engine/sprite.h"

namespace engine {

void TextMesh::AppendCommands(DrawList& out) {
    if (text_.empty()) return;
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.transform = WorldMatrix(transform());
    c.size = box_;
    c.pivot = {0.5f, 0.5f};
    c.color = Color::White();  // the run carries the colour; the command's colour tints it
    c.text = static_cast<std::int32_t>(out.texts.size());
    TextBlock& block = out.texts.emplace_back();
    block.align = align_;
    block.wrap = wrap_;
    TextRun& run = block.runs.emplace_back();
    run.text = text_;
    run.color = color_;
    run.size = fontSize_ * characterSize_;
    run.bold = bold_;
    out.world.push_back(c);
}

}  // namespace engine
