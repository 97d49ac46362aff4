// The engine demonstration scene, shown until the game's own scenes exist: a hopper between two brick
// walls, platforms, a spinning diamond, lava, a porthole mask onto the night sky, world text, a particle
// burst wherever the player taps, and a UI with English and Chinese text, an energy bar, a button that
// plays a synthesised sound and two held arrow buttons that drive the "Horizontal" axis.
#include <nlohmann/json.hpp>
#include <string>

#include "content/content.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world_text.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"

using namespace engine;

namespace {

// A blip that rises in pitch: the button's sound, made here from a recipe like the ones in Sounds/.
std::shared_ptr<const AudioClip> ClickClip() {
    // Parsed from a std::string like every other JSON the game reads: one parser in the browser's download.
    static const nlohmann::json recipe = nlohmann::json::parse(std::string(R"({
        "volume": 0.5,
        "tones": [
            {"waveform": "square", "frequency": 520, "frequencyEnd": 1040, "duration": 0.07,
             "attack": 0.004, "release": 0.05, "duty": 0.3},
            {"waveform": "sine", "frequency": 1040, "start": 0.06, "duration": 0.06, "release": 0.1}
        ]})"));
    static const std::shared_ptr<const AudioClip> clip =
        Synthesize(DataNode(&recipe, "content/demo_scene.cpp", ""), "Demo/Click");
    return clip;
}

// The picture name is completed with "Sprites/Demo/", and the position is local to the parent, or
// to the world when there is none.
GameObject* SpriteObject(const std::string& name, const std::string& picture, Vector2 at,
                         Transform* parent = nullptr, int order = 0) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite("Sprites/Demo/" + picture);
    r->SetSortingOrder(order);
    return o;
}

