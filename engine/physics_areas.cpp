// The areas of the trigger physics (box, circle, convex polygon) with their world shapes, and the body
// with a gravity scale.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/physics_geometry.h"

namespace engine {

using namespace physics_geometry;

// ---- Collider2D ----

Collider2D::~Collider2D() {
    // The register's slots hold plain pointers to areas, so one that died while still listed would
    // be read after its end.
    if (physics_) physics_->Unregister(this);
}

void Collider2D::Awake() {
    Engine::Get().physics().Register(this);
    // Looked up once here: Sample reads body_ for every area it is asked about and does no search
    // of its own. With no body the area still takes part, just without the simulated check.
    body_ = gameObject()->GetComponent<Rigidbody2D>();
}

void Collider2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

void Collider2D::SetIsTrigger(bool on) {
    // The world shape does not depend on this flag, so only the slot is marked and the built
    // corners stay valid.
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (physics_) physics_->MarkDirty(slot_);
}

void Collider2D::ShapeChanged() {
    // Clearing fresh forces a rebuild even if the matrix is unchanged, since Refresh would
    // otherwise see an equal matrix and keep the old corners.
    world_.fresh = false;
    if (physics_) physics_->MarkDirty(slot_);
}

void Collider2D::SetOffset(Vector2 o) {
    offset_ = o;
    ShapeChanged();
}

const Collider2D::WorldShape& Collider2D::DetachedShape() const {
    if (!world_.fresh) {
        world_.matrix = {};
        world_.fresh = true;
        ++world_.builds;
        BuildWorldShape(world_.matrix, world_);
    }
    return world_;
}

const Collider2D::WorldShape& Collider2D::Refresh(std::uint64_t chainVersion) const {
    world_.chainVersion = chainVersion;
    world_.parentChanges = Transform::parentChanges();
    // A new chain version alone does not cause a rebuild. The matrices are compared, so an object
    // that moved and came back keeps its shape.
    const Matrix2D m = gameObject()->transform()->LocalToWorld();
    if (!world_.fresh || !(m == world_.matrix)) {
        world_.matrix = m;
        world_.fresh = true;
        ++world_.builds;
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
    // Must come before the polygon test: an unusable outline has no corners, and InsidePolygon
    // answers true for an empty one.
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
    // A quarter turn also gives upright sides, but its b and c are not zero, so it takes the
    // general path below.
    out.axisAligned = m.b == 0 && m.c == 0;
    if (out.axisAligned) {  // the usual case, without the general corner loop
        // A negative scale swaps the two ends, hence the min and max below. With size 2, offset 1,
        // a = -2 and tx = 10, x0 is 10 and x1 is 6, so the box spans 6 to 10.
        const float x0 = m.a * (o.x - hx) + m.tx, x1 = m.a * (o.x + hx) + m.tx;
        const float y0 = m.d * (o.y - hy) + m.ty, y1 = m.d * (o.y + hy) + m.ty;
        // Kept in locals: the corners' storage might alias the bounds for all the compiler knows.
        const float minX = std::min(x0, x1), maxX = std::max(x0, x1);
        const float minY = std::min(y0, y1), maxY = std::max(y0, y1);
        out.minX = minX;
        out.maxX = maxX;
        out.minY = minY;
        out.maxY = maxY;
        if (out.corners.size() != 4) out.corners.resize(4);
        Vector2* c = out.corners.data();
        // Counter-clockwise, because the overlap and ray tests take each edge's outward normal
        // from that order.
        c[0] = {minX, minY};
        c[1] = {maxX, minY};
        c[2] = {maxX, maxY};
        c[3] = {minX, maxY};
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
    // The lengths of the matrix columns are the scales along the two local axes. The larger one is
    // used so the shape stays a circle: radius 0.5 scaled by 2 and 3 becomes 1.5.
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
    // Sorting by x and then y is what the chain needs, and it also puts equal points side by side
    // for unique to remove.
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    std::vector<Vector2> hull;
    if (pts.size() >= 3) {
        hull.resize(pts.size() * 2);
        std::size_t k = 0;
        // The lower chain, left to right. A point stays only where the outline turns strictly
        // left: for (0,0), (1,0), (2,0) the cross product is 0 and (1,0) is dropped.
        for (const Vector2& p : pts) {
            while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
            hull[k++] = p;
        }
        // The upper chain runs back from the second to last point, as the last is already in the
        // hull. The lower bound keeps its pops from eating into the finished lower chain.
        for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
            const Vector2& p = pts[i];
            while (k >= lower && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
            hull[k++] = p;
        }
        // The way back ends on the starting point, which is dropped here so it is not listed
        // twice.
        hull.resize(k - 1);
    }
    // Points on one line leave a hull of two, and fewer than three distinct points leave none.
    usable_ = hull.size() >= 3;
    problem_ = Problem::None;
    givenCount_ = given.size();
    if (!usable_) {
        problem_ = Problem::Flat;
        hull.clear();
    } else {
        // A given point strictly inside the hull marks a dent. Points on an edge or corner give a
        // cross product of 0 and do not count.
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
    // The new hull has to be in place before ShapeChanged, since the next rebuild reads points_.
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
    // Needs the object for its name, so SetPoints checks for one before calling.
    const std::string who = "PolygonCollider2D on \"" + gameObject()->name() + "\": ";
    if (problem_ == Problem::Flat)
        LogError(who + "the outline needs three points that are not on one line; " +
                 std::to_string(givenCount_) + " given, so the area takes no part");
    else if (problem_ == Problem::NotConvex)
        LogWarning(who + "the outline is not convex; its convex hull is used");
}

void PolygonCollider2D::BuildWorldShape(const Matrix2D& m, WorldShape& out) const {
    // Sample returns null for an unusable shape, which keeps the area out of the casts.
    out.usable = usable_;
    out.axisAligned = false;
    if (!usable_) {
        out.corners.clear();
        out.minX = out.minY = out.maxX = out.maxY = 0;
        return;
    }
    // The offset shifts the outline before the object's matrix places it.
    Matrix2D shifted = m;
    // Moving the offset into the translation gives the same result as adding it to each point.
    // With a = 2, offset 3 and tx = 1 the new tx is 7, so a point at 1 lands on 9, as 2 * (1 + 3)
    // + 1 does.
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
    // The old velocity is not kept, so a body switched back from static starts at rest.
    if (t == RigidbodyType2D::Static) velocity_ = {};
}

Vector2 Rigidbody2D::position() const {
    const Transform* t = transform();
    return t ? t->position().xy() : Vector2{};
}
}  // namespace engine
