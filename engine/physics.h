// Trigger physics: box, circle and convex polygon areas, contact-begin events, ray casts against a layer
// mask, and a body with a gravity scale for falling. No rigid-body solver: areas only report overlaps.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics_grid.h"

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
    void SetIsTrigger(bool on);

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
        std::uint32_t builds = 0;  // how often it was made: a shape that stands keeps its count
        bool fresh = false;
        bool usable = false;       // false for a polygon with fewer than three corners
        bool axisAligned = false;  // a box without turning: its bounds are its shape
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        Vector2 center;
        float radius = 0;
        std::vector<Vector2> corners;
    };
    // Brings the world shape up to date with the Transform (cheap when nothing moved).
    const WorldShape& worldShape() const {
        const GameObject* go = gameObject();
        return go ? ShapeAt(go->transform()->chainVersion()) : DetachedShape();
    }

  protected:
    explicit Collider2D(Kind kind) : kind_(kind) {}
    // The local outline changed: the world shape is made again at its next use, and the step looks at it.
    void ShapeChanged();
    // Fills world_ from the world matrix; called only when it is stale.
    virtual void BuildWorldShape(const Matrix2D& m, WorldShape& out) const = 0;

  private:
    friend class Physics2D;
    friend class Rigidbody2D;
    // The same, given the transforms' counts of changes summed up the chain (the step has it at hand).
    // Nothing up the chain changed: the shape stands (most areas stand still from step to step).
    const WorldShape& ShapeAt(std::uint64_t chainVersion) const {
        if (world_.fresh && chainVersion == world_.chainVersion &&
            Transform::parentChanges() == world_.parentChanges)
            return world_;
        return Refresh(chainVersion);
    }
    const WorldShape& Refresh(std::uint64_t chainVersion) const;
    const WorldShape& DetachedShape() const;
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
        if (on != simulated_ && gameObject()) gameObject()->transform()->NoteChanged();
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
    // first. A zero direction meets nothing, and no ray meets an area whose shape is not finite.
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
    // Steps that looked at every area afresh (the first, and any after another world's step took the list
    // of changed transforms); the others looked only at the areas on and below the changed transforms.
    std::uint64_t fullLooks() const { return fullLooks_; }
    // Times the ray casts' index of the areas was made afresh (the first cast, after another world took
    // the list of changed transforms, or once many areas had changed since it was made).
    std::uint64_t castIndexBuilds() const { return castIndexBuilds_; }
    // Ray casts that look at every area of the mask's layers instead of those the index finds near the
    // ray: what the tests compare the index against.
    static inline bool plainCasts = false;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    struct Slot {
        Collider2D* collider = nullptr;
        std::uint32_t serial = 0;
        // Switch-ons of the area and its objects seen at the last step; a change means it was off in
        // between, so its touching pairs begin again.
        std::uint32_t seenSwitchOns = 0;
        // What the last step saw of it: whether it took part, its shape (the count of builds) and whether
        // it was a trigger. Taking part again unchanged makes it still: the pairs between still areas
        // are the last step's, without a look.
        std::uint32_t seenBuilds = 0;
        // The standing grid that took it in and holds it as it still is (another one's epoch: none).
        std::uint32_t gridEpoch = 0;
        bool tookPart = false;
        bool wasTrigger = false;
        bool still = false;
        bool inGrid = false;  // still, and the standing grid holds it
        bool switchedBackOn = false;
        bool dirty = true;                     // moved or changed since the last step looked at it
        std::uint32_t nextOnObject = kNoSlot;  // another area of the same object
    };
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    struct Proxy {
        float minX, minY, maxX, maxY;
        const GameObject* owner;
        std::uint32_t slot;
        std::uint32_t serial;
        bool trigger;
        bool exact;  // the bounds are the shape
        bool still;  // see Slot::still
        bool big;    // met against every area rather than put in the grid
    };
    struct Pair {
        std::uint64_t key;            // earlier serial in the high half
        std::uint32_t first, second;  // slots: first holds the earlier serial
    };
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void AddBody(Rigidbody2D* b);
    void RemoveBody(Rigidbody2D* b);

    // The area's world shape brought up to date if it takes part now (enabled, its objects active and not
    // being destroyed, its body simulated, its outline usable), else nullptr; with the count of its
    // switch-ons when asked.
    static const Collider2D::WorldShape* Sample(const Collider2D& c, std::uint32_t* switchOns);
    void Integrate(float dt);
    // The broad phase (physics_pairs.cpp): the pairs touching now into current_, the new ones among them
    // in order into began_.
    void FindPairs();
    struct Census {
        std::size_t still = 0, inGrid = 0;
    };
    Census GatherAreas();
    // GatherAreas by a look at every slot (the first step, after another world took the changes, or while
    // most areas move), or at those changed since the last step, changed at it, or out of the grid.
    Census GatherEvery(bool full);
    Census GatherChanged();
    // One area that changed: brought up to date, its proxy made if it is not in the standing grid.
    void LookAgain(std::uint32_t slot);
    void ListOut(std::uint32_t slot) {
        if (!stepSlots_[slot].listedOut) {
            stepSlots_[slot].listedOut = true;
            outOfGrid_.push_back(slot);
        }
    }  // Whether every area must be looked at this step; if not, marks the slots of the areas that moved.
    bool NeedsFullLook();
    void MarkAreasBelow(Transform* moved);
    void MarkDirty(std::uint32_t slot) {
        if (slot >= slots_.size()) return;
        slots_[slot].dirty = true;
        if (!stepSlots_[slot].queued) {
            stepSlots_[slot].queued = true;
            stepQueue_.push_back(slot);
        }
        CastSlot& c = castSlots_[slot];
        if (!c.queued) {
            c.queued = true;
            castQueue_.push_back(slot);
        }
    }
    // Takes the list of changed transforms and marks the areas on and below them, for the step and the
    // ray casts alike; notes when another world took it in between, so some changes are unknown.
    void TakeChanges();
    void BuildStandingGrid();
    void DropStandingGrid();
    void PairsAmongLoose();
    void SweepLoose();
    void PairsWithStandingGrid(const Proxy& m);
    void Consider(const Proxy& a, const Proxy& b);
    void SortOutNewPairs();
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
    // This step's areas that take part and are not in the standing grid: moved, new, or not taken in yet.
    std::vector<Proxy> proxies_;
    physics_geometry::CellGrid looseGrid_;  // made again at every step, when there are many
    struct Extent {
        float from, to;
        std::uint32_t id;
    };
    std::vector<Extent> sweep_;  // or sorted along one axis, when there are few
    // Still areas, put in a grid when enough of them stand still, as they were then: areas that moved
    // meet them there, so only what moved is placed in a grid at every step.
    physics_geometry::CellGrid standingGrid_;
    std::vector<Proxy> standing_;
    std::vector<Proxy> remade_;  // the next standing_ while it is made
    std::uint32_t gridEpoch_ = 1;
    bool keepStill_ = false;  // this step keeps the pairs of still areas (see FindPairs)
    std::vector<Pair> current_;
    std::vector<Pair> last_;               // the pairs touching at the last step
    std::vector<Pair> found_;              // this step's pairs with an area that is not still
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

    // The ray casts' index (physics_casts.cpp): every area that took part when it was made, by the cells
    // of a grid its bounds cover, as it stood then. An area changed since leaves it for the loose list,
    // which keeps its bounds as last seen and is looked at by every cast; the index is made again once
    // the loose list grows long. A cast looks only at the cells its ray's bounds cover.
    struct CastArea {
        float minX, minY, maxX, maxY;
        std::uint32_t slot;
        bool present;  // (loose) it takes part as last seen
    };
    struct CastSlot {
        std::uint32_t epoch = 0;  // the index that holds it as it stands (0: none)
        std::uint32_t looseAt = 0;
        bool loose = false;
        bool queued = false;  // changed since the last cast
    };
    struct CastIndex {
        std::uint32_t epoch = 0;          // 0: not made yet
        std::vector<CastArea> areas;      // every area that took part when it was made
        physics_geometry::CellGrid grid;  // of `areas`
        std::vector<CastArea> loose;
    };
    void BringCastIndexUpToDate();
    void BuildCastIndex();
    // The candidates near the ray's bounds, each once, into castFound_; false when the ray's bounds are
    // too large or not numbers, so every area must be looked at.
    bool CastCandidates(float minX, float minY, float maxX, float maxY);
    std::vector<CastSlot> castSlots_;       // beside slots_, kept when a slot is taken again
    std::vector<std::uint32_t> castQueue_;  // slots changed since the last cast
    CastIndex cast_;
    std::uint32_t castEpochs_ = 0;
    bool castMissed_ = false;  // another world took the changes: the index is made again
    std::uint64_t castIndexBuilds_ = 0;
    std::vector<std::uint32_t> castFound_;  // slots, the candidates of one cast

    // Whether a step looked yet, and the count of takings of the changed transforms after its own last
    // one: another taking since means looking at every area.
    bool looked_ = false;
    bool stepMissed_ = false;  // another world took the changes since this world's last step
    std::uint32_t seenTakes_ = 0;
    std::uint64_t fullLooks_ = 0;
    std::vector<Transform*> below_;  // the walk down from a moved transform

    // What lets a step look only at what changed (beside slots_, kept when a slot is taken again): the
    // slots changed since the last step, those changed at it (they stand still now unless changed again),
    // and those that take part outside the standing grid (each needs a proxy at every step; some listed
    // may have left since). With the counts of the slots that take part and of those the grid holds.
    struct StepSlot {
        std::uint64_t lookedAt = 0;  // the step that last looked at it as changed
        bool queued = false;
        bool listedOut = false;
    };
    std::vector<StepSlot> stepSlots_;
    std::vector<std::uint32_t> stepQueue_;
    std::vector<std::uint32_t> touched_, touchedNext_;
    std::vector<std::uint32_t> outOfGrid_;
    std::size_t tookPartCount_ = 0, inGridCount_ = 0, notStill_ = 0;
    std::uint64_t gathers_ = 0;

    // The areas of each object, for that walk: a table from the object to the slot of its latest area
    // (open, probed in line), the others chained through Slot::nextOnObject.
    struct AreaHome {
        const GameObject* object = nullptr;
        std::uint32_t slot = kNoSlot;
    };
    std::size_t HomeOf(const GameObject* go) const;  // its place in homes_, or where it would go
    void AddHome(const GameObject* go, std::uint32_t slot);
    void RemoveHome(const GameObject* go, std::uint32_t slot);
    std::vector<AreaHome> homes_;
    std::size_t homeCount_ = 0;
};

}  // namespace engine