// Hops on the spot and moves a column sideways while the "Horizontal" axis is held.
class DemoHopper : public Component {
  public:
    void Start() override {
        Tweens::LocalMoveY(transform(), transform()->localPosition().y + 1.2f, 0.35f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    void Update() override {
        const float axis = Input::GetAxisRaw("Horizontal");
        if (axis != 0 && lastAxis_ == 0) {
            column_ = std::clamp(column_ + static_cast<int>(axis), 1, 7);
            Tweens::MoveX(transform(), grid::ColumnX(column_), 0.25f);
            if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->SetFlipX(axis < 0);
        }
        lastAxis_ = axis;
    }
    void Bounce() { Tweens::PunchScale(transform(), {0.35f, 0.35f, 0}, 0.4f); }

  private:
    int column_ = grid::CentreColumn;
    float lastAxis_ = 0;
};

// A burst of sparks wherever a pointer goes down on the world (not on the UI).
class DemoTapBurst : public Component {
  public:
    void Update() override {
        for (const PointerEvent& e : Engine::Get().input().pointerEvents()) {
            // Presses on the UI are left out, so tapping a button does not also throw sparks at
            // that place on the world.
            if (e.type != PointerEvent::Type::Down || Engine::Get().ui().IsPointerOverUI(e.position))
                continue;
            Camera* cam = Camera::main();
            if (!cam) continue;
            // The 10 is the distance from the camera at z -10 to the world plane at z 0.
            BurstAt(cam->ScreenToWorldPoint({e.position.x, e.position.y, 10}));
        }
    }
    // Moves the emitter itself to the point before emitting, with z forced to 0. The hop button
    // calls this directly, without a pointer event.
    void BurstAt(Vector3 world) {
        transform()->SetPosition({world.x, world.y, 0});
        if (auto* p = gameObject()->GetComponent<ParticleSystem>()) p->Emit(40);
    }
};

// The anchor is a fraction of the parent, {0.5, 1} being the middle of its top edge, and the
// position is an offset from there, which is why items at the top have a negative y.
GameObject* UiObject(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->PinTo(anchor, at, size);
    return o;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
            const std::string& text, float fontSize, Color color = Color::White()) {
    GameObject* o = UiObject(name, parent, anchor, at, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// The camera and the tiled walls either side.
void AddCameraAndWalls() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag(names::tag::MainCamera);
    cam->transform()->SetPosition({0, 5, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(11);
    camera->SetBackgroundColor(Color::Bytes(30, 32, 64));

    for (int side : {-1, 1}) {
        GameObject* wall =
            SpriteObject(side < 0 ? "WallLeft" : "WallRight", "Brick", {side * 5.5f, 5}, nullptr, 5);
        auto* r = wall->GetComponent<SpriteRenderer>();
        r->SetDrawMode(SpriteDrawMode::Tiled);
        r->SetSize({1.6f, 24});
    }
}

// A porthole in the back wall: the night sky shows only inside the round mask.
void AddPorthole() {
    GameObject* porthole = GameObject::Create("Porthole");
    porthole->transform()->SetPosition({2.6f, 1.5f});
    auto* mask = porthole->AddComponent<SpriteMask>();
    mask->SetSprite("Sprites/Demo/Porthole");
    mask->SetSize({2.8f, 2.8f});
    GameObject* sky = SpriteObject("Sky", "Stars", {0.4f, 0.2f}, porthole->transform(), -10);
    sky->GetComponent<SpriteRenderer>()->SetSize({4, 4});
    sky->GetComponent<SpriteRenderer>()->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    GameObject* ring = SpriteObject("PortholeRing", "Ring", {0, 0}, porthole->transform(), -9);
    ring->GetComponent<SpriteRenderer>()->SetSize({3, 3});
}

// Platforms one column apart, a level (4 units) above one another, with their level markers and a
// spinning diamond above the top one.
void AddLevels() {
    const int columns[] = {4, 3, 4};
    for (int level = 0; level < 3; ++level)
        SpriteObject("Platform" + std::to_string(level), "Platform",
                     {grid::ColumnX(columns[level]), grid::LevelY(level) - 0.6f}, nullptr, 1);
    for (int level = 1; level < 3; ++level) {
        GameObject* marker = GameObject::Create("LevelText" + std::to_string(level));
        marker->transform()->SetPosition({grid::ColumnX(columns[level]), grid::LevelY(level) + 0.6f});
        auto* text = marker->AddComponent<TextMesh>();
        text->SetText(level == 2 ? "\xe7\xac\xac"
                                   "2"
                                   "\xe5\xb1\x82"
                                 : "Level " + std::to_string(level));
        text->SetFontSize(36);
        text->SetColor(Color(1, 1, 1, 0.8f));
        text->SetSortingOrder(2);
    }

    GameObject* diamond =
        SpriteObject("Diamond", "Diamond", {grid::ColumnX(columns[2]) + 2.6f, 8.4f}, nullptr, 3);
    Tweens::BlendableRotateBy(diamond->transform(), {0, 0, -360}, 3).SetEase(Ease::Linear).SetLoops(-1);
    Tweens::Scale(diamond->transform(), 1.25f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

// The falling spark particles a tap bursts.
DemoTapBurst* AddSparks() {
    GameObject* sparks = GameObject::Create("Sparks");
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->settings.sprite = Sprite::Load("Sprites/Demo/Spark");
    ps->settings.startLifetime = {0.5f, 1.1f};
    ps->settings.startSpeed = {2, 7};
    ps->settings.startSize = {0.25f, 0.6f};
    ps->settings.startColor = {Color(1, 0.9f, 0.4f, 1), Color(1, 0.5f, 0.2f, 1)};
    ps->settings.endColor = Color(1, 1, 1, 0);
    ps->settings.endSize = 0.3f;
    ps->settings.gravityModifier = 0.6f;
    ps->SetSortingOrder(30);
    auto* burst = sparks->AddComponent<DemoTapBurst>();
    return burst;
}

// The title, the subtitle and the rich-text score line.
void AddTitles(Transform* root) {
    Text* title =
        Label("Title", root, {0.5f, 1}, {0, -90}, {680, 110}, "Hopspire", 96, Color::Bytes(255, 213, 79));
    title->bold = true;
    Label("Subtitle", root, {0.5f, 1}, {0, -180}, {680, 70},
          "\xe8\xb7\xb3\xe4\xb8\x8a\xe9\xab\x98\xe5\xa1\x94 \xc2\xb7 \xe7\xac\xac"
          "12"
          "\xe5\xb1\x82",
          48);  // 跳上高塔 · 第12层
    Text* rich = Label("Score", root, {0.5f, 1}, {0, -250}, {680, 60},
                       "<b>Level</b> <color=#ffd54f>12</color>   <sprite=0> x 30", 44);
    rich->sprites = {Pictures::Intern("Sprites/Demo/Diamond")};
}

// The energy bar fills and empties.
void AddEnergyBar(Transform* root) {
    GameObject* barBack = UiObject("EnergyBack", root, {0.5f, 1}, {0, -310}, {500, 28});
    barBack->AddComponent<Image>()->color = Color(0, 0, 0, 0.45f);
    GameObject* bar = UiObject("Energy", barBack->transform(), {0.5f, 0.5f}, {0, 0}, {492, 20});
    auto* fill = bar->AddComponent<Image>();
    fill->color = Color::Bytes(102, 187, 106);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.2f;
    Tweens::To<float>(
        fill, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, 1.0f, 2.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

// The hop button: a sound, a bounce and a burst at the hopper.
void AddHopButton(Transform* root, DemoHopper* hop, DemoTapBurst* burst) {
    GameObject* button = UiObject("HopButton", root, {0.5f, 0}, {0, 150}, {300, 110});
    auto* img = button->AddComponent<Image>();
    img->SetPicture("Sprites/Demo/Button");
    auto* btn = button->AddComponent<Button>();
    auto* sound = button->AddComponent<AudioSource>();
    sound->SetClip(ClickClip());
    Text* label = Label("Label", button->transform(), {0.5f, 0.5f}, {0, 4}, {280, 90}, "Hop! \xe8\xb7\xb3",
                        52, Color::Bytes(77, 52, 0));
    label->bold = true;
    Ref<DemoHopper> hopRef(hop);
    Ref<DemoTapBurst> burstRef(burst);
    btn->onClick.AddListener(
        [sound, hopRef, burstRef] {
            sound->Play();
            if (hopRef) hopRef->Bounce();
            if (hopRef && burstRef) burstRef->BurstAt(hopRef->transform()->position());
        },
        btn);
}

// Held arrows: the on-screen way to hold the "Horizontal" axis.
void AddArrows(Transform* root) {
    for (int side : {-1, 1}) {
        GameObject* arrow =
            UiObject(side < 0 ? "LeftButton" : "RightButton", root, {side < 0 ? 0.0f : 1.0f, 0},
                     {side < 0 ? 110.0f : -230.0f, 150}, {120, 120});
        arrow->AddComponent<Image>()->SetPicture("Sprites/Demo/Arrow");
        if (side > 0) arrow->transform()->SetLocalScale({-1, 1, 1});
        auto* held = arrow->AddComponent<Button>();
        held->onPointerDown.AddListener(
            [side] { Input::SetVirtualAxis("Horizontal", static_cast<float>(side)); }, held);
        held->onPointerUp.AddListener([] { Input::SetVirtualAxis("Horizontal", 0); }, held);
    }
}

void BuildDemoScene() {
    // ---- the world ----
    AddCameraAndWalls();
    AddPorthole();
    AddLevels();
    GameObject* hopper = SpriteObject("Player", "Hopper", {0, 0.25f}, nullptr, 10);
    hopper->SetTag(names::tag::Player);
    auto* hop = hopper->AddComponent<DemoHopper>();

    GameObject* lava = SpriteObject("Lava", "Lava", {0, -5.6f}, nullptr, 20);
    lava->GetComponent<SpriteRenderer>()->SetSize({13, 4});
    Tweens::LocalMoveY(lava->transform(), -5.0f, 1.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    DemoTapBurst* burst = AddSparks();

    // ---- the UI ----
    GameObject* canvas = GameObject::Create(names::object::Canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    Transform* root = canvas->transform();
    AddTitles(root);
    AddEnergyBar(root);
    AddHopButton(root, hop, burst);
    AddArrows(root);
    Label("Hint", root, {0.5f, 0}, {0, 40}, {680, 50},
          "Tap anywhere for sparks  \xc2\xb7  \xe2\x86\x90 \xe2\x86\x92 / A D to move", 28,
          Color(1, 1, 1, 0.7f));
}

}  // namespace

// Hands over the builder function, not a built scene; the index keeps clear of the game's own
// scenes, 0 to 3.
void RegisterDemoScene(engine::Engine& engine) {
    engine.RegisterScene(kDemoSceneIndex, BuildDemoScene);
}
