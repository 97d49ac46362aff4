// Contact-begin events over many steps of a world where most areas stand still and a few move, switch
// off and on, change kind, size or place, go and come: at every step the pairs that begin (and those that
// touch) are the ones a plain all-against-all model of the same world finds. The step keeps the pairs
// of areas that stood still and puts them in a grid of their own; this holds it to the plain answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

namespace {

using PairSet = std::set<std::pair<int, int>>;

std::vector<std::pair<int, int>> g_heard;  // (self, other) for every event

class Ear : public Component {
  public:
    void OnTriggerEnter2D(Collider2D* other) override {
        const Ear* o = other->gameObject()->GetComponent<Ear>();
        g_heard.emplace_back(id, o ? o->id : -1);
    }
    int id = -1;
};

// The world as the test keeps it, next to the engine's: every number a multiple of 1/8, so both sides
// compute touching exactly.
struct Area {
    int id = -1;
    GameObject* object = nullptr;
    Collider2D* collider = nullptr;
    int carrier = -1;  // index of the carrier it rides on, or none
    bool circle = false;
    Vector2 at;      // local to the carrier when it rides one
    float half = 1;  // half the side, or the radius
    bool trigger = true;
    bool enabled = true;
    bool active = true;
    bool gone = false;
    int switchOns = 0;  // how often the test switched it (or its object) back on
};

struct Carrier {
    GameObject* object;
    Vector2 at;
    bool active = true;
    int switchOns = 0;
};

class StillPairsTest : public ::testing::Test {
  protected:
    void SetUp() override { g_heard.clear(); }

    float Eighths(int lo, int hi) {
        return static_cast<float>(lo + static_cast<int>(Next() % (hi - lo + 1))) / 8;
    }
    std::uint32_t Next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return seed_ >> 8;
    }

    Vector2 WorldAt(const Area& a) const {
        return a.carrier < 0 ? a.at : a.at + carriers_[static_cast<std::size_t>(a.carrier)].at;
    }
    bool TakesPart(const Area& a) const {
        if (a.gone || !a.enabled || !a.active) return false;
        return a.carrier < 0 || carriers_[static_cast<std::size_t>(a.carrier)].active;
    }
    int SwitchOns(const Area& a) const {
        return a.switchOns + (a.carrier < 0 ? 0 : carriers_[static_cast<std::size_t>(a.carrier)].switchOns);
    }
    static bool Touch(const Area& p, Vector2 pa, const Area& q, Vector2 qa) {
        const float dx = std::fabs(pa.x - qa.x), dy = std::fabs(pa.y - qa.y);
        if (p.circle && q.circle) return dx * dx + dy * dy <= (p.half + q.half) * (p.half + q.half);
        if (!p.circle && !q.circle) return dx <= p.half + q.half && dy <= p.half + q.half;
        const Area& box = p.circle ? q : p;
        const Area& circle = p.circle ? p : q;
        const float ox = std::max(dx - box.half, 0.0f), oy = std::max(dy - box.half, 0.0f);
        return ox * ox + oy * oy <= circle.half * circle.half;
    }
    PairSet Touching() const {
        PairSet out;
        for (const Area& p : areas_)
            for (const Area& q : areas_) {
                if (p.id >= q.id || !TakesPart(p) || !TakesPart(q) || (!p.trigger && !q.trigger)) continue;
                if (Touch(p, WorldAt(p), q, WorldAt(q))) out.emplace(p.id, q.id);
            }
        return out;
    }

    void Add() {
        Area a;
        a.id = static_cast<int>(areas_.size());
        a.circle = Next() % 2;
        a.half = Eighths(2, 12);
        a.trigger = Next() % 4 != 0;
        a.carrier = Next() % 5 == 0 ? static_cast<int>(Next() % carriers_.size()) : -1;
        a.at = {Eighths(-80, 80), Eighths(-80, 80)};
        a.object = GameObject::Create(
            "area" + std::to_string(a.id),
            a.carrier < 0 ? nullptr : carriers_[static_cast<std::size_t>(a.carrier)].object->transform());
        a.object->transform()->SetLocalPosition(a.at);
        if (a.circle)
            a.collider = a.object->AddComponent<CircleCollider2D>(a.half);
        else
            a.collider = a.object->AddComponent<BoxCollider2D>(Vector2{2 * a.half, 2 * a.half});
        a.collider->SetIsTrigger(a.trigger);
        a.object->AddComponent<Ear>()->id = a.id;
        areas_.push_back(a);
    }

    void SetSize(Area& a, float half) {
        a.half = half;
        if (a.circle)
            static_cast<CircleCollider2D*>(a.collider)->SetRadius(half);
        else
            static_cast<BoxCollider2D*>(a.collider)->SetSize({2 * half, 2 * half});
    }

