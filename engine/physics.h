// Trigger physics: box, circle and convex polygon areas, contact-begin events, ray casts against a layer
// mask, and a body with a gravity scale for falling. No rigid-body solver: areas only report overlaps.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Physics2D;
class Rigidbody2D;

// Every layer: the default mask of the queries.
constexpr std::uint32_t kAllLayers = 0xffffffffu;

// An area: the shape of its object, following the object's Transform (position, rotation, scale and
// parents). It takes part while it is enabled, its object is active in the hierarchy and not being
// destroyed, and the body on its object (if any) is simulated.
class Collider2D : public Component {
  public:
    enum class Kind { Box, Circle, Polygon };

    ~Collider2D() override;
    void Awake() override;
    void OnDestroy() override;

    Kind kind() const { return kind_; }

    // A trigger reports contacts with every other area; two areas that are both solid (not triggers)
    // ignore each other, as there is no solver to push them apart. Ray casts see both.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on) { isTrigger_ = on; }

    // Shift of the shape in the object's local space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o);

    // The body on the same object, or nullptr.
    Rigidbody2D* attachedRigidbody() const { return body_; }

    // The world-space bounding rectangle of the shape where the object stands now.
    Rect bounds() const;
    // Whether a world point lies inside (or on the edge of) the shape where the object stands now.
    bool OverlapPoint(Vector2 worldPoint) const;

    // The shape in world space, as last brought up to date: a convex polygon counter-clockwise, or a
    // circle (centre, radius).
    struct WorldShape {
        Matrix2D matrix;                 // the object's world matrix it was made from
        std::uint64_t chainVersion = 0;  // and the transforms' counts of changes then
        std::uint32_t parentChanges = 0;
        bool fresh = false;
        bool usable = false;       // false for a polygon with fewer than three corners
        bool axisAligned = false;  // a box without turning: its bounds are its shape
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        Vector2 center;
        float radius = 0;
        std::vector<Vector2> corners;
    };
    // Brings the world shape up to date with the Transform (cheap when nothing moved).
    const WorldShape& worldShape() const;

  protected:
    explicit Collider2D(Kind kind) : kind_(kind) {}
    // The local outline changed: the world shape is made again at its next use.
    void ShapeChanged() { world_.fresh = false; }
    // Fills world_ from the world matrix; called only when it is stale.
    virtual void BuildWorldShape(const Matrix2D& m, WorldShape& out) const = 0;

  private:
    friend class Physics2D;
    friend class Rigidbody2D;
    Kind kind_;
    bool isTrigger_ = true;
    Vector2 offset_{};
    Rigidbody2D* body_ = nullptr;
    Physics2D* physics_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t serial_ = 0;
    mutable WorldShape world_;
};

class BoxCollider2D final : public Collider2D {
  public:
    BoxCollider2D() : Collider2D(Kind::Box) {}
    explicit BoxCollider2D(Vector2 size) : Collider2D(Kind::Box), size_(size) {}
    // Width and height in local units (a negative one counts as its size).
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);

  private:
    void BuildWorldShape(const Matrix2D& m, WorldShape& out) const override;
    Vector2 size_{1, 1};
};

// Under an uneven scale a circle stays a circle, its radius scaled by the larger of the two axes.
class CircleCollider2D final : public Collider2D {
  public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    explicit CircleCollider2D(float radius) : Collider2D(Kind::Circle), radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float r);

  private:
    void BuildWorldShape(const Matrix2D& m, WorldShape& out) const override;
    float radius_ = 0.5f;
};

// A convex outline in local units. Points that are not convex are replaced by their convex hull (with a
// warning); fewer than three points off one line make an area that takes no part (with an error).
class PolygonCollider2D final : public Collider2D {
  public:
    PolygonCollider2D();
    explicit PolygonCollider2D(std::vector<Vector2> points);
    // The outline as used: the convex hull of the given points, counter-clockwise.
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void Awake() override;

  private:
    enum class Problem { None, NotConvex, Flat };
    void BuildWorldShape(const Matrix2D& m, WorldShape& out) const override;
    void ReportProblem() const;
    std::vector<Vector2> points_;
    bool usable_ = false;
    Problem problem_ = Problem::None;
    std::size_t givenCount_ = 0;
};

enum class RigidbodyType2D : std::int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

// A body: a dynamic one falls by gravity times its gravity scale and moves by its velocity at every
// physics step; a kinematic or static one moves only when its Transform is moved. A body that is not
// simulated stays still and the areas of its object take no part in contacts or ray casts.
class Rigidbody2D final : public Component {
  public:
    ~Rigidbody2D() override;
    void Awake() override;
    void OnDestroy() override;

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s) { gravityScale_ = s; }
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on) {
        if (on && !simulated_) ++simulatedCount_;
        simulated_ = on;
    }
    // How often it was simulated again (its areas' pairs then begin anew).
    std::uint32_t simulatedCount() const { return simulatedCount_; }
    RigidbodyType2D bodyType() const { return type_; }
    // A static body has no velocity.
    void SetBodyType(RigidbodyType2D t);
    // The object's world position.
    Vector2 position() const;

  private:
    friend class Physics2D;
    float gravityScale_ = 1;
    Vector2 velocity_{};
    bool simulated_ = true;
    std::uint32_t simulatedCount_ = 0;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Physics2D* physics_ = nullptr;
};

