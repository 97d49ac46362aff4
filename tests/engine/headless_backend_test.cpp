// The headless backend: frames at a fixed time, scripted input, draw lists made for a reader and recorded
// audio.
#include "engine/backend/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/sprite.h"

using namespace engine;

TEST(HeadlessBackendTest, RecordsWhatAudioWasAskedToPlayOnRealTime) {
    Engine engine;
    HeadlessBackend backend(engine, 0.05f);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Sounds/Test";
    clip->samples.assign(kAudioSampleRate / 2, 1000);  // half a second
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();
    // Play reaches the device at once, before any frame has run. The assert guards the calls()[0]
    // read below.
    ASSERT_EQ(backend.audio().Count(HeadlessAudioDevice::Call::Kind::Play), 1);
    EXPECT_EQ(backend.audio().calls()[0].clip, "Sounds/Test");
    Time::SetTimeScale(0);  // sound keeps real time
    // Four frames of 0.05 s bring real time to 0.2 s, inside the clip's 0.5 s; the eight after
    // them bring it to 0.6 s, past its end. With the time scale at 0, a device that counted scaled
    // time would still have the voice playing then.
    backend.Run(4);
    EXPECT_EQ(backend.audio().AudibleVoices().size(), 1u);
    backend.Run(8);
    EXPECT_TRUE(backend.audio().AudibleVoices().empty()) << "a half-second clip has ended after 0.6 s";
}

TEST(HeadlessBackendTest, KeepsEachFramesDrawListAndHash) {
    Engine engine;
    HeadlessBackend backend(engine);
    auto* o = GameObject::Create("block");
    o->AddComponent<SpriteRenderer>()->SetSize({1, 1});
    int frames = 0;
    // A frame callback counts as a reader: frames are kept for it, which is why frameHashes() can
    // be read below without a call to KeepFrames().
    backend.SetFrameCallback([&](const DrawList& d) {
        ++frames;
        EXPECT_EQ(d.world.size(), 1u);
    });
    backend.Run(3);
    o->transform()->SetPosition({1, 0});
    // 0.05 s at 1/60 s a frame is 3 frames, so entries 0 to 2 show the block at its first place
    // and entries 3 to 5 show it moved.
    backend.RunSeconds(0.05f);
    EXPECT_EQ(frames, 6);
    ASSERT_EQ(backend.frameHashes().size(), 6u);
    EXPECT_EQ(backend.frameHashes()[0], backend.frameHashes()[2]);
    EXPECT_NE(backend.frameHashes()[2], backend.frameHashes()[3]) << "the moved sprite changes the digest";
    EXPECT_NEAR(engine.clock().unscaledTime, 6.0 / 60, 1e-6);
}

TEST(HeadlessBackendTest, WithoutAReaderNoFrameIsKeptAndAReadBuildsTheLastOne) {
    Engine engine;
    HeadlessBackend backend(engine);
    auto* o = GameObject::Create("block");
    o->AddComponent<SpriteRenderer>()->SetSize({1, 1});
    backend.Run(3);
    // Without kept frames, asking for digests throws instead of giving an empty list, which would
    // compare equal to another empty one.
    EXPECT_FALSE(backend.keepsFrames());
    EXPECT_THROW(backend.frameHashes(), std::logic_error)
        << "no digests to compare: the caller forgot to ask";
    ASSERT_EQ(backend.drawList().world.size(), 1u) << "read after the frame: built from the scene";
    // This read fixes the frame's list: the move below comes after it and stays out of sight until
    // the next StepFrame().
    const std::uint64_t still = backend.drawList().Hash();
    o->transform()->SetPosition({1, 0});
    EXPECT_EQ(backend.drawList().Hash(), still) << "a second read in the same frame shows that frame's list";
    backend.StepFrame();
    EXPECT_NE(backend.drawList().Hash(), still) << "the next frame's read shows the moved block";
    EXPECT_FLOAT_EQ(backend.drawList().world[0].transform.tx, 1);
}

TEST(HeadlessBackendTest, FramesKeptOnRequestMatchFramesBuiltOnRead) {
    // The same scene driven twice: once keeping every frame, once building the list on read.
    auto run = [](bool keep) {
        Engine engine;
        HeadlessBackend backend(engine);
        if (keep) backend.KeepFrames();
        auto* o = GameObject::Create("block");
        o->AddComponent<SpriteRenderer>()->SetSize({1, 2});
        std::vector<std::uint64_t> seen;
        for (int i = 0; i < 4; ++i) {
            // The block moves before each step, so the four frames differ; multiples of 0.25 are
            // exact in a float and add no rounding.
            o->transform()->SetPosition({0.25f * static_cast<float>(i), 0});
            backend.StepFrame();
            seen.push_back(backend.drawList().Hash());
        }
        if (keep) {
            EXPECT_EQ(backend.frameHashes(), seen);
        }
        return seen;
    };
    const auto kept = run(true), read = run(false);
    EXPECT_EQ(kept, read);
    // Guards against a digest that ignores the scene: without this, two runs of the same constant
    // value would pass.
    EXPECT_NE(kept[0], kept[1]);
}

