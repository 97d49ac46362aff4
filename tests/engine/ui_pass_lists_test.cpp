// The UI passes (layout, focus, the tint tick) work from lists each canvas keeps of the objects they
// visit. Whatever changes the trees between two frames must be laid out, focused and tinted in the very
// frame it would be by a walk of every object: each case plays the same small scene twice, once with the
// kept lists and once with lists made afresh on every pass, and the frames must agree.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"

namespace {
using namespace engine;

// The named objects of one scene, for the edit to find what the build made.
using Named = std::map<std::string, GameObject*>;

RectTransform* Box(Named& named, const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    o->AddComponent<Image>()->color = Color::Bytes(40, 90, 200);
    named[name] = o;
    return rt;
}

Button* ButtonIn(Named& named, const std::string& name, Transform* parent, Vector2 center) {
    auto* b = Box(named, name, parent, center, {200, 80})->gameObject()->AddComponent<Button>();
    b->colors.fadeDuration = 0;
    b->colors.disabledColor = Color::Bytes(90, 90, 90);
    return b;
}

// A column of three boxes (no container yet).
GameObject* Column(Named& named, const std::string& name, Transform* parent) {
    RectTransform* col = Box(named, name, parent, {360, 640}, {400, 600});
    for (int i = 0; i < 3; ++i)
        Box(named, name + std::to_string(i), col->transform(), {100.0f + 20 * i, 100}, {120.0f + 30 * i, 60});
    return col->gameObject();
}

// Buttons that fade to their state colour over several frames: a wrong state shows in the frames of the
// fade, which the drawing pass (it looks again from scratch) cannot make good.
void Fading(Named& n, const std::string& menu) {
    for (const char* b : {"A", "B"}) n[menu + b]->GetComponent<Button>()->colors.fadeDuration = 0.25f;
}

// A panel with two buttons and its focus group.
GameObject* Menu(Named& named, const std::string& name, Transform* parent, Vector2 center) {
    RectTransform* panel = Box(named, name, parent, center, {300, 300});
    ButtonIn(named, name + "A", panel->transform(), {150, 200});
    ButtonIn(named, name + "B", panel->transform(), {150, 100});
    panel->gameObject()->AddComponent<FocusGroup>();
    return panel->gameObject();
}

// A box on the canvas and a second canvas, drawn below it, with a red box of its own ("Other", "Under").
void BaseAndACanvasBelow(Named& n, Transform* c) {
    Box(n, "Base", c, {360, 640}, {300, 300});
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Canvas>()->sortingOrder = -1;
    Box(n, "Under", other->transform(), {400, 640}, {300, 300})->gameObject()->GetComponent<Image>()->color =
        Color::Bytes(200, 40, 40);
    n["Other"] = other;
}

struct Case {
    const char* name;
    std::function<void(Named&, Transform* canvas)> build;
    std::function<void(Named&, Transform* canvas)> edit;
};

VerticalLayoutGroup* Stack(GameObject* o) {
    auto* g = o->AddComponent<VerticalLayoutGroup>();
    g->spacing = 12;
    g->padding = {10, 10, 20, 20};
    g->controlChildWidth = g->controlChildHeight = true;
    return g;
}

const std::vector<Case> kCases = {
    {"a container given to an object that holds children",
     [](Named& n, Transform* c) { Column(n, "Col", c); }, [](Named& n, Transform*) { Stack(n["Col"]); }},
    {"a fitter given to a container", [](Named& n, Transform* c) { Stack(Column(n, "Col", c)); },
     [](Named& n, Transform*) {
         n["Col"]->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
     }},
    {"a child made under a container", [](Named& n, Transform* c) { Stack(Column(n, "Col", c)); },
     [](Named& n, Transform*) {
         Box(n, "New", n["Col"]->transform(), {0, 0}, {50, 300});
     }},
    {"a panel with a container brought into the canvas from outside",
     [](Named& n, Transform*) { Stack(Column(n, "Col", nullptr)); },
     [](Named& n, Transform* c) { n["Col"]->transform()->SetParent(c, false); }},
    {"a hidden panel with a container shown, and a shown one hidden",
     [](Named& n, Transform* c) {
         Stack(Column(n, "Shown", c));
         Stack(Column(n, "Hidden", c))->gameObject()->SetActive(false);
         n["Hidden"]->GetComponent<RectTransform>()->sizeDelta = {300, 900};
     },
     [](Named& n, Transform*) {
         n["Hidden"]->SetActive(true);
         n["Shown"]->SetActive(false);
     }},
    {"a container's child moved to the front", [](Named& n, Transform* c) { Stack(Column(n, "Col", c)); },
     [](Named& n, Transform*) { n["Col2"]->transform()->SetAsFirstSibling(); }},
    {"a container taken away at the end of the frame",
     [](Named& n, Transform* c) {
         Stack(Column(n, "Col", c));
         Column(n, "Other", c);
     },
     [](Named& n, Transform*) {
         Destroy(n["Col"]->GetComponent<VerticalLayoutGroup>());
         Stack(n["Other"]);
     }},
    {"the lower of two menus moved to the top",
     [](Named& n, Transform* c) {
         Menu(n, "Low", c, {360, 400});
         Menu(n, "High", c, {360, 900});
     },
     [](Named& n, Transform*) { n["Low"]->transform()->SetAsLastSibling(); }},
    {"a focus group given to a panel of buttons over a menu",
     [](Named& n, Transform* c) {
         Menu(n, "Menu", c, {360, 400});
         RectTransform* popup = Box(n, "Popup", c, {360, 900}, {300, 300});
         ButtonIn(n, "PopupA", popup->transform(), {150, 150});
     },
     [](Named& n, Transform*) { n["Popup"]->AddComponent<FocusGroup>(); }},
    {"a button given to a picture, greyed from its first frame",
     [](Named& n, Transform* c) {
         Box(n, "Pic", c, {360, 640}, {200, 200});
     },
     [](Named& n, Transform*) {
         auto* b = n["Pic"]->AddComponent<Button>();
         b->colors.fadeDuration = 0;
         b->colors.disabledColor = Color::Bytes(200, 30, 30);
         b->interactable = false;
     }},
    {"a button greyed and another made under a shown menu",
     [](Named& n, Transform* c) {
         Menu(n, "Menu", c, {360, 640});
     },
     [](Named& n, Transform*) {
         n["MenuA"]->GetComponent<Button>()->interactable = false;
         ButtonIn(n, "MenuC", n["Menu"]->transform(), {150, 0})->colors.normalColor = Color::Bytes(0, 200, 0);
     }},
    // Which canvases are roots and their order are kept too; so is, for each button, the list of the
    // objects above it that hold canvas groups.
    {"a second canvas moved into the first one's tree", BaseAndACanvasBelow,
     [](Named& n, Transform* c) { n["Other"]->transform()->SetParent(c, false); }},
    {"a canvas raised over another by its sorting order", BaseAndACanvasBelow,
     [](Named& n, Transform*) { n["Other"]->GetComponent<Canvas>()->sortingOrder = 1; }},
    {"a canvas given to the object that holds another canvas",
     [](Named& n, Transform* c) {
         Box(n, "Base", c, {360, 640}, {300, 300});
         GameObject* holder = GameObject::Create("Holder");
         GameObject* inner = GameObject::Create("Inner", holder->transform());
         inner->AddComponent<Canvas>()->sortingOrder = -1;
         Box(n, "Under", inner->transform(), {400, 640}, {300, 300})
             ->gameObject()
             ->GetComponent<Image>()
             ->color = Color::Bytes(200, 40, 40);
         n["Holder"] = holder;
     },
     [](Named& n, Transform*) { n["Holder"]->AddComponent<Canvas>(); }},
    {"a canvas group that refuses interaction given to a panel of buttons",
     [](Named& n, Transform* c) {
         Menu(n, "Menu", c, {360, 640});
         Fading(n, "Menu");
     },
     [](Named& n, Transform*) { n["Menu"]->AddComponent<CanvasGroup>()->interactable = false; }},
    {"a panel's canvas group turned to refuse interaction, then a button's own flag",
     [](Named& n, Transform* c) {
         Menu(n, "Menu", c, {360, 640});
         Menu(n, "Other", c, {360, 1000});
         Fading(n, "Menu");
         Fading(n, "Other");
         n["Menu"]->AddComponent<CanvasGroup>();
     },
     [](Named& n, Transform*) {
         n["Menu"]->GetComponent<CanvasGroup>()->interactable = false;
         n["OtherB"]->GetComponent<Button>()->interactable = false;
     }},
    {"a canvas group above a canvas turned to refuse interaction",
     [](Named& n, Transform*) {
         GameObject* holder = GameObject::Create("Holder");
         holder->AddComponent<CanvasGroup>();
         GameObject* inner = GameObject::Create("Inner", holder->transform());
         inner->AddComponent<Canvas>();
         Menu(n, "Menu", inner->transform(), {360, 640});
         Fading(n, "Menu");
         n["Holder"] = holder;
     },
     [](Named& n, Transform*) { n["Holder"]->GetComponent<CanvasGroup>()->interactable = false; }},
    {"a free row's child widened",
     [](Named& n, Transform* c) {
         auto* row = Column(n, "Row", c)->AddComponent<HorizontalLayoutGroup>();
         row->spacing = 8;
         row->childAlignment = TextAlign::MiddleCenter;
     },
     [](Named& n, Transform*) { n["Row1"]->GetComponent<RectTransform>()->sizeDelta.x += 80; }},
};

struct Played {
    std::vector<std::uint64_t> frames;  // the draw list's digest of each frame
    std::vector<std::string> top;       // the topmost focus group and its focused button, each frame
};

// Three frames before the edit, three after; a key goes down on the first so the focus ring shows.
Played Play(const Case& c, bool listsEachPass) {
    Canvas::listsEachPass = listsEachPass;
    Played out;
    {
        Engine engine;
        HeadlessBackend backend{engine};
        backend.KeepFrames();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        Named named;
        c.build(named, root->transform());
        auto record = [&] {
            FocusGroup* top = engine.ui().focus().Top();
            std::string t = top ? top->gameObject()->name() : "-";
            if (top) t += "/" + top->focused()->gameObject()->name();
            out.top.push_back(t);
        };
        engine.input().SetKey(Key::Down, true);
        backend.StepFrame();
        engine.input().SetKey(Key::Down, false);
        record();
        for (int i = 0; i < 2; ++i) backend.StepFrame(), record();
        c.edit(named, root->transform());
        for (int i = 0; i < 3; ++i) backend.StepFrame(), record();
        out.frames = backend.frameHashes();
    }
    Canvas::listsEachPass = false;
    return out;
}

TEST(UiPassListsTest, EveryKindOfChangeIsLaidOutFocusedAndTintedInTheFrameAWalkWouldDoIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Played walked = Play(c, true);
        const Played kept = Play(c, false);
        ASSERT_EQ(walked.frames.size(), 6u);
        // The edit shows: otherwise the case proves nothing.
        EXPECT_TRUE(walked.frames[2] != walked.frames[5] || walked.top[2] != walked.top[5]);
        for (std::size_t i = 0; i < walked.frames.size(); ++i) {
            EXPECT_EQ(walked.frames[i], kept.frames[i]) << "frame " << i + 1;
            EXPECT_EQ(walked.top[i], kept.top[i]) << "frame " << i + 1;
        }
    }
}

