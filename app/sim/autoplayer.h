// Autoplayer: plays a run as a person would. Each frame it looks at the screen (Perceive), but it acts on
// what it saw its reaction time ago, guessing where moving things have gone since; it plans a path a few
// levels up through what it can see, hops when the hop and the stand after it look clear, waits for a
// gap in the hazards while the lava allows, and now and then errs. It hops by holding the "Horizontal"
// axis as the keyboard or the on-screen buttons do, and taps the ability button when it is lit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/perception.h"
#include "engine/random.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Engine;
}

// What it saw, oldest first: a ring of looks. A new look takes the room of the one forgotten longest ago
// (its lists keep their capacity), so once the ring has grown to its longest memory, looking allocates
// nothing.
class SeenHistory {
  public:
    // The slot for a new look, now the newest; it holds what was seen in it before, if anything.
    Perception& PushBack();
    void PopFront();
    std::size_t size() const { return count_; }
    const Perception& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    const Perception& front() const { return (*this)[0]; }
    const Perception& back() const { return (*this)[count_ - 1]; }

  private:
    std::vector<Perception> slots_;
    std::size_t head_ = 0, count_ = 0;
};

// How well it plays: fixed presets, never tuned to the content.
struct Skill {
    const char* name;
    int lookAhead;    // levels above the next one it plans through
    float reaction;   // seconds between seeing and acting (each decision varies it by up to 20 %)
    float errorRate;  // share of levels at which it errs: mostly a hop that ignores a threat it saw,
                      // one slip in six a hop the wrong way
    float margin;     // units of room it wants between itself and a hazard's contact area
};
// "weak", "typical" or "strong"; nullptr for any other name.
const Skill* SkillNamed(const std::string& name);

class Autoplayer {
  public:
    Autoplayer(engine::Engine& engine, const Skill& skill, std::uint64_t seed, CharacterAbility ability);

    // Before every frame of the game scene: looks, decides, gives input.
    void BeforeFrame();

    // What it did, for the report.
    long hops() const { return hops_; }
    long slips() const { return slips_; }

  private:
    struct Move {
        int direction = 0;  // -1, +1
        float risk = 0;     // 0 clear; above 0 a hazard is expected to touch
        float riskBesidesSpike = 0;
        float value = 0;  // what the path through it collects or costs
        bool exists = false;
        bool guessed = false;  // off screen, but it must be there
    };
    // The steps of a frame: look, finish a hop under way, pick the view a reaction time old, weigh the
    // two hops, then slip or choose (a direction, or 0 to wait).
    const Perception& Look();
    bool HopUnderWay(const Perception& fresh);
    const Perception* ViewToActOn();
    void WeighMoves(const Perception& view, Move (&moves)[2]) const;
    int Slip(const Move (&moves)[2]);
    int Choose(const Perception& view, const Move (&moves)[2], float stayRisk) const;

    std::size_t FirstAfter(double time) const;
    const Perception* ViewAt(double time) const;
    const Perception* Before(const Perception& view, double seconds) const;
    engine::Vector2 VelocityOf(const SeenHazard& h, const Perception& view) const;
    bool RecentlyMoved(const SeenHazard& h, const Perception& view, double seconds) const;
    float Risk(const Perception& view, engine::Vector2 from, int direction, float dwell,
               bool ignoreSpikes) const;
    float RiskStaying(const Perception& view, float seconds) const;
    float PathValue(const Perception& view, int level, int column, int depth) const;
    float ItemValue(const Perception& view, PlatformSpawnItem item) const;
    void Hop(int direction);
    void TapAbility(const Perception& view);

    engine::Engine& engine_;
    Skill skill_;
    engine::RandomStream random_;
    CharacterAbility ability_;
    SceneLookup scene_;
    SeenHistory history_;
    int holding_ = 0, heldFrames_ = 0;
    double actedAt_ = -1e9;     // game time of the last hop or tap
    double episodeDelay_ = 0;   // this decision's reaction time
    bool episodeOpen_ = false;  // a landing seen and its decision not yet taken
    double episodeSeenAt_ = 0;  // when that landing was seen
    bool slip_ = false;
    double lastAbilityTap_ = -1e9;
    long hops_ = 0, slips_ = 0;
};
