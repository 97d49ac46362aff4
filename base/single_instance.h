// SingleInstance<T>: the one way a manager or a per-scene coordinator records itself as its class's single
// instance, and the one way the game reaches it. The component records itself when it is created (Awake)
// and clears the record when it is destroyed, unless a newer instance has taken it over meanwhile (a
// scene's coordinator made before the old scene's is gone). A class that must stay the first one made (the
// application's global manager) asks for FirstWins: a later one leaves the record alone and hears
// OnDuplicateInstance instead.
//
// Reaching one: `T::Instance()` answers the recorded instance, or null when none is made. Null is a normal
// answer where a missing instance is expected — a per-scene coordinator (the run's status, the gameplay
// screen, the main menu) read from outside its scene, and tools and tests that build no start-up scene —
// and such code tests the pointer. `T::Checked()` is the form for code that needs a manager to do its work
// (the game always makes its managers at start-up): when none is recorded it says so in one warning naming
// the class, once until the next reset, and answers null, so the caller skips its work and the player's
// game goes on. Game-wide state that is made on first use rather than by a scene (PlayerStatsController)
// answers a reference from its own `Instance()`: it is never missing. Every record, like every other piece
// of game-wide state, is registered with ResetStaticServices().
#pragma once

#include <string>
#include <string_view>

#include "base/static_services.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

enum class InstancePolicy { NewestWins, FirstWins };

// The class name of T as the compiler spells it in this function's name ("AudioManager"; GCC and Clang both
// write "T = AudioManager" there).
template <class T>
std::string_view InstanceClassName() {
    const std::string_view f = __PRETTY_FUNCTION__;
    const std::size_t at = f.find("T = ");
    if (at == std::string_view::npos) return f;
    const std::string_view rest = f.substr(at + 4);
    return rest.substr(0, rest.find_first_of(";,]"));
}

template <class T, InstancePolicy Policy = InstancePolicy::NewestWins>
class SingleInstance : public engine::Component {
  public:
    // The recorded instance; null when none is made.
    static T* Instance() { return record_; }

    // The recorded instance of a manager the caller needs; null, with one warning naming the class, when
    // there is none.
    static T* Checked() {
        if (!record_ && !reported_) {
            reported_ = true;
            engine::LogWarning("no " + std::string(InstanceClassName<T>()) +
                               " is running: what needs it is skipped");
        }
        return record_;
    }

    // For a test that stands an object in for the component (null clears the record again).
    static void StandIn(T* instance) { record_ = instance; }

    void Awake() final {
        (void)registration_;  // names the registration, so that every class's record registers
        if (Policy == InstancePolicy::FirstWins && record_ && record_ != this) {
            duplicate_ = true;
            OnDuplicateInstance();
            return;
        }
        record_ = static_cast<T*>(this);
        OnInstanceAwake();
    }
    void OnDestroy() final {
        if (duplicate_) return;
        OnInstanceDestroy();
        if (record_ == this) record_ = nullptr;
    }

    // A FirstWins component made while another instance was recorded.
    bool isDuplicate() const { return duplicate_; }

  protected:
    // What the class does at creation and destruction beyond the record.
    virtual void OnInstanceAwake() {}
    virtual void OnInstanceDestroy() {}
    // FirstWins only: made while another instance holds the record.
    virtual void OnDuplicateInstance() {}

  private:
    static void ForgetRecord() {
        // A live component keeps its record until it is destroyed; none outlives its engine.
        if (!engine::Engine::Current()) record_ = nullptr;
        reported_ = false;
    }
    static bool RecordIsFresh() { return record_ == nullptr && !reported_; }

    static inline T* record_ = nullptr;
    static inline bool reported_ = false;  // Checked() has said the instance is missing
    static inline const GameWideRegistration registration_{
        std::string(InstanceClassName<T>()), {"record_", "reported_"}, &ForgetRecord, &RecordIsFresh};

    bool duplicate_ = false;
};
