// Small helpers the gameplay screen's files share: showing a panel or a widget that may be absent, and
// clearing a list; interface sounds come from the audio manager's Sound().
#pragma once

#include <vector>

#include "engine/object.h"
#include "scene/audio_manager.h"
#include "vocabulary/vocabulary.h"

namespace screen_widgets {
inline void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <class W>
void ShowWidget(const engine::Ref<W>& w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
// Destroys the children of parent (those with the tag, when one is given). From a copy of the list: outside
// a frame a destroyed child leaves it at once.
inline void DestroyChildren(engine::GameObject* parent, const char* tag = nullptr) {
    if (!parent) return;
    const std::vector<engine::Transform*> children = parent->transform()->children();
    for (engine::Transform* child : children)
        if (!tag || child->gameObject()->CompareTag(tag)) engine::Destroy(child->gameObject());
}
}  // namespace screen_widgets