// Takes the digest of one small list, then changes a copy in one respect at a time and expects
// another digest. A field left out of Hash() would let two different frames compare equal in tests
// that rely on digests. A field added to the draw list needs a row here too, or its absence from
// the hash goes unnoticed.
TEST(HeadlessBackendTest, TheDigestSeesEveryFieldOfAFrame) {
    DrawList base;
    DrawCommand sprite;
    sprite.picture = Pictures::Intern("Sprites/Test/A");
    sprite.transform = {1, 0, 0, 1, 2, 3};
    base.world = {sprite, sprite};
    DrawCommand label;
    label.kind = DrawKind::Text;
    // An index into texts, not the text itself; the single block below is number 0.
    label.text = 0;
    base.ui = {label};
    base.texts = {TextBlock{{TextRun{"Level 12345678", Color(1, 1, 1, 1), 32, false, kNoPicture}}}};
    base.masks = {MaskShape{Pictures::Intern("Sprites/Test/Mask"), {}, {1, 1}, {0.5f, 0.5f}}};
    const std::uint64_t digest = base.Hash();
    // A copy keeps its vectors at other addresses, so equal digests show that Hash() follows
    // contents and not pointers.
    EXPECT_EQ(DrawList(base).Hash(), digest);

    struct Case {
        const char* change;
        std::function<void(DrawList&)> apply;
    };
    // The row that moves a command to the interface takes the last world command and puts it first
    // in ui. Read end to end, both lists still give sprite, sprite, label, so only the boundary
    // between them tells the frames apart. The text index row points the label at an equal copy of
    // its block, so the words shown stay the same.
    const Case cases[] = {
        {"camera moved", [](DrawList& d) { d.camera.position.y += 0.5f; }},
        {"camera zoomed", [](DrawList& d) { d.camera.orthographicSize = 9; }},
        {"background", [](DrawList& d) { d.camera.background.b = 0.5f; }},
        {"picture", [](DrawList& d) { d.world[1].picture = Pictures::Intern("Sprites/Test/B"); }},
        {"no picture", [](DrawList& d) { d.world[1].picture = kNoPicture; }},
        {"matrix", [](DrawList& d) { d.world[1].transform.b = 0.25f; }},
        {"translation", [](DrawList& d) { d.world[0].transform.ty = 3.5f; }},
        {"size", [](DrawList& d) { d.world[0].size.y = 2; }},
        {"pivot", [](DrawList& d) { d.world[0].pivot.x = 0; }},
        {"alpha", [](DrawList& d) { d.world[0].color.a = 0.5f; }},
        {"flip x", [](DrawList& d) { d.world[0].flipX = true; }},
        {"flip y", [](DrawList& d) { d.world[0].flipY = true; }},
        {"uv", [](DrawList& d) { d.world[0].uv.width = 3; }},
        {"fill", [](DrawList& d) { d.world[0].fillMethod = FillMethod::Radial360; }},
        {"fill amount", [](DrawList& d) { d.world[0].fillAmount = 0.5f; }},
        {"fill origin", [](DrawList& d) { d.world[0].fillOrigin = 2; }},
        {"mask", [](DrawList& d) { d.world[0].mask = 0, d.world[0].maskMode = MaskMode::VisibleInside; }},
        {"sorting layer", [](DrawList& d) { d.world[0].sortingLayer = 1; }},
        {"sorting order", [](DrawList& d) { d.world[0].sortingOrder = -1; }},
        {"order of commands",
         [](DrawList& d) { d.world[0].transform.tx = 9, std::swap(d.world[0], d.world[1]); }},
        {"a command more", [](DrawList& d) { d.world.push_back(d.world[0]); }},
        {"a command moved to the interface",
         [](DrawList& d) { d.ui.insert(d.ui.begin(), d.world.back()), d.world.pop_back(); }},
        {"text index", [](DrawList& d) { d.ui[0].text = 1, d.texts.push_back(d.texts[0]); }},
        {"text's last letter", [](DrawList& d) { d.texts[0].runs[0].text.back() = '9'; }},
        {"text one letter longer", [](DrawList& d) { d.texts[0].runs[0].text += "9"; }},
        {"text colour", [](DrawList& d) { d.texts[0].runs[0].color.g = 0; }},
        {"text size", [](DrawList& d) { d.texts[0].runs[0].size = 30; }},
        {"bold", [](DrawList& d) { d.texts[0].runs[0].bold = true; }},
        {"inline picture",
         [](DrawList& d) { d.texts[0].runs[0].inlinePicture = Pictures::Intern("Sprites/Test/A"); }},
        {"alignment", [](DrawList& d) { d.texts[0].align = TextAlign::UpperLeft; }},
        {"wrap", [](DrawList& d) { d.texts[0].wrap = false; }},
        {"mask picture", [](DrawList& d) { d.masks[0].picture = Pictures::Intern("Sprites/Test/A"); }},
        {"mask place", [](DrawList& d) { d.masks[0].transform.tx = 1; }},
        {"mask size", [](DrawList& d) { d.masks[0].size.x = 2; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps the changes from adding up, so a failure points to its
        // own row.
        DrawList changed = base;
        c.apply(changed);
        EXPECT_NE(changed.Hash(), digest) << c.change;
    }
}
