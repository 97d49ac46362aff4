// A small game scene for the hazards: the engine at 60 frames a second on the headless backend, the game's
// templates, wall pieces a test puts where it wants, and the stand-in player of the world's scene tests
// (it keeps the player's side of the contact contract and of the bomb), which a test moves about.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/audio_content.h"
#include "content/camera_rig.h"
#include "content/templates.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "replay/static_services.h"
#include "scene/audio_manager.h"
#include "scene/camera_controller.h"
#include "scene/scene_info_model.h"
#include "support/world_scene_fixture.h"

// Runs a call once, in the frame's update: destruction then waits for the end of the frame, as it does
// for every call the game makes.
class CallInFrame : public engine::Component {
  public:
    std::function<void()> call;
    void Update() override {
        if (!call) return;
        auto c = std::move(call);
        call = nullptr;
        c();
        engine::Destroy(gameObject());
    }
};

class HazardsFixture : public ::testing::Test {
  protected:
    HazardsFixture() {
        ResetStaticServices();
        engine::Random::Seed(11);
        engine::SortingLayers::SetOrder(
            {"Default", "Background", "Wall", "Platform", "Item", "Enermy", "Player", "Foreground"});
        RegisterTemplates(engine);
        palette.mainColor = engine::Color(0.6f, 0.2f, 0.2f);
        palette.wallTextureColor = engine::Color(0.5f, 0.1f, 0.1f);
        palette.trapBodyColor = engine::Color(0.2f, 0.7f, 0.7f);
        palette.trapTextureColor = engine::Color(0.1f, 0.5f, 0.5f);
        wrapper = engine::GameObject::Create("Wrapper");
    }
    ~HazardsFixture() override { ResetStaticServices(); }

    void Frames(long n) { backend.Run(n); }
    void Seconds(float s) { Frames(static_cast<long>(s * 60.0f + 0.5f)); }

    engine::GameObject* Make(const std::string& path, engine::Vector3 at) {
        return engine.Instantiate(path, at, wrapper->transform());
    }

    // The stand-in player: tag and layer "Player", a contact box of a standing character.
    StandInPlayer* MakePlayer(engine::Vector3 at) {
        engine::GameObject* p = engine::GameObject::Create("Player");
        p->SetTag("Player");
        p->SetLayer("Player");
        p->transform()->SetPosition(at);
        p->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f});
        auto* s = p->AddComponent<StandInPlayer>();
        s->hurtInvincibleSeconds = 1;
        return s;
    }
    // The magnet's reach around the player: it meets everything and is never the player.
    engine::GameObject* MakeSpirit(engine::Vector3 at) {
        engine::GameObject* s = engine::GameObject::Create("Spirit");
        s->SetTag("PlayerSpirit");
        s->transform()->SetPosition(at);
        s->AddComponent<engine::CircleCollider2D>(1.5f);
        return s;
    }
    // A wall piece: tag and layer "Wall", a box of the given size.
    engine::GameObject* MakeWall(engine::Vector3 at, engine::Vector2 size = {1.0f, 4.0f}) {
        engine::GameObject* w = engine::GameObject::Create("Wall");
        w->SetTag("Wall");
        w->SetLayer("Wall");
        w->transform()->SetPosition(at);
        w->AddComponent<engine::BoxCollider2D>(size);
        return w;
    }
    // The audio manager with the game's clips on a lasting object, and the camera rig.
    void WithSoundAndCamera() {
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        engine::DontDestroyOnLoad(managers);
        AddAudioManager(managers);
        camera = BuildCameraRig();
    }
    // How often a clip of Sounds/ was started.
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& c : backend.audio().calls())
            if (c.kind == engine::HeadlessAudioDevice::Call::Kind::Play && c.clip == "Sounds/" + clip) ++n;
        return n;
    }
    // The camera's shake wrapper is away from its rest.
    bool CameraShaking() const {
        const engine::Transform* wrapper = camera->transform()->parent();
        return wrapper && wrapper->localPosition() != engine::Vector3{};
    }

    // Runs the call inside the next frame (the rest of that frame runs too).
    void InFrame(std::function<void()> call) {
        engine::GameObject::Create("InFrame")->AddComponent<CallInFrame>()->call = std::move(call);
        Frames(1);
    }
    void Bomb(StandInPlayer* player) {
        InFrame([player] { player->Bomb(); });
    }
    static void MoveTo(engine::Component* c, engine::Vector3 at) { c->transform()->SetPosition(at); }

    // Live bursts (each hazard's end makes one) and how many particles they hold now.
    int Bursts() const {
        int n = 0;
        for (engine::GameObject* o : engine.objects())
            if (o->name() == "HazardBurst" && !o->pendingDestroy()) ++n;
        return n;
    }

    engine::Engine engine;
    engine::HeadlessBackend backend{engine, 1.0f / 60.0f};
    SceneColorInfoModel palette;
    engine::GameObject* wrapper = nullptr;
    CameraController* camera = nullptr;
};