    // One change to the world, the same on both sides.
    void Change() {
        Area* live = nullptr;
        for (int tries = 0; tries < 8 && !live; ++tries) {
            Area& a = areas_[Next() % areas_.size()];
            if (!a.gone) live = &a;
        }
        if (!live) return;
        Area& a = *live;
        Transform* t = a.object->transform();
        // Mere moves, resizes and kinds: what the step learns of without looking at every area.
        static constexpr int kMoves[] = {0, 1, 2, 3, 4, 8, 9, 10};
        switch (movesOnly_ ? kMoves[Next() % 8] : static_cast<int>(Next() % 12)) {
            case 0:
            case 1:
            case 2:  // a small move
                a.at = a.at + Vector2{Eighths(-4, 4), Eighths(-4, 4)};
                t->SetLocalPosition(a.at);
                break;
            case 3:  // far away and back before the step: nothing to see
                t->SetLocalPosition(Vector3{a.at.x + 500, a.at.y - 300, 0});
                t->SetLocalPosition(a.at);
                break;
            case 4:  // a jump to anywhere
                a.at = {Eighths(-80, 80), Eighths(-80, 80)};
                t->SetLocalPosition(a.at);
                break;
            case 5:  // switched over
                if (!a.enabled) ++a.switchOns;
                a.enabled = !a.enabled;
                a.collider->SetEnabled(a.enabled);
                break;
            case 6:  // off and on again between two steps
                a.collider->SetEnabled(false);
                a.collider->SetEnabled(true);
                a.enabled = true;
                ++a.switchOns;
                break;
            case 7:  // its object switched over
                if (!a.active) ++a.switchOns;
                a.active = !a.active;
                a.object->SetActive(a.active);
                break;
            case 8:  // the other kind of contact
                a.trigger = !a.trigger;
                a.collider->SetIsTrigger(a.trigger);
                break;
            case 9:  // another size, or the same size set again
                SetSize(a, Next() % 3 == 0 ? a.half : Eighths(2, 12));
                break;
            case 10: {  // a carrier moves or switches over, taking its riders along
                Carrier& c = carriers_[Next() % carriers_.size()];
                if (!movesOnly_ && Next() % 3 == 0) {
                    if (!c.active) ++c.switchOns;
                    c.active = !c.active;
                    c.object->SetActive(c.active);
                } else {
                    c.at = c.at + Vector2{Eighths(-8, 8), Eighths(-8, 8)};
                    c.object->transform()->SetLocalPosition(c.at);
                }
                break;
            }
            default:  // gone, and another made
                a.gone = true;
                Destroy(a.collider);
                Add();
                break;
        }
    }

    // Steps the engine and the model once; the events must be the model's new pairs, both ways round.
    void StepAndCompare(int step) {
        const PairSet now = Touching();
        PairSet expected;
        for (const auto& p : now) {
            const bool wasTouching = before_.count(p) != 0;
            // An area made since the last step has no count seen yet: it is new, not back on.
            const auto switchedOn = [&](int i) {
                const auto k = static_cast<std::size_t>(i);
                return k < seenOns_.size() && SwitchOns(areas_[k]) != seenOns_[k];
            };
            const bool backOn = switchedOn(p.first) || switchedOn(p.second);
            if (!wasTouching || backOn) expected.insert(p);
        }
        g_heard.clear();
        engine.physics().Step(0.02f);
        PairSet began;
        std::size_t events = 0;
        for (const auto& [self, other] : g_heard) {
            began.emplace(std::min(self, other), std::max(self, other));
            ++events;
        }
        ASSERT_EQ(began, expected) << "step " << step;
        EXPECT_EQ(events, 2 * expected.size()) << "step " << step;
        EXPECT_EQ(engine.physics().touchingPairCount(), now.size()) << "step " << step;
        before_ = now;
        seenOns_.resize(areas_.size());
        for (const Area& a : areas_) seenOns_[static_cast<std::size_t>(a.id)] = SwitchOns(a);
    }

    Engine engine;
    bool movesOnly_ = false;
    std::uint32_t seed_ = 1;
    std::vector<Area> areas_;
    std::vector<Carrier> carriers_;
    PairSet before_;
    std::vector<int> seenOns_;
};

}  // namespace

TEST_F(StillPairsTest, BeginningPairsMatchAPlainModelThroughStillAndBusySpells) {
    for (std::uint32_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        seed_ = round * 7919u;
        for (int i = 0; i < 3; ++i) {
            GameObject* o = GameObject::Create("carrier" + std::to_string(i));
            carriers_.push_back({o, {Eighths(-40, 40), Eighths(-40, 40)}});
            o->transform()->SetLocalPosition(carriers_.back().at);
        }
        for (int i = 0; i < 150; ++i) Add();
        seenOns_.assign(areas_.size(), 0);
        // Quiet spells (a few changes a step: most areas stand still) and busy ones (most areas change),
        // so the still areas' grid is made, used, given up and made again.
        for (int step = 0; step < 160; ++step) {
            const bool busy = (step / 40) % 2 == 1;
            const int changes = busy ? 200 : static_cast<int>(Next() % 6);
            for (int i = 0; i < changes; ++i) Change();
            StepAndCompare(step);
            if (HasFatalFailure()) return;
        }
        for (Area& a : areas_)
            if (!a.gone) Destroy(a.object);
        for (Carrier& c : carriers_) Destroy(c.object);
        engine.physics().Step(0.02f);
        // Every change above reached the step through the transforms it touched: it never had to look
        // at every area after its first.
        EXPECT_EQ(engine.physics().fullLooks(), 1u);
        areas_.clear();
        carriers_.clear();
        before_.clear();
    }
}

TEST_F(StillPairsTest, MereMovesMatchThePlainModelWithoutLookingAtEveryArea) {
    // Nothing switched, destroyed or re-parented after the first step: every later step looks only at the
    // areas that moved (or whose carriers did) and must still find exactly the model's pairs.
    movesOnly_ = true;
    seed_ = 104729u;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create("carrier" + std::to_string(i));
        carriers_.push_back({o, {Eighths(-40, 40), Eighths(-40, 40)}});
        o->transform()->SetLocalPosition(carriers_.back().at);
    }
    for (int i = 0; i < 150; ++i) Add();
    seenOns_.assign(areas_.size(), 0);
    for (int step = 0; step < 160; ++step) {
        const bool busy = (step / 40) % 2 == 1;
        const int changes = busy ? 200 : static_cast<int>(Next() % 6);
        for (int i = 0; i < changes; ++i) Change();
        StepAndCompare(step);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(engine.physics().fullLooks(), 1u);
}
