// Small helpers the gameplay screen's files share: showing a panel or a widget that may be absent, and
// playing an interface sound.
#pragma once

#include "core/audio_manager.h"
#include "engine/object.h"
#include "vocabulary/vocabulary.h"

namespace screen_widgets {
inline void Sound(AudioType type) {
    if (auto* a = AudioManager::Instance) a->PlayAudio(type);
}
inline void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <class W>
void ShowWidget(const engine::Ref<W>& w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
}  // namespace screen_widgets
