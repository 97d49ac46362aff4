// Every button of every screen is a tap target at least 96 layout pixels each way (48 points on a common
// phone): the screens as their scenes build them, and the interface templates the screens fill in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "replay/static_services.h"
#include "support/temp_dir.h"

namespace {

// Builds the start-up scene, then scenes 1, 3 and 2 where they are registered, then one copy of
// each registered template, and scans the live objects after each stage. Collect adds undersized
// buttons to one shared list and counts those it measured. The list is reported only at the end,
// so a single run names all the offenders with their paths and sizes.
constexpr float kMinTap = 96;

std::string PathOf(engine::GameObject* o) {
    std::string p = o->name();
    for (engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

struct Small {
    std::string where;
    float w, h;
};

void Collect(engine::Engine& eng, const std::string& where, std::vector<Small>& out, int& seen) {
    for (engine::GameObject* o : eng.objects()) {
        if (o->pendingDestroy() || !o->GetComponent<engine::Button>()) continue;
        auto* rt = o->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        ++seen;
        const engine::Vector2 size = rt->size();
        // Half a pixel of slack: 95.5 passes, since 95.5 + 0.5 is not below 96, while 95.4 fails.
        if (size.x + 0.5f < kMinTap || size.y + 0.5f < kMinTap)
            out.push_back({where + ": " + PathOf(o), size.x, size.y});
    }
}

TEST(TapTargetsTest, EveryButtonIsAtLeast96LayoutPixelsEachWay) {
    TempDir data;
    engine::SetDataFolder(data.path());
    ResetStaticServices();
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    engine::Random::Seed(2);
    std::vector<Small> small;
    int seen = 0;
    {
        // The engine lives only in this block, so it is gone before the static services are reset;
        // the list holds copied paths and sizes, not object pointers.
        engine::Engine eng;
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        for (int i = 0; i < 30; ++i) eng.Step(1.0f / 60);
        Collect(eng, "start-up", small, seen);
        for (int index : {1, 3, 2}) {
            if (!eng.HasScene(index)) continue;
            eng.LoadScene(index);
            for (int i = 0; i < 60; ++i) eng.Step(1.0f / 60);
            Collect(eng, "scene " + std::to_string(index), small, seen);
        }
        for (const std::string& path : RegisteredTemplatePaths()) eng.Instantiate(path);
        eng.Step(1.0f / 60);
        Collect(eng, "templates", small, seen);
    }
    ResetStaticServices();
    engine::SetDataFolder("");
    // Without this count, a load that produced no buttons would pass with an empty list.
    EXPECT_GT(seen, 10) << "the screens have their buttons";
    for (const Small& s : small) ADD_FAILURE() << s.where << " is " << s.w << " x " << s.h;
}

}  // namespace
