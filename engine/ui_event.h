// What the UI tells its listeners: actions with owner-linked listeners, the pointer data handed to
// handlers, and the handler interfaces that components implement to hear presses, clicks, hovers and drags.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A list of listeners called in the order they were added. A listener added with an owner is skipped
// (and dropped) once that owner is destroyed, so a button never calls into a dead screen.
template <typename... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn, const Object* owner = nullptr) {
        entries_.push_back(
            Entry{nextId_, std::move(fn), owner ? owner->life() : LifeRef(), owner != nullptr});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { entries_.clear(); }
    std::size_t listenerCount() const { return entries_.size(); }

    // Listeners may add or remove listeners while being called; those changes apply from the next call.
    void Invoke(Args... args) {
        std::vector<Entry> now = entries_;
        bool anyDead = false;
        for (auto& e : now) {
            if (e.owned && !e.owner.alive()) {
                anyDead = true;
                continue;
            }
            if (e.fn) e.fn(args...);
        }
        if (anyDead) std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner.alive(); });
    }

  private:
    struct Entry {
        int id;
        Listener fn;
        LifeRef owner;
        bool owned;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

// One pointer as the UI handlers see it; positions in reference-layout units (720 x 1280, y up).
struct PointerData {
    int id = 0;                     // mouse 0, touches 1..n
    Vector2 position{};             // where the pointer is now
    Vector2 pressPosition{};        // where it went down
    Vector2 delta{};                // movement since the previous event of this pointer
    bool dragging = false;          // a drag has begun with this press
    GameObject* pressed = nullptr;  // the object that took the press, if any
};

// Components implement these next to Component (class Foo : public Component, public DragHandler) to
// hear the pointer. The UI finds the nearest object up from the topmost hit that has an active, enabled
// component with the interface and calls every such component of that object in component order.

// Press and release of a pointer that went down on this object (release comes wherever the pointer is).
class PressHandler {
  public:
    virtual ~PressHandler() = default;
    virtual void OnPointerPress(const PointerData& p) = 0;
    virtual void OnPointerRelease(const PointerData& p) = 0;
};

// A press and release on the same object, without a drag starting elsewhere in between.
class ClickHandler {
  public:
    virtual ~ClickHandler() = default;
    virtual void OnPointerClick(const PointerData& p) = 0;
};

// A pointer comes over this object or one of its children, or leaves it.
class HoverHandler {
  public:
    virtual ~HoverHandler() = default;
    virtual void OnPointerEnter(const PointerData& p) = 0;
    virtual void OnPointerExit(const PointerData& p) = 0;
};

// Drags that start on this object or a child. OnDragPrepare comes with the press (before any movement),
// OnDragBegin once the pointer has moved past the drag threshold, then OnDragMove for that and every
// later move, and OnDragEnd when it is released.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDragPrepare(const PointerData& /*p*/) {}
    virtual void OnDragBegin(const PointerData& p) = 0;
    virtual void OnDragMove(const PointerData& p) = 0;
    virtual void OnDragEnd(const PointerData& p) = 0;
};

}  // namespace engine
