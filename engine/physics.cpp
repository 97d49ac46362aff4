// Trigger physics: world shapes of the areas, the hashed-grid broad phase with a persistent pair set,
// the overlap tests, contact-begin dispatch, ray casts and the falling body.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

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

// Only registered areas are asked, and an area leaves the register before it dies.
bool TakesPart(const Collider2D& c) {
    if (!c.enabled() || c.pendingDestroy()) return false;
    const GameObject* go = c.gameObject();
    if (!go || !LiveInHierarchy(go)) return false;
    if (const Rigidbody2D* b = c.attachedRigidbody(); b && !b->simulated()) return false;
    return c.worldShape().usable;
}

// Corners after the object's matrix, kept counter-clockwise even when the matrix mirrors.
void PlaceCorners(const Matrix2D& m, const Vector2* local, std::size_t n, Collider2D::WorldShape& out) {
    out.corners.resize(n);
    const bool mirrored = m.a * m.d - m.b * m.c < 0;
    for (std::size_t i = 0; i < n; ++i) out.corners[mirrored ? n - 1 - i : i] = m.Apply(local[i]);
    out.minX = out.minY = kInf;
    out.maxX = out.maxY = -kInf;
    for (const Vector2& p : out.corners) {
        out.minX = std::min(out.minX, p.x);
        out.maxX = std::max(out.maxX, p.x);
        out.minY = std::min(out.minY, p.y);
        out.maxY = std::max(out.maxY, p.y);
    }
}

// ---- overlap tests (touching counts as overlapping) ----

// Whether some edge normal of `a` separates the two polygons.
bool SeparatedByEdgeOf(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = a[i];
        const Vector2 e = a[(i + 1) % n] - p;
        const Vector2 normal{e.y, -e.x};  // outward for a counter-clockwise outline
        if (normal.x == 0 && normal.y == 0) continue;
        const float limit = normal.Dot(p);  // a's extent along the normal ends here
        bool allBeyond = true;
        for (const Vector2& q : b)
            if (normal.Dot(q) <= limit) {
                allBeyond = false;
                break;
            }
        if (allBeyond) return true;
    }
    return false;
}

bool PolygonsOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    return !SeparatedByEdgeOf(a, b) && !SeparatedByEdgeOf(b, a);
}

bool InsidePolygon(const std::vector<Vector2>& poly, Vector2 p) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross(poly[(i + 1) % n] - poly[i], p - poly[i]) < 0) return false;
    return true;
}

float SquaredDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.Dot(ab);
    float t = len2 > 0 ? (p - a).Dot(ab) / len2 : 0;
    t = Clamp(t, 0, 1);
    const Vector2 d = p - (a + ab * t);
    return d.Dot(d);
}

bool PolygonCircleOverlap(const Collider2D::WorldShape& s, Vector2 c, float r) {
    if (s.axisAligned) {  // the nearest point of a box without turning is the centre clamped to it
        const Vector2 d = c - Vector2{Clamp(c.x, s.minX, s.maxX), Clamp(c.y, s.minY, s.maxY)};
        return d.Dot(d) <= r * r;
    }
    const std::vector<Vector2>& poly = s.corners;
    if (InsidePolygon(poly, c)) return true;
    const std::size_t n = poly.size();
    const float r2 = r * r;
    for (std::size_t i = 0; i < n; ++i)
        if (SquaredDistanceToSegment(c, poly[i], poly[(i + 1) % n]) <= r2) return true;
    return false;
}

bool ShapesOverlap(const Collider2D::WorldShape& a, bool aCircle, const Collider2D::WorldShape& b,
                   bool bCircle) {
    if (aCircle && bCircle) {
        const Vector2 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return d.Dot(d) <= r * r;
    }
    if (aCircle) return PolygonCircleOverlap(b, a.center, a.radius);
    if (bCircle) return PolygonCircleOverlap(a, b.center, b.radius);
    return PolygonsOverlap(a.corners, b.corners);
}

// ---- rays (direction of unit length) ----

