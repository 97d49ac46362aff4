// Keyboard and gamepad play of the UI: each screen that shows buttons marks them with a focus group (its
// buttons in an order, a default, a way back); the topmost group that is up takes the keys, and a ring is
// drawn around its focused button while the player plays by keys or pad.
//
// Keys: up/down (W/S, the pad's d-pad up/down) move the focus to the previous/next button; left/right (A/D,
// the d-pad left/right, the left stick) do too unless the group leaves them to the screen (UpDown). Enter,
// Space and the pad's South press the focused button; Escape and the pad's East take the group's way back.
// Nothing else reads these keys for the UI, so a screen without a group that is up (a run in play) keeps
// every key for the game.
#pragma once

#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui_event.h"

namespace engine {

class Canvas;
class Selectable;
struct DrawList;
struct UIFrame;

class FocusGroup : public Component {
  public:
    enum class Keys { All, UpDown };

    // The buttons in focus order. Empty: every Selectable below this object in tree order, leaving out
    // what lies under a nested group. `members`, when set, is asked each frame instead (a list that
    // changes with the screen, such as the page of a carousel shown now).
    std::vector<Ref<Selectable>> order;
    std::function<std::vector<Selectable*>()> members;
    Ref<Selectable> defaultSelectable;  // focused first; none or not focusable: the first member
    Keys keys = Keys::All;
    bool wrap = true;  // past the last member to the first (and back); false: stop at the ends
    // Members that cannot be pressed now are passed over (an opened box hands the focus on). False: they
    // keep and take the focus and a press on them does nothing, for buttons that are only greyed for a
    // moment (the start button while the carousel glides).
    bool skipDisabled = true;
    // Escape / pad East. A group with no listener has no way back: the key stays the screen's.
    UIEvent<> onBack;

    // The members that can take the focus now: active, enabled and (see skipDisabled) interactable.
    std::vector<Selectable*> Focusable() const;
    // The focused member; when it can no longer take the focus, the default, else the member nearest
    // the place it held.
    Selectable* focused();
    void Focus(Selectable* s);
    // By `step` members (wrapping or stopping at the ends); false when the focus stayed.
    bool Move(int step);
    // Clicks the focused button; false when there is none or it cannot be pressed.
    bool Press();
    bool Back();
    // Active and enabled with a member that can take the focus (a panel whose buttons wait, greyed, for
    // an advert takes no keys, not even its way back).
    bool IsUp() const;
    // Back to the default (a group that comes up again starts there).
    void ResetFocus() {
        focused_ = {};
        lastIndex_ = 0;
    }

  private:
    Ref<Selectable> focused_;
    int lastIndex_ = 0;
};

// What the focus did with this frame's keys, for screens that read the same keys for other work.
struct FocusActions {
    bool moved = false;
    bool pressed = false;
    bool back = false;
};

class UIFocus {
  public:
    // Reads this frame's keys and buttons and acts on the topmost group that is up; a pointer press this
    // frame (`pointerDown`) hides the ring.
    void Process(bool pointerDown);
    // The groups that are up, in drawing order (canvas order, then tree order); the last is the topmost.
    std::vector<FocusGroup*> UpGroups() const;
    // The same into `out` (emptied first).
    void UpGroups(std::vector<FocusGroup*>& out) const;
    FocusGroup* Top() const;
    // Shown from the first key or pad button until the next pointer press, so that touch and mouse
    // players never see it.
    bool highlightShown() const { return shown_; }
    void SetHighlightShown(bool on) { shown_ = on; }
    const FocusActions& actions() const { return actions_; }
    // The object the ring is drawn around this frame, or null.
    const GameObject* RingTarget() const;
    // Appends the ring around a widget of `frame` (drawn right after the widget, clipped as it is).
    static void AppendRing(DrawList& out, const UIFrame& frame, std::int32_t mask);

    static constexpr float kRingMargin = 10;  // layout pixels outside the button
    static constexpr float kRingCorner = 24;  // radius of the ring's corners
    static constexpr float kRingEdge = 3;     // the dark edge on either side of the gold band
    static constexpr float kRingBand = 6;     // the gold band
    static constexpr float kStickThreshold = 0.5f;

  private:
    // Process's lists, kept from frame to frame (roots_ is UpGroups', which Process calls).
    mutable std::vector<Canvas*> roots_;
    std::vector<FocusGroup*> up_;
    bool shown_ = false;
    float stickSeen_ = 0;
    FocusActions actions_;
    Ref<FocusGroup> ringGroup_;
    std::vector<Ref<FocusGroup>> upLastFrame_;
};

}  // namespace engine
