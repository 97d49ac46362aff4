// The whole screen-space UI in one include: the UI system (ui_system.h), layout containers and canvases
// (ui_layout.h), widgets (ui_widgets.h), rich text (ui_rich_text.h), events and handlers (ui_event.h), keyboard and pad focus (ui_focus.h).
// Code inside the engine includes the part it needs, never this.
#pragma once

#include "engine/ui_event.h"
#include "engine/ui_focus.h"
#include "engine/ui_layout.h"
#include "engine/ui_rich_text.h"
#include "engine/ui_system.h"
#include "engine/ui_widgets.h"