bool RayHitsBounds(const Collider2D::WorldShape& s, Vector2 o, Vector2 d, float maxT) {
    float t0 = 0, t1 = maxT;
    const float lo[2] = {s.minX, s.minY}, hi[2] = {s.maxX, s.maxY};
    const float org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (dir[axis] == 0) {
            if (org[axis] < lo[axis] || org[axis] > hi[axis]) return false;
            continue;
        }
        float ta = (lo[axis] - org[axis]) / dir[axis];
        float tb = (hi[axis] - org[axis]) / dir[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Entry distance and outward normal of the ray into the shape; false when it misses within maxT.
bool RayIntoCircle(Vector2 c, float r, Vector2 o, Vector2 d, float maxT, float& t, Vector2& normal) {
    const Vector2 m = o - c;
    const float cc = m.Dot(m) - r * r;
    if (cc <= 0) {  // starts inside
        t = 0;
        normal = -d;
        return true;
    }
    const float b = m.Dot(d);
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    if (t > maxT) return false;
    normal = ((o + d * t) - c).Normalized();
    return true;
}

bool RayIntoPolygon(const std::vector<Vector2>& poly, Vector2 o, Vector2 d, float maxT, float& t,
                    Vector2& normal) {
    // Clip the ray against every edge's half-plane; the last entry is where it comes in.
    float enter = 0, exit = maxT;
    Vector2 enterNormal{};
    bool entered = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 e = poly[(i + 1) % n] - poly[i];
        const Vector2 out{e.y, -e.x};
        if (out.x == 0 && out.y == 0) continue;
        const float num = out.Dot(poly[i] - o);  // below 0: the origin is outside this edge
        const float den = out.Dot(d);
        if (den == 0) {
            if (num < 0) return false;  // running alongside, outside
            continue;
        }
        const float at = num / den;
        if (den < 0) {
            if (at > enter) {
                enter = at;
                enterNormal = out;
                entered = true;
            }
        } else if (at < exit) {
            exit = at;
        }
        if (enter > exit) return false;
    }
    if (!entered) {  // the origin is inside (or on the edge)
        t = 0;
        normal = -d;
        return true;
    }
    t = enter;
    normal = enterNormal.Normalized();
    return true;
}

}  // namespace

// ---- Collider2D ----

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(this);
}

void Collider2D::Awake() {
    Engine::Get().physics().Register(this);
    body_ = gameObject()->GetComponent<Rigidbody2D>();
}

void Collider2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

void Collider2D::SetOffset(Vector2 o) {
    offset_ = o;
    ShapeChanged();
}

const Collider2D::WorldShape& Collider2D::worldShape() const {
    const Transform* t = transform();
    if (!t) {
        if (!world_.fresh) {
            world_.matrix = {};
            world_.fresh = true;
            BuildWorldShape(world_.matrix, world_);
        }
        return world_;
    }
    // Nothing up the chain changed: the shape stands (most areas stand still from step to step).
    const std::uint64_t version = t->chainVersion();
    const std::uint32_t parents = Transform::parentChanges();
    if (world_.fresh && version == world_.chainVersion && parents == world_.parentChanges) return world_;
    world_.chainVersion = version;
    world_.parentChanges = parents;
    const Matrix2D m = t->LocalToWorld();
    if (!world_.fresh || !(m == world_.matrix)) {
        world_.matrix = m;
        world_.fresh = true;
        BuildWorldShape(m, world_);
    }
    return world_;
}

Rect Collider2D::bounds() const {
    const WorldShape& s = worldShape();
    if (!s.usable) return {};
    return {s.minX, s.minY, s.maxX - s.minX, s.maxY - s.minY};
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    const WorldShape& s = worldShape();
    if (!s.usable) return false;
    if (kind_ == Kind::Circle) return (p - s.center).Dot(p - s.center) <= s.radius * s.radius;
    return InsidePolygon(s.corners, p);
}

