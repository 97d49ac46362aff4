// SingleInstance<T>: the one way a manager or a per-scene coordinator records itself as its class's single
// instance. The component records itself when it is created (Awake) and clears the record when it is
// destroyed, unless a newer instance has taken it over meanwhile (a scene's coordinator made before the old
// scene's is gone).
#pragma once

#include "engine/object.h"

template <class T>
class SingleInstance : public engine::Component {
  public:
    static inline T* Instance = nullptr;

    void Awake() final {
        Instance = static_cast<T*>(this);
        OnInstanceAwake();
    }
    void OnDestroy() final {
        OnInstanceDestroy();
        if (Instance == this) Instance = nullptr;
    }

  protected:
    // What the class does at creation and destruction beyond the record.
    virtual void OnInstanceAwake() {}
    virtual void OnInstanceDestroy() {}
};
