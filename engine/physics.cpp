// Trigger physics: the areas' register, bodies falling, and contact-begin dispatch.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics_geometry.h"

namespace engine {

using namespace physics_geometry;

namespace {

// Active all the way up and not on its way out.
bool LiveInHierarchy(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (!o->activeSelf() || o->pendingDestroy()) return false;
    }
    return true;
}

// Every time the area, its body or one of its objects was switched back on.
std::uint32_t SwitchOns(const Collider2D& c) {
    std::uint32_t n = c.enableCount();
    if (const Rigidbody2D* b = c.attachedRigidbody()) n += b->simulatedCount();
    for (const Transform* t = c.transform(); t; t = t->parent()) n += t->gameObject()->activationCount();
    return n;
}

// Where an object's place in the table of homes is looked for first.
std::size_t Ideal(const GameObject* go, std::size_t mask) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(go) >> 4);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// ---- Physics2D: bookkeeping ----

Physics2D::Physics2D() = default;

Physics2D::~Physics2D() {
    // Whatever outlives the world must not call back into it.
    for (Slot& s : slots_)
        if (s.collider) s.collider->physics_ = nullptr;
    for (Rigidbody2D* b : bodies_)
        if (b) b->physics_ = nullptr;
}

void Physics2D::Register(Collider2D* c) {
    if (c->physics_) return;
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        castSlots_.emplace_back();
        stepSlots_.emplace_back();
    }
    // What the step counted of an area that had the slot before and was not looked at since it went.
    if (slots_[slot].tookPart) --tookPartCount_;
    if (slots_[slot].tookPart && slots_[slot].gridEpoch == gridEpoch_) --inGridCount_;
    slots_[slot] = Slot{};  // nothing of an area that had the slot before
    slots_[slot].collider = c;
    slots_[slot].serial = nextSerial_++;
    slots_[slot].seenSwitchOns = SwitchOns(*c);
    c->physics_ = this;
    AddHome(c->gameObject(), slot);
    c->transform()->CountArea(+1);
    c->slot_ = slot;
    c->serial_ = slots_[slot].serial;
    ++colliderCount_;
    ++areaChanges_;
    MarkDirty(slot);
}

void Physics2D::Unregister(Collider2D* c) {
    if (c->physics_ != this) return;
    c->transform()->CountArea(-1);
    Slot& s = slots_[c->slot_];
    if (s.collider == c) {
        RemoveHome(c->gameObject(), c->slot_);
        // Its serial no longer matches anything, so pairs that named it are dropped even if the slot is
        // taken again at once.
        s.collider = nullptr;
        s.serial = 0;
        MarkDirty(c->slot_);
        freeSlots_.push_back(c->slot_);
        --colliderCount_;
        ++areaChanges_;
    }
    c->physics_ = nullptr;
}

std::size_t Physics2D::HomeOf(const GameObject* go) const {
    const std::size_t mask = homes_.size() - 1;
    std::size_t h = Ideal(go, mask);
    while (homes_[h].object && homes_[h].object != go) h = (h + 1) & mask;
    return h;
}

void Physics2D::AddHome(const GameObject* go, std::uint32_t slot) {
    if ((homeCount_ + 1) * 2 > homes_.size()) {
        std::vector<AreaHome> old(std::max<std::size_t>(16, homes_.size() * 2));
        old.swap(homes_);
        for (const AreaHome& h : old)
            if (h.object) homes_[HomeOf(h.object)] = h;
    }
    AreaHome& h = homes_[HomeOf(go)];
    if (!h.object) {
        h.object = go;
        ++homeCount_;
    }
    slots_[slot].nextOnObject = h.slot;
    h.slot = slot;
}

void Physics2D::RemoveHome(const GameObject* go, std::uint32_t slot) {
    if (homes_.empty()) return;
    std::size_t i = HomeOf(go);
    if (homes_[i].object != go) return;
    std::uint32_t* link = &homes_[i].slot;
    while (*link != kNoSlot && *link != slot) link = &slots_[*link].nextOnObject;
    if (*link == slot) *link = slots_[slot].nextOnObject;
    slots_[slot].nextOnObject = kNoSlot;
    if (homes_[i].slot != kNoSlot) return;
    // The object has no area left: its place is emptied, and those probed past it move back into it.
    const std::size_t mask = homes_.size() - 1;
    for (std::size_t j = (i + 1) & mask; homes_[j].object; j = (j + 1) & mask) {
        const std::size_t k = Ideal(homes_[j].object, mask);
        if ((j > i && (k <= i || k > j)) || (j < i && k <= i && k > j)) {
            homes_[i] = homes_[j];
            i = j;
        }
    }
    homes_[i] = AreaHome{};
    --homeCount_;
}

