// The UI system: lays out the screen-space UI on the 720 x 1280 reference layout, draws it and delivers
// the pointer to its widgets.
//
// Drawing: canvases in rising sort order, each tree depth first in child order, so later siblings and
// higher canvases are on top. Only active objects and enabled components draw or take input.
//
// Pointer input: a press goes to the topmost raycast target under it and from there up to the nearest
// object that handles presses or clicks (a Button, a Slider...); its drags to the nearest object that
// handles drags (a ScrollView, a Slider...). A release over the object that took the press is a click.
// A drag that starts on a different object than the one pressed cancels the press, so a button inside a
// scroll view does not click when the player swipes across it.
#pragma once

#include <map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_event.h"
#include "engine/ui_focus.h"

namespace engine {

class Canvas;
class Selectable;
struct DrawList;
struct PointerEvent;

class UISystem {
  public:
    UISystem();
    ~UISystem();
    // Lays out the UI, delivers this frame's pointer events to the widgets, topmost first, then moves
    // scroll views and fades button colours by the frame's real time.
    void ProcessPointerEvents();
    // Lays out the UI and appends its draw commands.
    void Build(DrawList& out);

    // Runs layout containers and fitters now (they also run before input and before drawing).
    void UpdateLayout();
    // Delivers one pointer event at once (ProcessPointerEvents does this for the frame's events).
    void HandlePointer(const PointerEvent& e);

    // The topmost raycast target under a point in reference units, or null.
    GameObject* Raycast(Vector2 point);
    bool IsPointerOverUI(Vector2 point) { return Raycast(point) != nullptr; }

    // Keyboard and gamepad focus (ui_focus.h); run after the pointer events of each frame.
    UIFocus& focus() { return focus_; }

    // The widget that took the last press (Selected state), or null.
    Selectable* selected() const { return selected_.get(); }
    void SetSelected(Selectable* s);

    // How far (reference units) a pressed pointer must move before a drag begins.
    float dragThreshold = 10;

    // Canvases register themselves when made.
    void RegisterCanvas(Canvas* c);
    // Live root canvases in drawing order.
    std::vector<Canvas*> RootCanvases();
    // The same into `out` (emptied first), for a caller that keeps its list from frame to frame.
    void RootCanvases(std::vector<Canvas*>& out);

  private:
    struct PointerState {
        Ref<GameObject> press;                      // object that took the press
        std::vector<Ref<Component>> pressHandlers;  // its components that heard the press
        Ref<GameObject> drag;                       // object that takes the drag
        std::vector<Ref<Component>> dragHandlers;   // its components that heard the drag begin
        std::vector<Ref<GameObject>> hovered;       // objects the pointer is over, innermost first
        Vector2 pressPosition{};
        Vector2 position{};
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    void Down(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Up(int id, Vector2 p);
    void ReleasePress(int id, PointerState& st, Vector2 delta);
    void UpdateHover(int id, PointerState& st, Vector2 p, bool over);
    PointerData Data(int id, const PointerState& st, Vector2 delta) const;
    void Tick(float realSeconds);
    // The root canvases are kept from one call to the next while what decides them holds.
    bool RootsStillHold() const;
    void MakeRoots();

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, PointerState> pointers_;
    Ref<Selectable> selected_;
    UIFocus focus_;
    long nextCanvas_ = 0;
    // The root canvases as the layout and the tick of each frame take them, kept so a frame makes no list.
    std::vector<Canvas*> layoutRoots_, tickRoots_;
    std::vector<Canvas*> roots_;
    std::vector<int> rootOrders_;  // their sorting orders when sorted
    std::uint32_t rootsCanvasChanges_ = 0, rootsParentChanges_ = 0;
    std::size_t rootsRegistered_ = 0;
    bool rootsMade_ = false;
    bool rootsAllAtTop_ = false;  // every canvas was at the scene root when they were made
};

}  // namespace engine
