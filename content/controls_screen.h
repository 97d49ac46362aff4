// The settings' screen of keys and pad buttons, built on the menu's canvas (hidden until opened).
#pragma once

namespace engine {
class GameObject;
}
class ControlsPanelController;

ControlsPanelController* BuildControlsPanel(engine::GameObject* canvas);
