// Particle bursts: a ParticleSystem emits particles (at once with Emit, or steadily while playing),
// moves them with a start speed and gravity each frame, and draws each as a small sprite. Every random
// choice comes from the shared engine::Random, so a seeded run gives the same particles.
#pragma once

#include <vector>

#include "engine/render.h"
#include "engine/sprite.h"

namespace engine {

// A value drawn uniformly between min and max for each particle (equal ends give a constant).
struct ParticleRange {
    float min = 0, max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    // The value of a constant range (the upper end of a random one).
    constexpr float constant() const { return max; }
};

// A colour drawn between two colours for each particle (equal ends give a constant).
struct ParticleColorRange {
    Color min, max;
    constexpr ParticleColorRange() = default;
    constexpr ParticleColorRange(Color c) : min(c), max(c) {}  // NOLINT
    constexpr ParticleColorRange(Color a, Color b) : min(a), max(b) {}
    constexpr Color color() const { return max; }
};

enum class ParticleSpace : std::uint8_t {
    World,  // particles stay where they were emitted when the system moves
    Local,  // particles move with the system's object
};

enum class SheetAnimation : std::uint8_t {
    OverLifetime,  // frames play once from the first to the last over each particle's life
    RandomFrame,   // each particle shows one frame drawn at emission
};

struct ParticleSettings {
    // Start values, drawn per particle.
    ParticleRange startLifetime{1};    // seconds
    ParticleRange startSpeed{5};       // world units per second
    ParticleRange startSize{1};        // world units
    ParticleRange startRotation{0};    // degrees
    ParticleRange angularVelocity{0};  // degrees per second
    ParticleColorRange startColor;
    float gravityModifier = 0;  // times 9.81 world units per second squared, downwards
    int maxParticles = 1000;    // emission stops at this many live particles
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool useUnscaledTime = false;  // simulate on real time (keeps moving while the game is paused)

    // Emission while playing.
    bool playOnAwake = false;  // Play() when the component first runs
    float rateOverTime = 0;    // particles per second while playing
    int burstCount = 0;        // particles emitted at once by each Play()

    // Shape: particles start within `radius` of the system's origin and fly off in a direction within
    // `arc` degrees centred on `direction` degrees (0 is +x, 90 is up); an arc of 360 is every direction.
    float shapeRadius = 0;
    float shapeDirection = 90;
    float shapeArc = 360;

    // Over each particle's life the colour goes from its start colour towards start colour x endColor
    // and the size from its start size to start size x endSize.
    Color endColor{1, 1, 1, 1};
    float endSize = 1;

    // A burst's object goes once everything it emitted has died and it is not playing (so templates
    // made for one burst clean up after themselves).
    bool destroyWhenSpent = false;

    // Appearance: the picture, or a sprite sheet of columns x rows frames.
    Sprite sprite;
    int sheetColumns = 1;
    int sheetRows = 1;
    SheetAnimation sheetAnimation = SheetAnimation::OverLifetime;
};

struct Particle {
    Vector2 position;  // world, or local to the system in local space
    Vector2 velocity;
    float rotation = 0;
    float angularVelocity = 0;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor;
    int frame = 0;  // sheet frame drawn at emission (RandomFrame)
};

class ParticleSystem : public Renderer {
  public:
    ParticleSettings settings;

    // Emits n particles at once, now (drawn in this frame's list, moving from the next frame).
    void Emit(int n);
    // Starts emitting: a burst of settings.burstCount, then settings.rateOverTime per second.
    void Play();
    // Stops emitting; live particles run out their lives unless cleared.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Neither playing nor showing any particle: a spent burst that can go.
    bool IsSpent() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Shortcuts used by game code.
    void SetStartColor(Color c) { settings.startColor = ParticleColorRange(c); }
    void SetStartSize(float s) { settings.startSize = ParticleRange(s); }
    void SetSprite(const Sprite& s) { settings.sprite = s; }

    // Advances every particle by dt seconds (the engine calls it each frame with the frame's time).
    void Simulate(float dt);

    void Start() override;
    void Update() override;

  protected:
    void AppendCommands(DrawList& out) override;

  private:
    void EmitOne(const Matrix2D& world);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitted_ = false;  // has ever emitted (a spent system that never emitted is only idle)
    float emitDebt_ = 0;    // fraction of a particle owed by the steady rate
};

}  // namespace engine
