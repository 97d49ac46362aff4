// Particle emission, simulation and drawing.
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/time.h"

namespace engine {

namespace {
// Runs a particle system from emission to draw list. Play and the steady rate in Simulate both go
// through Emit, which caps the count and has EmitOne fill in each new particle from the settings.
// Update ages and moves the live particles through Simulate, then may destroy the whole object.
// AppendCommands turns what is left in particles_ into sprite commands without changing it.
// World-space particles get the system's matrix once, at emission, while local ones get it at each
// draw.
constexpr float kGravity = 9.81f;

// Draws from a range only when it is one, so constant settings leave the shared random source alone.
float Draw(const ParticleRange& r) {
    return r.min == r.max ? r.min : Random::Range(r.min, r.max);
}
// One random number blends all the channels, so the result lies on the line between the two
// colours.
Color Draw(const ParticleColorRange& r) {
    return r.min == r.max ? r.min : Lerp(r.min, r.max, Random::Value());
}

Matrix2D Place(Vector2 p, float degrees) {
    if (degrees == 0) return {1, 0, 0, 1, p.x, p.y};
    return Matrix2D::TRS(p, degrees, {1, 1});
}
}  // namespace

void ParticleSystem::Start() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(settings.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    // Without the emitted_ test, an idle system that has not been played yet would count as spent
    // and be destroyed on its first update.
    if (settings.destroyWhenSpent && emitted_ && IsSpent()) engine::Destroy(gameObject());
}

void ParticleSystem::Play() {
    playing_ = true;
    // Drops the fraction left from an earlier run, so each Play starts its steady rate from zero.
    emitDebt_ = 0;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int n) {
    if (n <= 0 || !gameObject()) return;
    // With a maximum of 1000 and 990 alive, Emit(50) adds 10. Room turns negative if the maximum
    // is lowered below the live count, which the second check on n catches.
    const int room = std::max(settings.maxParticles, 0) - particleCount();
    n = std::min(n, room);
    if (n <= 0) return;
    const Matrix2D world = WorldMatrix(transform());
    for (int i = 0; i < n; ++i) EmitOne(world);
    emitted_ = true;
}

void ParticleSystem::EmitOne(const Matrix2D& world) {
    const ParticleSettings& s = settings;
    Particle p;
    // The floor keeps the lifetime above zero, because AppendCommands divides by it.
    p.lifetime = std::max(Draw(s.startLifetime), 1e-4f);
    const float speed = Draw(s.startSpeed);
    const float half = std::clamp(s.shapeArc, 0.0f, 360.0f) * 0.5f;
    const float angle =
        (half > 0 ? s.shapeDirection + Random::Range(-half, half) : s.shapeDirection) * kDeg2Rad;
    const Vector2 dir{std::cos(angle), std::sin(angle)};
    Vector2 start{};
    if (s.shapeRadius > 0) {
        // Uniform over the disc: the square root spreads points evenly by area.
        const float r = s.shapeRadius * std::sqrt(Random::Value());
        const float a = Random::Range(0.0f, 2 * kPi);
        start = {r * std::cos(a), r * std::sin(a)};
    }
    p.startSize = std::max(Draw(s.startSize), 0.0f);
    p.rotation = Draw(s.startRotation);
    p.angularVelocity = Draw(s.angularVelocity);
    p.startColor = Draw(s.startColor);
    const int cells = std::max(s.sheetColumns, 1) * std::max(s.sheetRows, 1);
    if (s.sheetAnimation == SheetAnimation::RandomFrame && cells > 1) p.frame = Random::Range(0, cells);
    if (s.simulationSpace == ParticleSpace::World) {
        p.position = world.Apply(start);
        // Normalizing after the transform keeps the object's scale from changing the speed.
        p.velocity = world.ApplyVector(dir).Normalized() * speed;
    } else {
        p.position = start;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt > 0) {
        const float fall = kGravity * settings.gravityModifier * dt;
        // Survivors slide down over expired particles in the same vector, keeping their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity.y -= fall;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
            particles_[kept++] = p;
        }
        particles_.resize(kept);
    }
    // Emission follows the movement loop, so new particles are not aged or moved in the step that
    // made them.
    if (playing_ && settings.rateOverTime > 0 && dt > 0) {
        // At 10 per second and a dt of 0.25, the debt is 2.5: two are emitted and 0.5 carries
        // over. The whole part is paid off even when Emit hits the cap, so no backlog builds up.
        emitDebt_ += settings.rateOverTime * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::AppendCommands(DrawList& out) {
    if (particles_.empty()) return;
    const ParticleSettings& s = settings;
    const bool local = s.simulationSpace == ParticleSpace::Local;
    const Matrix2D world = local ? WorldMatrix(transform()) : Matrix2D{};
    const int columns = std::max(s.sheetColumns, 1), rows = std::max(s.sheetRows, 1);
    const int cells = columns * rows;
    // Pictures keep their shape: the longer side is the particle's size.
    Vector2 shape{1, 1};
    {
        const Sprite cell = cells > 1 ? Sprite::Frame(s.sprite, columns, rows, 0) : s.sprite;
        const Vector2 px = cell.pixelSize;
        // A 200 by 100 cell gives {1, 0.5}; an empty size leaves the square.
        if (px.x > 0 && px.y > 0) shape = px.x >= px.y ? Vector2{1, px.y / px.x} : Vector2{px.x / px.y, 1};
    }
    for (const Particle& p : particles_) {
        const float t = Clamp01(p.age / p.lifetime);
        const float size = p.startSize * Lerp(1.0f, s.endSize, t);
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.picture = s.sprite.picture;
        c.transform = local ? world * Place(p.position, p.rotation) : Place(p.position, p.rotation);
        c.size = shape * size;
        c.color = p.startColor * Lerp(Color::White(), s.endColor, t);
        if (cells > 1) {
            // With 4 cells, t = 0.5 shows frame 2; the min keeps t = 1 on the last frame.
            const int frame = s.sheetAnimation == SheetAnimation::RandomFrame
                                  ? p.frame
                                  : std::min(static_cast<int>(t * static_cast<float>(cells)), cells - 1);
            c.uv = Sprite::Frame(s.sprite, columns, rows, frame).uv;
        } else {
            c.uv = s.sprite.uv;
        }
        out.world.push_back(c);
    }
}

}  // namespace engine