void BoxCollider2D::SetSize(Vector2 s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider2D::BuildWorldShape(const Matrix2D& m, WorldShape& out) const {
    const float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
    const Vector2 o = offset();
    out.usable = true;
    out.axisAligned = m.b == 0 && m.c == 0;
    if (out.axisAligned) {  // the usual case, without the general corner loop
        const float x0 = m.a * (o.x - hx) + m.tx, x1 = m.a * (o.x + hx) + m.tx;
        const float y0 = m.d * (o.y - hy) + m.ty, y1 = m.d * (o.y + hy) + m.ty;
        out.minX = std::min(x0, x1);
        out.maxX = std::max(x0, x1);
        out.minY = std::min(y0, y1);
        out.maxY = std::max(y0, y1);
        out.corners.resize(4);
        out.corners[0] = {out.minX, out.minY};
        out.corners[1] = {out.maxX, out.minY};
        out.corners[2] = {out.maxX, out.maxY};
        out.corners[3] = {out.minX, out.maxY};
        return;
    }
    const Vector2 local[4] = {
        {o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    PlaceCorners(m, local, 4, out);
}

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CircleCollider2D::BuildWorldShape(const Matrix2D& m, WorldShape& out) const {
    out.corners.clear();
    out.center = m.Apply(offset());
    const bool straight = m.b == 0 && m.c == 0;
    const float sx = straight ? std::fabs(m.a) : std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = straight ? std::fabs(m.d) : std::sqrt(m.c * m.c + m.d * m.d);
    out.radius = std::fabs(radius_) * std::max(sx, sy);
    out.minX = out.center.x - out.radius;
    out.maxX = out.center.x + out.radius;
    out.minY = out.center.y - out.radius;
    out.maxY = out.center.y + out.radius;
    out.usable = true;
    out.axisAligned = false;
}

PolygonCollider2D::PolygonCollider2D()
    : PolygonCollider2D(std::vector<Vector2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {}

PolygonCollider2D::PolygonCollider2D(std::vector<Vector2> points) : Collider2D(Kind::Polygon) {
    SetPoints(std::move(points));
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> given) {
    // Andrew's monotone chain: the hull counter-clockwise, without repeated or in-line points.
    std::vector<Vector2> pts = given;
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    std::vector<Vector2> hull;
    if (pts.size() >= 3) {
        hull.resize(pts.size() * 2);
        std::size_t k = 0;
        for (const Vector2& p : pts) {
            while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
            hull[k++] = p;
        }
        for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
            const Vector2& p = pts[i];
            while (k >= lower && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
            hull[k++] = p;
        }
        hull.resize(k - 1);
    }
    usable_ = hull.size() >= 3;
    problem_ = Problem::None;
    givenCount_ = given.size();
    if (!usable_) {
        problem_ = Problem::Flat;
        hull.clear();
    } else {
        for (const Vector2& p : given) {
            bool strictlyInside = true;
            for (std::size_t i = 0; i < hull.size() && strictlyInside; ++i)
                if (Cross(hull[(i + 1) % hull.size()] - hull[i], p - hull[i]) <= 0) strictlyInside = false;
            if (strictlyInside) {
                problem_ = Problem::NotConvex;
                break;
            }
        }
    }
    points_ = std::move(hull);
    ShapeChanged();
    // Before Awake the object's name is not known yet: Awake reports then.
    if (gameObject()) ReportProblem();
}

void PolygonCollider2D::Awake() {
    Collider2D::Awake();
    ReportProblem();
}

void PolygonCollider2D::ReportProblem() const {
    const std::string who = "PolygonCollider2D on \"" + gameObject()->name() + "\": ";
    if (problem_ == Problem::Flat)
        LogError(who + "the outline needs three points that are not on one line; " +
                 std::to_string(givenCount_) + " given, so the area takes no part");
    else if (problem_ == Problem::NotConvex)
        LogWarning(who + "the outline is not convex; its convex hull is used");
}

void PolygonCollider2D::BuildWorldShape(const Matrix2D& m, WorldShape& out) const {
    out.usable = usable_;
    out.axisAligned = false;
    if (!usable_) {
        out.corners.clear();
        out.minX = out.minY = out.maxX = out.maxY = 0;
        return;
    }
    // The offset shifts the outline before the object's matrix places it.
    Matrix2D shifted = m;
    shifted.tx = m.a * offset().x + m.c * offset().y + m.tx;
    shifted.ty = m.b * offset().x + m.d * offset().y + m.ty;
    PlaceCorners(shifted, points_.data(), points_.size(), out);
}

// ---- Rigidbody2D ----

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->RemoveBody(this);
}

void Rigidbody2D::Awake() {
    Engine::Get().physics().AddBody(this);
}

void Rigidbody2D::OnDestroy() {
    if (physics_) physics_->RemoveBody(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (t == RigidbodyType2D::Static) velocity_ = {};
}

Vector2 Rigidbody2D::position() const {
    const Transform* t = transform();
    return t ? t->position().xy() : Vector2{};
}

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
    }
    slots_[slot] = Slot{c, nextSerial_++, SwitchOns(*c), false};
    c->physics_ = this;
    c->slot_ = slot;
    c->serial_ = slots_[slot].serial;
    ++colliderCount_;
    ++areaChanges_;
}

void Physics2D::Unregister(Collider2D* c) {
    if (c->physics_ != this) return;
    Slot& s = slots_[c->slot_];
    if (s.collider == c) {
        // Its serial no longer matches anything, so pairs that named it are dropped even if the slot is
        // taken again at once.
        s.collider = nullptr;
        s.serial = 0;
        freeSlots_.push_back(c->slot_);
        --colliderCount_;
        ++areaChanges_;
    }
    c->physics_ = nullptr;
}

void Physics2D::AddBody(Rigidbody2D* b) {
    if (b->physics_) return;
    b->physics_ = this;
    bodies_.push_back(b);
    // Areas made before the body on the same object learn of it now; later ones look for it themselves.
    if (GameObject* go = b->gameObject())
        for (Collider2D* c : go->GetComponents<Collider2D>())
            if (!c->body_) c->body_ = b;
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
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->body_ == b) c->body_ = nullptr;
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

void Physics2D::FindPairs() {
    // Who takes part this step, with world shapes brought up to date; the cell size follows the areas.
    proxies_.clear();
    double extent = 0;
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        const Collider2D* c = slots_[slot].collider;
        if (!c || !TakesPart(*c)) continue;
        const std::uint32_t switchOns = SwitchOns(*c);
        slots_[slot].switchedBackOn = switchOns != slots_[slot].seenSwitchOns;
        slots_[slot].seenSwitchOns = switchOns;
        const Collider2D::WorldShape& w = c->world_;
        if (!std::isfinite(w.minX) || !std::isfinite(w.minY) || !std::isfinite(w.maxX) ||
            !std::isfinite(w.maxY))
            continue;
        extent += std::max(w.maxX - w.minX, w.maxY - w.minY);
        proxies_.push_back(Proxy{w.minX, w.minY, w.maxX, w.maxY, c->gameObject(), slot, c->serial_,
                                 c->isTrigger(), w.axisAligned, false});
    }
    const std::size_t n = proxies_.size();
    // Cells three times the mean size measured fastest: fewer entries outweigh a few more candidates.
    // The few areas far larger than the rest (a collector, a screen-wide area) are met against every
    // area anyway; left in the mean they would make cells so large that most areas share one.
    if (n) {
        const double mean = extent / static_cast<double>(n);
        double trimmed = 0;
        std::size_t kept = 0;
        for (const Proxy& p : proxies_) {
            const double e = std::max(p.maxX - p.minX, p.maxY - p.minY);
            if (e > 4 * mean) continue;
            trimmed += e;
            ++kept;
        }
        if (kept) extent = trimmed * static_cast<double>(n) / static_cast<double>(kept);
    }
    const float cell = n ? std::max(static_cast<float>(3 * extent / n), 1e-3f) : 1.0f;
    const float inv = 1.0f / cell;
    // Floor without the library call: this runs several times per area and per candidate pair.
    auto cellOf = [inv](float v) {
        const float f = v * inv;
        const auto i = static_cast<std::int64_t>(f);
        return f < static_cast<float>(i) ? i - 1 : i;
    };

    current_.clear();
    auto consider = [&](const Proxy& a, const Proxy& b) {
        if (b.minX > a.maxX || b.maxX < a.minX || b.minY > a.maxY || b.maxY < a.minY) return;
        if (a.owner == b.owner || (!a.trigger && !b.trigger)) return;
        if (!(a.exact && b.exact)) {
            const Collider2D& ca = *slots_[a.slot].collider;
            const Collider2D& cb = *slots_[b.slot].collider;
            if (!ShapesOverlap(ca.world_, ca.kind() == Collider2D::Kind::Circle, cb.world_,
                               cb.kind() == Collider2D::Kind::Circle))
                return;
        }
        const bool aFirst = a.serial < b.serial;
        const Proxy& lo = aFirst ? a : b;
        const Proxy& hi = aFirst ? b : a;
        current_.push_back({(std::uint64_t{lo.serial} << 32) | hi.serial, lo.slot, hi.slot});
    };

    // Every area goes into the grid cells it covers; one far larger than the rest (a collector, a
    // screen-wide area) is met against every other area instead of filling thousands of cells.
    constexpr std::int64_t kMaxCells = 64;
    cells_.clear();
    big_.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        const std::int64_t x0 = cellOf(p.minX), x1 = cellOf(p.maxX), y0 = cellOf(p.minY), y1 = cellOf(p.maxY);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
            proxies_[i].big = true;
            big_.push_back(i);
            continue;
        }
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x)
                cells_.push_back(CellEntry{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                           static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                                           p.minX, p.minY, p.maxX, p.maxY, i});
    }
    for (std::uint32_t k : big_) {
        const Proxy& b = proxies_[k];
        for (std::uint32_t i = 0; i < n; ++i) {
            if (proxies_[i].big && i <= k) continue;  // each pair of big ones once
            consider(b, proxies_[i]);
        }
    }

    // Entries grouped by hashed cell, then pairs within each cell. A pair sharing several
    // cells is taken only in the cell holding the lower left corner of where their bounds overlap: as
    // the cell of a coordinate only grows with it, that is the larger of their first cells.
    std::size_t buckets = 64;
    while (buckets < cells_.size()) buckets *= 2;
    const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
    auto bucketOf = [mask](const CellEntry& e) {
        return (static_cast<std::uint32_t>(e.x) * 73856093u ^ static_cast<std::uint32_t>(e.y) * 19349663u) &
               mask;
    };
    // Each bucket is a chain through the entries: no entry is moved.
    constexpr std::uint32_t kEnd = 0xffffffffu;
    bucketHead_.assign(buckets, kEnd);
    chain_.resize(cells_.size());
    for (std::uint32_t e = 0; e < cells_.size(); ++e) {
        const std::uint32_t h = bucketOf(cells_[e]);
        chain_[e] = bucketHead_[h];
        bucketHead_[h] = e;
    }
    // The entries carry their bounds, so rejections read nothing but this one array.
    for (std::size_t b = 0; b < buckets; ++b)
        for (std::uint32_t i = bucketHead_[b]; i != kEnd; i = chain_[i]) {
            const CellEntry& ei = cells_[i];
            for (std::uint32_t j = chain_[i]; j != kEnd; j = chain_[j]) {
                const CellEntry& ej = cells_[j];
                if (ej.minX > ei.maxX || ej.maxX < ei.minX || ej.minY > ei.maxY || ej.maxY < ei.minY)
                    continue;
                if (ej.x != ei.x || ej.y != ei.y) continue;  // another cell with the same hash
                if (std::max(ei.firstX, ej.firstX) != ei.x || std::max(ei.firstY, ej.firstY) != ei.y)
                    continue;
                consider(proxies_[ei.proxy], proxies_[ej.proxy]);
            }
        }

    // New pairs are those not touching at the last step. The touching pairs are kept in a hash set;
    // only the new ones are put in order.
    began_.clear();
    std::size_t size = 64;
    while (size < current_.size() * 2) size *= 2;
    nextTouching_.assign(size, 0);
    const std::size_t nextMask = size - 1, mask2 = touching_.size() - 1;
    auto home = [](std::uint64_t key, std::size_t m) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & m;
    };
    for (const Pair& p : current_) {
        bool known = false;
        if (!touching_.empty())
            for (std::size_t h = home(p.key, mask2);; h = (h + 1) & mask2) {
                if (touching_[h] == p.key) known = true;
                if (touching_[h] == p.key || touching_[h] == 0) break;
            }
        if (!known || slots_[p.first].switchedBackOn || slots_[p.second].switchedBackOn) began_.push_back(p);
        std::size_t h = home(p.key, nextMask);
        while (nextTouching_[h] != 0) h = (h + 1) & nextMask;  // keys are never 0: serials start at 1
        nextTouching_[h] = p.key;
    }
    touching_.swap(nextTouching_);
    touchingCount_ = current_.size();
    std::sort(began_.begin(), began_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

bool Physics2D::StillTakesPart(std::uint32_t slot, std::uint32_t serial) const {
    const Slot& s = slots_[slot];
    return s.collider && s.serial == serial && TakesPart(*s.collider);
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

// ---- Physics2D: ray casts ----

const std::vector<std::uint32_t>& Physics2D::SlotsOnLayers(std::uint32_t layerMask) {
    const std::uint32_t layerChanges = GameObject::layerChanges();
    LayerSlots* entry = nullptr;
    for (LayerSlots& e : layerSlots_)
        if (e.mask == layerMask) entry = &e;
    if (entry && entry->layerChanges == layerChanges && entry->areaChanges == areaChanges_)
        return entry->slots;
    if (!entry) {
        // A few masks are cast against; should a caller use many, the oldest one is sorted again.
        if (layerSlots_.size() >= 8) layerSlots_.erase(layerSlots_.begin());
        layerSlots_.emplace_back();
        entry = &layerSlots_.back();
        entry->mask = layerMask;
    }
    entry->layerChanges = layerChanges;
    entry->areaChanges = areaChanges_;
    entry->slots.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Collider2D* c = slots_[i].collider;
        if (!c || !c->gameObject()) continue;
        const int layer = c->gameObject()->layer();
        if (layer >= 0 && layer <= 31 && (layerMask & (1u << layer))) entry->slots.push_back(i);
    }
    return entry->slots;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D nearest;
    CastInto(origin, direction, distance, layerMask, false, nullptr, &nearest);
    return nearest;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits;
    CastInto(origin, direction, distance, layerMask, true, &hits, nullptr);
    return hits;
}

void Physics2D::CastInto(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask, bool all,
                         std::vector<RaycastHit2D>* out, RaycastHit2D* nearest) {
    const float len = direction.Length();
    if (!(len > 0) || !std::isfinite(len) || std::isnan(distance)) return;
    const Vector2 d = direction / len;
    const float maxT = std::max(distance, 0.0f);
    struct Found {
        float t;
        std::uint32_t serial;
        Collider2D* c;
        Vector2 normal;
    };
    Found best{kInf, 0, nullptr, {}};
    std::vector<Found> found;
    for (std::uint32_t slot : SlotsOnLayers(layerMask)) {
        const Slot& s = slots_[slot];
        Collider2D* c = s.collider;
        if (!c || !TakesPart(*c)) continue;
        const Collider2D::WorldShape& w = c->world_;
        if (!RayHitsBounds(w, origin, d, maxT)) continue;
        float t;
        Vector2 normal;
        const bool hit = c->kind() == Collider2D::Kind::Circle
                             ? RayIntoCircle(w.center, w.radius, origin, d, maxT, t, normal)
                             : RayIntoPolygon(w.corners, origin, d, maxT, t, normal);
        if (!hit || t > maxT) continue;
        const Found f{t, s.serial, c, normal};
        if (all)
            found.push_back(f);
        else if (t < best.t || (t == best.t && s.serial < best.serial))
            best = f;
    }
    auto toHit = [&](const Found& f) {
        RaycastHit2D h;
        h.collider = f.c;
        h.point = origin + d * f.t;
        h.normal = f.normal;
        h.distance = f.t;
        h.fraction = std::isfinite(maxT) && maxT > 0 ? f.t / maxT : 0;
        return h;
    };
    if (!all) {
        if (best.c) *nearest = toHit(best);
        return;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.t < b.t || (a.t == b.t && a.serial < b.serial);
    });
    out->reserve(found.size());
    for (const Found& f : found) out->push_back(toHit(f));
}

}  // namespace engine
