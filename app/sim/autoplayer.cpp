#include "app/sim/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "vocabulary/grid.h"

namespace {
constexpr float kHopSeconds = 0.2f;  // a hop's flight, as the player's jump takes it
// How far back it keeps what it saw: its longest reaction plus the half second it judges motion over.
constexpr double kMemorySeconds = 1.2;
constexpr int kMaxHoldFrames = 5;

// Fixed before any content was tuned by them; see the balance note for what they were chosen from.
constexpr Skill kSkills[] = {
    {"weak", 2, 0.42f, 0.07f, 0.25f},
    {"typical", 3, 0.30f, 0.035f, 0.18f},
    {"strong", 5, 0.20f, 0.012f, 0.12f},
};

// What a player learns of the hazards by watching them: a guard turns this far from a wall, a cannon ball
// rolls this fast and is this big.
constexpr float kGuardTurn = 1.2f;
constexpr float kBallSpeed = 5.0f, kBallRadius = 0.25f;
// The risk of what might happen rather than what is seen coming.
constexpr float kMaybe = 0.4f;

// x folded back into [lo, hi] as a thing bouncing between them moves.
float Fold(float x, float lo, float hi) {
    const float span = hi - lo;
    float u = std::fmod(x - lo, 2 * span);
    if (u < 0) u += 2 * span;
    return lo + (u <= span ? u : 2 * span - u);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
engine::Rect Grow(engine::Rect r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}
engine::Rect Shift(engine::Rect r, engine::Vector2 by) {
    return {r.x + by.x, r.y + by.y, r.width, r.height};
}
// Where a hop started at `from` in `direction` is after t seconds: the quadratic curve up and over that
// the jump follows, eased out.
engine::Vector2 HopPoint(engine::Vector2 from, int direction, float t) {
    const float s = std::clamp(t / kHopSeconds, 0.0f, 1.0f);
    const float u = 1 - (1 - s) * (1 - s);
    const engine::Vector2 e{from.x + grid::OffsetX(direction), from.y + grid::LevelHeight};
    const engine::Vector2 c{from.x, e.y};
    const float a = (1 - u) * (1 - u), b = 2 * (1 - u) * u, d = u * u;
    return {a * from.x + b * c.x + d * e.x, a * from.y + b * c.y + d * e.y};
}
}  // namespace

const Skill* SkillNamed(const std::string& name) {
    for (const Skill& s : kSkills)
        if (name == s.name) return &s;
    return nullptr;
}

Perception& SeenHistory::PushBack() {
    if (count_ == slots_.size()) {
        // Full: grows by one at the end, the oldest first again.
        std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
        head_ = 0;
        // Room for more than a screen ever shows, so that a slot's lists do not grow one slot at a time as
        // the ring comes round to it.
        Perception& added = slots_.emplace_back();
        added.platforms.reserve(64);
        added.hazards.reserve(32);
        added.walls.reserve(32);
        added.cannons.reserve(16);
    }
    ++count_;
    return slots_[(head_ + count_ - 1) % slots_.size()];
}

void SeenHistory::PopFront() {
    head_ = (head_ + 1) % slots_.size();
    --count_;
}

Autoplayer::Autoplayer(engine::Engine& engine, const Skill& skill, std::uint64_t seed,
                       CharacterAbility ability)
    : engine_(engine), skill_(skill), random_(seed ^ 0xb07'5eed'0000'0001ULL), ability_(ability) {}

// The looks' times never go back (the game's clock does not), so the first one after `time` is found by
// halving.
std::size_t Autoplayer::FirstAfter(double time) const {
    std::size_t lo = 0, hi = history_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (history_[mid].time > time)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

const Perception* Autoplayer::ViewAt(double time) const {
    const std::size_t after = FirstAfter(time + 1e-9);
    return after == 0 ? nullptr : &history_[after - 1];
}

const Perception* Autoplayer::Before(const Perception& view, double seconds) const {
    return ViewAt(view.time - seconds);
}

engine::Vector2 Autoplayer::VelocityOf(const SeenHazard& h, const Perception& view) const {
    const Perception* earlier = Before(view, 0.1);
    if (!earlier || earlier == &view || earlier->time >= view.time) return {};
    for (const SeenHazard& e : earlier->hazards)
        if (e.id == h.id) {
            const float dt = static_cast<float>(view.time - earlier->time);
            return {(h.box.x - e.box.x) / dt, (h.box.y - e.box.y) / dt};
        }
    return {};
}

bool Autoplayer::RecentlyMoved(const SeenHazard& h, const Perception& view, double seconds) const {
    // From the first look not older than `seconds` before the view.
    std::size_t i = FirstAfter(view.time - seconds);
    while (i > 0 && !(history_[i - 1].time < view.time - seconds)) --i;
    for (; i < history_.size(); ++i) {
        const Perception& p = history_[i];
        if (p.time > view.time) break;
        for (const SeenHazard& e : p.hazards)
            if (e.id == h.id &&
                (std::fabs(e.box.x - h.box.x) > 0.02f || std::fabs(e.box.y - h.box.y) > 0.02f))
                return true;
    }
    return false;
}

// How sure it is that something will touch it if it hops `direction` from `from` (0 for no hop: staying)
// and then stands `dwell` seconds where it lands, judging from `view`, seen its reaction time ago.
float Autoplayer::Risk(const Perception& view, engine::Vector2 from, int direction, float dwell,
                       bool ignoreSpikes) const {
    const float late = static_cast<float>(engine_.clock().time - view.time);
    const float hop = direction == 0 ? 0.0f : kHopSeconds;
    float risk = 0;
    for (const SeenHazard& h : view.hazards) {
        if (ignoreSpikes && h.kind == SeenHazard::Kind::Spike) continue;
        engine::Vector2 v = VelocityOf(h, view);
        engine::Rect box = h.box;
        if (h.kind == SeenHazard::Kind::Barrier) {
            // Still and open lets one through; shaking, closing, shut or opening does not.
            const bool shut = std::fabs(v.x) > 0.05f || RecentlyMoved(h, view, 0.35);
            if (shut) box = {-20, box.y, 40, box.height};
            v = {};
        } else if (h.kind == SeenHazard::Kind::Spike) {
            v = {};  // a spike hurts until it has gone, sinking or not
        }
        // A guard turns at the walls of its level.
        const SeenWalls* walls = h.kind == SeenHazard::Kind::Guard ? view.WallsOf(h.level) : nullptr;
        const float far = (direction == 0 ? 0 : kHopSeconds) + dwell;
        // Quick look: nothing near the band it passes through.
        const float top = from.y + (direction == 0 ? 1.5f : grid::LevelHeight + 1.5f);
        const float reach = std::fabs(v.x) * (late + far) + std::fabs(v.y) * (late + far) + 2;
        if (box.y > top + reach || box.y + box.height < from.y - 1 - reach) continue;
        for (float t = 0; t <= hop + dwell + 1e-4f; t += 0.04f) {
            const engine::Vector2 at = direction == 0 ? from : HopPoint(from, direction, t);
            const float ahead = late + t;
            // The further ahead it guesses, the more room it leaves.
            const float room = skill_.margin + 0.12f * ahead * (std::fabs(v.x) + std::fabs(v.y));
            engine::Rect predicted = Grow(Shift(box, {v.x * ahead, v.y * ahead}), room);
            if (walls && walls->right - walls->left > 2 * kGuardTurn) {
                const float half = box.width * 0.5f;
                const float centre =
                    Fold(box.x + half + v.x * ahead, walls->left + kGuardTurn, walls->right - kGuardTurn);
                predicted.x = centre - half - room;
            }
            if (Overlap(PlayerBoxAt(at), predicted)) {
                risk = std::max(risk, h.kind == SeenHazard::Kind::Spike ? 1.0f : 1.0f - 0.3f * t);
                break;
            }
        }
    }
    // A cannon in view may fire at any moment: a ball fired from now on has rolled at most its speed times
    // the time since; standing in that stretch of its lane is a chance, not a certainty.
    for (const SeenCannon& c : view.cannons) {
        const float top = from.y + (direction == 0 ? 1.5f : grid::LevelHeight + 1.5f);
        if (c.ballStart.y > top || c.ballStart.y < from.y - 1) continue;
        for (float t = 0; t <= hop + dwell + 1e-4f; t += 0.04f) {
            const engine::Vector2 at = direction == 0 ? from : HopPoint(from, direction, t);
            const float reach = kBallSpeed * (late + t);
            const float a = c.ballStart.x, b = c.ballStart.x + c.direction * reach;
            const engine::Rect lane = Grow({std::min(a, b) - kBallRadius, c.ballStart.y - kBallRadius,
                                            std::fabs(b - a) + 2 * kBallRadius, 2 * kBallRadius},
                                           skill_.margin);
            if (Overlap(PlayerBoxAt(at), lane)) {
                risk = std::max(risk, kMaybe);
                break;
            }
        }
    }
    // The lava: it follows a climbing player at a distance and, once the climb stalls, rises towards it at
    // the pace a player soon learns; only that rise can reach.
    constexpr float kLavaRise = 1.2f;
    const float feet = (direction == 0 ? from.y : from.y + grid::LevelHeight) - 0.3f;
    if (view.lavaTop + kLavaRise * (late + hop + dwell) + 0.3f >= feet) risk = std::max(risk, 1.0f);
    return risk;
}

float Autoplayer::RiskStaying(const Perception& view, float seconds) const {
    return Risk(view, view.player, 0, seconds, false);
}

float Autoplayer::ItemValue(const Perception& view, PlatformSpawnItem item) const {
    switch (item) {
        case PlatformSpawnItem::Diamond:
            return 1;
        case PlatformSpawnItem::Gold:
            return 2;
        case PlatformSpawnItem::RandomBox:
            return 3;
        case PlatformSpawnItem::Rocket:
            return 5;
        case PlatformSpawnItem::Magnet:
            return 1;
        case PlatformSpawnItem::Life:
            return view.lives < view.maxLives ? 8.0f : 1.0f;
        case PlatformSpawnItem::Bomb:
            return 3;
        case PlatformSpawnItem::ToxicGas:
            return -3;
        case PlatformSpawnItem::Mist:
            return -0.5f;
        case PlatformSpawnItem::Enermy:
            return -6;
        case PlatformSpawnItem::PlatformTrap:
        case PlatformSpawnItem::PlatformTrapNoDismiss:
            return -12;
        default:
            return 0;
    }
}

// The best it can make of the levels above (level, column), as far as it looks and sees.
float Autoplayer::PathValue(const Perception& view, int level, int column, int depth) const {
    const SeenPlatform* p = view.PlatformAt(level, column);
    if (!p) return view.PlaceInView(level, column) ? -100.0f : 0.0f;  // nothing to land on, or not seen
    float value = ItemValue(view, p->item);
    if (depth <= 0 || level + 1 > view.topVisibleLevel) return value;
    float best = -1e9f;
    bool any = false;
    for (int d : {-1, 1})
        if (view.PlatformAt(level + 1, column + d) && level + 1 <= view.topVisibleLevel) {
            best = std::max(best, PathValue(view, level + 1, column + d, depth - 1));
            any = true;
        }
    // Nearer things count more: they are surer.
    return any ? value + 0.85f * best : value;
}

void Autoplayer::Hop(int direction) {
    engine_.input().SetVirtual("Horizontal", static_cast<float>(direction));
    holding_ = direction;
    heldFrames_ = 0;
    ++hops_;
}

void Autoplayer::TapAbility(const Perception& view) {
    engine_.input().PushTap(view.abilityButton);
    lastAbilityTap_ = engine_.clock().time;
}

const Perception& Autoplayer::Look() {
    // Only a view in which the player stands, alive, is ever acted on (ViewToActOn); the others are
    // kept for how the hazards in them moved.
    // While a hop is held, whatever is seen comes before the act it belongs to (actedAt_ is set when it is
    // let go), so it is never acted on either.
    Perceive(engine_, history_.PushBack(), scene_, holding_ != 0 ? Details::Never : Details::WhenActable);
    while (history_.size() > 2 && history_.front().time < history_.back().time - kMemorySeconds)
        history_.PopFront();
    return history_.back();
}

bool Autoplayer::HopUnderWay(const Perception& fresh) {
    if (holding_ == 0) return false;
    // The direction is held until the player leaves the ground, then let go.
    ++heldFrames_;
    if (!fresh.standing || heldFrames_ >= kMaxHoldFrames) {
        engine_.input().SetVirtual("Horizontal", 0);
        holding_ = 0;
        // What was seen before the player left the ground no longer counts.
        actedAt_ = fresh.time;
    }
    return true;
}

const Perception* Autoplayer::ViewToActOn() {
    // What was seen a reaction time ago, and only what was seen after the last act.
    if (!episodeOpen_) episodeDelay_ = skill_.reaction * random_.Range(0.8f, 1.2f);
    const Perception* view = ViewAt(engine_.clock().time - episodeDelay_);
    if (!view || view->time <= actedAt_ + 1e-9 || !view->standing || !view->alive) return nullptr;
    if (!episodeOpen_) {
        episodeOpen_ = true;
        episodeSeenAt_ = view->time;
        slip_ = random_.Value() < skill_.errorRate;
    }
    return view;
}

void Autoplayer::WeighMoves(const Perception& view, Move (&moves)[2]) const {
    const int level = view.playerLevel, column = view.playerColumn;
    const float dwell = skill_.reaction + 0.05f;
    for (int i = 0; i < 2; ++i) {
        Move& m = moves[i];
        m.direction = i == 0 ? -1 : 1;
        m.exists = view.PlatformAt(level + 1, column + m.direction) != nullptr;
        // A platform beyond the screen's edge is not seen; but every platform has one above it, so when
        // the side that is on screen is empty, the other side has it.
        const int other = column - m.direction;
        m.guessed = !m.exists && !view.PlaceInView(level + 1, column + m.direction) &&
                    column + m.direction >= 1 && column + m.direction <= 7 &&
                    (other < 1 || other > 7 ||
                     (view.PlaceInView(level + 1, other) && !view.PlatformAt(level + 1, other)));
        if (m.guessed) m.exists = true;
        if (!m.exists) continue;
        m.value = PathValue(view, level + 1, column + m.direction, skill_.lookAhead);
        m.risk = Risk(view, view.player, m.direction, dwell, false);
        m.riskBesidesSpike = m.risk > 0 ? Risk(view, view.player, m.direction, dwell, true) : 0;
    }
}

int Autoplayer::Slip(const Move (&moves)[2]) {
    slip_ = false;
    ++slips_;
    // One slip in eight goes the wrong way, whatever lies there; the rest ignore the threat they saw.
    if (random_.Range(0, 8) == 0) {
        const Move& best = moves[0].value >= moves[1].value ? moves[0] : moves[1];
        return -best.direction;
    }
    const Move* pick = nullptr;
    for (const Move& m : moves)
        if (m.exists && (!pick || m.value > pick->value)) pick = &m;
    return pick ? pick->direction : 0;
}

int Autoplayer::Choose(const Perception& view, const Move (&moves)[2], float stayRisk) const {
    const Move* safest = nullptr;   // the clear move worth most
    const Move* best = nullptr;     // the move worth most, clear or not
    const Move* onSpike = nullptr;  // clear but for a spike where it lands, worth most
    for (const Move& m : moves) {
        if (!m.exists) continue;
        if (m.risk <= 0 && (!safest || m.value > safest->value)) safest = &m;
        if (m.risk > 0 && m.riskBesidesSpike <= 0 && (!onSpike || m.value > onSpike->value)) onSpike = &m;
        if (!best || m.value > best->value) best = &m;
    }
    if (!best) return 0;
    if (!safest) {
        // Only chances in the way (a cannon that may fire): waiting would not make them go away.
        for (const Move& m : moves)
            if (m.exists && m.risk <= kMaybe &&
                (!safest || m.risk < safest->risk || (m.risk == safest->risk && m.value > safest->value)))
                safest = &m;
    }
    if (safest) {
        // A clear hop goes, unless a better path is only held up for a moment and staying is safe.
        if (safest != best && best->value - safest->value >= 5 && stayRisk <= 0 &&
            view.time - episodeSeenAt_ < 2.0)
            return 0;
        return safest->direction;
    }
    // Only spikes in the way: a spike that can be dismissed sinks within a second of one coming near;
    // after that long it stays, and the hit is taken rather than the lava.
    if (onSpike && (stayRisk > 0 || view.time - episodeSeenAt_ > 1.1)) return onSpike->direction;
    // Nothing is clear: wait while staying is safe; otherwise take the least bad hop.
    if (stayRisk <= 0) return 0;
    const Move* least = nullptr;
    for (const Move& m : moves)
        if (m.exists && (!least || m.risk < least->risk || (m.risk == least->risk && m.value > least->value)))
            least = &m;
    return least->direction;
}

void Autoplayer::BeforeFrame() {
    const Perception& fresh = Look();
    if (!fresh.inRun || !fresh.alive) {
        if (holding_ != 0) engine_.input().SetVirtual("Horizontal", 0);
        holding_ = 0;
        return;
    }
    if (HopUnderWay(fresh)) return;
    const Perception* view = ViewToActOn();
    if (!view) return;
    if (view->abilityLit && engine_.clock().time - lastAbilityTap_ > 0.5 &&
        (ability_ != CharacterAbility::Life || view->lives < view->maxLives)) {
        TapAbility(*view);
        return;
    }
    Move moves[2];
    WeighMoves(*view, moves);
    const float stayRisk = RiskStaying(*view, kHopSeconds + 0.1f);
    const int direction = slip_ ? Slip(moves) : Choose(*view, moves, stayRisk);
    if (direction == 0) return;  // waiting
    episodeOpen_ = false;
    Hop(direction);
}