// The lists hold what is in the tree however it got there: a canvas made over objects that already had
// their parts, and a canvas whose only container sits deep in an inactive branch shown later.
TEST(UiPassListsTest, ObjectsDeepInTheTreeAndCanvasesNestedInOthersAreVisited) {
    Engine engine;
    HeadlessBackend backend{engine};
    GameObject* root = GameObject::Create("Canvas");
    Named named;
    Transform* deep = root->transform();
    for (int i = 0; i < 6; ++i)
        deep = Box(named, "L" + std::to_string(i), deep, {200, 200}, {400, 400})->transform();
    GameObject* col = Column(named, "Col", deep);
    Stack(col);
    named["L2"]->SetActive(false);
    GameObject* inner = GameObject::Create("Inner", named["L0"]->transform());
    inner->AddComponent<Canvas>();
    GameObject* innerCol = Column(named, "InnerCol", inner->transform());
    Stack(innerCol);
    root->AddComponent<Canvas>();  // made last: its lists are made from a finished tree
    backend.StepFrame();
    // The inner canvas's container ran (it is part of the outer tree); the hidden one did not.
    EXPECT_NEAR(named["InnerCol0"]->GetComponent<RectTransform>()->anchorMin.y, 1, 1e-6f);
    EXPECT_NEAR(named["Col0"]->GetComponent<RectTransform>()->anchorMin.y, 0, 1e-6f);
    named["L2"]->SetActive(true);
    backend.StepFrame();
    EXPECT_NEAR(named["Col0"]->GetComponent<RectTransform>()->anchorMin.y, 1, 1e-6f);
}

}  // namespace