void Physics2D::AddBody(Rigidbody2D* b) {
    if (b->physics_) return;
    b->physics_ = this;
    bodies_.push_back(b);
    // Areas made before the body on the same object learn of it now; later ones look for it themselves.
    if (GameObject* go = b->gameObject())
        for (Collider2D* c : go->GetComponents<Collider2D>())
            if (!c->body_) {
                c->body_ = b;
                if (c->physics_ == this) MarkDirty(c->slot_);
            }
}

void Physics2D::RemoveBody(Rigidbody2D* b) {
    if (b->physics_ != this) return;
    for (Rigidbody2D*& slot : bodies_)
        if (slot == b) {
            slot = nullptr;
            bodiesHaveGaps_ = true;
        }
    if (GameObject* go = b->gameObject())
        for (const auto& comp : go->components())
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->body_ == b) {
                c->body_ = nullptr;
                if (c->physics_ == this) MarkDirty(c->slot_);
            }
    b->physics_ = nullptr;
}

std::size_t Physics2D::bodyCount() const {
    return static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(), [](auto* b) { return b; }));
}

// ---- Physics2D: the step ----

void Physics2D::Step(float dt) {
    if (stepping_) {
        LogWarning("Physics2D::Step called from inside a contact event; ignored");
        return;
    }
    stepping_ = true;
    Integrate(dt);
    FindPairs();
    Dispatch();
    stepping_ = false;
}

void Physics2D::Integrate(float dt) {
    if (bodiesHaveGaps_) {
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
        bodiesHaveGaps_ = false;
    }
    if (dt <= 0) return;
    for (Rigidbody2D* b : bodies_) {
        if (!b || b->type_ != RigidbodyType2D::Dynamic || !b->simulated_ || !b->enabled()) continue;
        GameObject* go = b->gameObject();
        if (!go || !LiveInHierarchy(go)) continue;
        // Semi-implicit Euler: the new velocity carries the body this step.
        b->velocity_ += gravity_ * (b->gravityScale_ * dt);
        if (b->velocity_.x == 0 && b->velocity_.y == 0) continue;
        Transform* t = go->transform();
        const Vector3 p = t->position();
        t->SetPosition({p.x + b->velocity_.x * dt, p.y + b->velocity_.y * dt, p.z});
    }
}

bool Physics2D::StillTakesPart(std::uint32_t slot, std::uint32_t serial) const {
    const Slot& s = slots_[slot];
    return s.collider && s.serial == serial && Sample(*s.collider, nullptr);
}

void Physics2D::Dispatch() {
    // Callbacks may destroy, disable or create areas: every call is preceded by a check that both areas
    // still take part, and nothing is held by reference across a call.
    for (std::size_t i = 0; i < began_.size(); ++i) {
        const Pair p = began_[i];
        const std::uint32_t serialA = static_cast<std::uint32_t>(p.key >> 32);
        const std::uint32_t serialB = static_cast<std::uint32_t>(p.key & 0xffffffffu);
        if (!StillTakesPart(p.first, serialA) || !StillTakesPart(p.second, serialB)) continue;
        Collider2D* a = slots_[p.first].collider;
        Collider2D* b = slots_[p.second].collider;
        if (!Deliver(a, p.first, serialA, b, p.second, serialB)) continue;
        if (!StillTakesPart(p.first, serialA) || !StillTakesPart(p.second, serialB)) continue;
        a = slots_[p.first].collider;
        b = slots_[p.second].collider;
        Deliver(b, p.second, serialB, a, p.first, serialA);
    }
}

bool Physics2D::Deliver(Collider2D* self, std::uint32_t selfSlot, std::uint32_t selfSerial, Collider2D* other,
                        std::uint32_t otherSlot, std::uint32_t otherSerial) {
    receivers_.clear();
    for (const auto& comp : self->gameObject()->components())
        if ((comp->callbacks() & kCallsTrigger) && comp->IsAlive()) receivers_.emplace_back(comp.get());
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        if (!StillTakesPart(selfSlot, selfSerial) || !StillTakesPart(otherSlot, otherSerial)) return false;
        Component* c = receivers_[i].get();
        if (c && c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
    }
    return true;
}

}  // namespace engine
