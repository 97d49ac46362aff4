// The base of everything that stands on a platform: it knows its platform (bats have none).
#pragma once

#include "engine/object.h"

class PlatformItemController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Platform;
};
