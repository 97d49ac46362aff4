// SingleInstance<T>: the one way a manager or a per-scene coordinator records itself as its class's single
// instance. The component records itself when it is created (Awake) and clears the record when it is
// destroyed, unless a newer instance has taken it over meanwhile (a scene's coordinator made before the old
// scene's is gone). A class that must stay the first one made (the application's global manager) asks for
// FirstWins: a later one leaves the record alone and hears OnDuplicateInstance instead.
#pragma once

#include "engine/object.h"

enum class InstancePolicy { NewestWins, FirstWins };

template <class T, InstancePolicy Policy = InstancePolicy::NewestWins>
class SingleInstance : public engine::Component {
  public:
    static inline T* Instance = nullptr;

    void Awake() final {
        if (Policy == InstancePolicy::FirstWins && Instance && Instance != this) {
            duplicate_ = true;
            OnDuplicateInstance();
            return;
        }
        Instance = static_cast<T*>(this);
        OnInstanceAwake();
    }
    void OnDestroy() final {
        if (duplicate_) return;
        OnInstanceDestroy();
        if (Instance == this) Instance = nullptr;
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
    bool duplicate_ = false;
};
