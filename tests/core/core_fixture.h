// A fresh engine on the headless backend at 60 frames a second, with the game's static services reset.
#pragma once

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "replay/static_services.h"

class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture() {
        ResetStaticServices();
        engine::Random::Seed(7);
    }
    ~CoreFixture() override { ResetStaticServices(); }

    // Frames of 1/60 s.
    void Frames(long n) { backend.Run(n); }
    void Seconds(float s) { backend.RunSeconds(s); }

    engine::Engine engine;
    engine::HeadlessBackend backend{engine, 1.0f / 60.0f};
};