// What a ray cast met: false when it met nothing (or the area has been destroyed since).
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;       // where the ray enters the shape (the origin when it starts inside)
    Vector2 normal;      // the outward normal there (against the ray when it starts inside)
    float distance = 0;  // from the origin along the ray
    float fraction = 0;  // distance / the ray's length (0 for a ray without end)

    explicit operator bool() const { return static_cast<bool>(collider); }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics2D {
  public:
    Physics2D();
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // One physics step: bodies move, then contact-begin events go out, pairs ordered by the areas'
    // creation, the earlier area's object first. A step started from inside one of its events is
    // refused.
    void Step(float dt);

    Vector2 gravity() const { return gravity_; }
    void SetGravity(Vector2 g) { gravity_ = g; }

    // The nearest area on the ray from origin along direction (normalised here) within distance, on a
    // layer of layerMask (bit i = layer i). Triggers and solid areas both count. Ties go to the area made
    // first. A zero direction meets nothing.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                         float distance = std::numeric_limits<float>::infinity(),
                         std::uint32_t layerMask = kAllLayers);
    // Every area on the ray, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                         float distance = std::numeric_limits<float>::infinity(),
                                         std::uint32_t layerMask = kAllLayers);

    // Areas and bodies known to this world (registered at Awake, gone at destruction).
    std::size_t colliderCount() const { return colliderCount_; }
    std::size_t bodyCount() const;
    // Pairs of areas that overlapped at the last step.
    std::size_t touchingPairCount() const { return touchingCount_; }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    struct Slot {
        Collider2D* collider = nullptr;
        std::uint32_t serial = 0;
        // Switch-ons of the area and its objects seen at the last step; a change means it was off in
        // between, so its touching pairs begin again.
        std::uint32_t seenSwitchOns = 0;
        bool switchedBackOn = false;
    };
    struct Proxy {
        float minX, minY, maxX, maxY;
        const GameObject* owner;
        std::uint32_t slot;
        std::uint32_t serial;
        bool trigger;
        bool exact;  // the bounds are the shape
        bool big;    // met against every area rather than put in the grid
    };
    struct CellEntry {
        std::int32_t x, y;            // this cell
        std::int32_t firstX, firstY;  // the area's lower left cell
        float minX, minY, maxX, maxY;
        std::uint32_t proxy;
    };
    struct Pair {
        std::uint64_t key;            // earlier serial in the high half
        std::uint32_t first, second;  // slots: first holds the earlier serial
    };

    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void AddBody(Rigidbody2D* b);
    void RemoveBody(Rigidbody2D* b);

    void Integrate(float dt);
    void FindPairs();
    void Dispatch();
    bool StillTakesPart(std::uint32_t slot, std::uint32_t serial) const;
    bool Deliver(Collider2D* self, std::uint32_t selfSlot, std::uint32_t selfSerial, Collider2D* other,
                 std::uint32_t otherSlot, std::uint32_t otherSerial);
    void CastInto(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask, bool all,
                  std::vector<RaycastHit2D>* out, RaycastHit2D* nearest);

    Vector2 gravity_{0, -9.81f};
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint32_t nextSerial_ = 1;
    std::size_t colliderCount_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    bool bodiesHaveGaps_ = false;

    // Kept from step to step so the steady state allocates nothing.
    std::vector<Proxy> proxies_;
    std::vector<CellEntry> cells_;
    std::vector<std::uint32_t> bucketHead_;
    std::vector<std::uint32_t> chain_;
    std::vector<std::uint32_t> big_;
    std::vector<Pair> current_;
    std::vector<std::uint64_t> touching_;  // hash set of the pairs touching at the last step (0: empty)
    std::vector<std::uint64_t> nextTouching_;
    std::size_t touchingCount_ = 0;
    std::vector<Pair> began_;
    std::vector<Ref<Component>> receivers_;
    bool stepping_ = false;

    // The slots of the areas on the layers of a mask, for ray casts; sorted again whenever an area comes
    // or goes or any object changes its layer.
    struct LayerSlots {
        std::uint32_t mask = 0;
        std::uint32_t layerChanges = 0;
        std::uint64_t areaChanges = 0;
        std::vector<std::uint32_t> slots;
    };
    const std::vector<std::uint32_t>& SlotsOnLayers(std::uint32_t layerMask);
    std::vector<LayerSlots> layerSlots_;
    std::uint64_t areaChanges_ = 0;
};

}  // namespace engine
