/*
 * Follows a target upward from below and destroys the whole object behind a collider that enters
 * its trigger, unless WholeItemOf refuses it.
 */
#include "world/garbadge_controller.h"

#include <algorithm>

#include "engine/physics.h"
#include "vocabulary/content_names.h"

namespace {
bool IsWrapper(const engine::GameObject* o) {
    const std::string& n = o->name();
    return n == names::object::Wrapper || n == names::object::WallWrapper ||
           n == names::object::PlatformWrapper;
}
}  // namespace

void GarbadgeController::Update() {
    if (!target) return;
    const float ty = target->transform()->position().y;
    engine::Vector3 p = transform()->position();
    if (ty - p.y >= kTrailDistance) {
        // With the target at 100 and the collector at 0, it moves to 20, 40, then 50, where the
        // first bound holds it. When the target falls, it stays where it is.
        p.y = std::min(ty - kTrailDistance, p.y + kMaxRisePerFrame);
        transform()->SetPosition(p);
    }
}

engine::GameObject* GarbadgeController::WholeItemOf(engine::GameObject* touched) const {
    if (!touched) return nullptr;
    engine::GameObject* item = touched;
    while (engine::Transform* parent = item->transform()->parent()) {
        if (IsWrapper(parent->gameObject())) break;
        item = parent->gameObject();
    }
    if (IsWrapper(item) || item == gameObject() || item->CompareTag(names::tag::Player) ||
        item->CompareTag(names::tag::PlayerSpirit) || item->name() == names::object::Lava)
        return nullptr;
    // Destroying a parent takes its children along, so an ancestor of the target, or of the
    // collector itself, is refused too.
    if (target && (target.get() == item || target->transform()->IsChildOf(item->transform()))) return nullptr;
    if (transform()->IsChildOf(item->transform())) return nullptr;
    return item;
}

void GarbadgeController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    if (engine::GameObject* item = WholeItemOf(other->gameObject())) engine::Destroy(item);
}
