// The names the game finds content by are there: each scene holds the objects the game looks up by name,
// the scenes and templates together give every tag and layer the game asks for, and a layer name outside
// the game's layers stops with one line naming it and the object.
#include "vocabulary/content_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "base/static_services.h"
#include "support/temp_dir.h"

namespace {

// What one built scene holds: the names of its live objects, the tags and the layers in use.
struct Seen {
    std::set<std::string> objects, tags, layers;
    void Collect(engine::Engine& eng) {
        for (engine::GameObject* o : eng.objects()) {
            if (o->pendingDestroy()) continue;
            objects.insert(o->name());
            if (!o->tag().empty()) tags.insert(o->tag());
            layers.insert(engine::Layers::LayerToName(o->layer()));
        }
    }
};

class ContentNamesTest : public ::testing::Test {
  protected:
    ContentNamesTest() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::Random::Seed(3);
        RegisterGameContent(eng);
    }
    ~ContentNamesTest() override {
        ResetStaticServices();
        engine::SetDataFolder("");
    }
    // Loads a scene and lets it run a second, so what it spawns at its start is there.
    Seen Scene(int index) {
        eng.LoadScene(index);
        for (int i = 0; i < 60; ++i) eng.Step(1.0f / 60);
        Seen s;
        s.Collect(eng);
        return s;
    }
    TempDir data;
    engine::Engine eng;
};

TEST_F(ContentNamesTest, EachSceneHoldsTheObjectsTheGameFindsByName) {
    using namespace names::object;
    struct Case {
        const char* scene;
        int index;
        std::vector<const char*> objects;
        std::vector<const char*> tags;
    };
    const std::vector<Case> cases = {
        {"menu",
         1,
         {Canvas, Background, Wrapper, WallWrapper, PlatformWrapper},
         {names::tag::MainCamera, names::tag::Background}},
        {"game loading", 3, {Canvas}, {}},
        {"game",
         2,
         {Canvas, Lava, Background, Player, ShakeWrapper, Spirit, Wrapper, WallWrapper, PlatformWrapper},
         {names::tag::MainCamera, names::tag::Background, names::tag::Player, names::tag::PlayerSpirit,
          names::tag::Platform, names::tag::Wall}},
    };
    eng.LoadScene(kStartUpSceneIndex);
    for (int i = 0; i < 30; ++i) eng.Step(1.0f / 60);
    for (const Case& c : cases) {
        const Seen s = Scene(c.index);
        for (const char* name : c.objects) EXPECT_TRUE(s.objects.count(name)) << c.scene << " lacks " << name;
        for (const char* tag : c.tags) EXPECT_TRUE(s.tags.count(tag)) << c.scene << " has no tag " << tag;
    }
}

TEST_F(ContentNamesTest, TheScenesAndTemplatesGiveEveryTagAndLayerTheGameAsksFor) {
    eng.LoadScene(kStartUpSceneIndex);
    for (int i = 0; i < 30; ++i) eng.Step(1.0f / 60);
    Seen all = Scene(2);
    for (const std::string& path : RegisteredTemplatePaths()) eng.Instantiate(path);
    eng.Step(1.0f / 60);
    all.Collect(eng);
    using namespace names::tag;
    for (const char* tag :
         {Platform, Wall, Trap, Enermy, Player, PlayerSpirit, Background, BackgroundDetail, MainCamera})
        EXPECT_TRUE(all.tags.count(tag)) << "no object is tagged " << tag;
    for (const char* layer : names::layer::All)
        EXPECT_TRUE(all.layers.count(layer)) << "no object is on the layer " << layer;
}

TEST_F(ContentNamesTest, AnUnknownLayerNameIsAContentErrorNamingItAndTheObject) {
    engine::GameObject* wall = engine::GameObject::Create("Wall1");
    try {
        wall->SetLayer("Wal");
        FAIL() << "a misspelt layer was taken";
    } catch (const engine::ContentError& e) {
        const std::string line = e.what();
        EXPECT_NE(line.find("\"Wal\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"Wall1\""), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    EXPECT_THROW(engine::Layers::NameToLayer("Walls"), engine::ContentError);
    EXPECT_THROW((void)engine::Layers::Mask({"Platfrom"}), engine::ContentError);
    // The game's own names still work, and keep their numbers.
    const int id = engine::Layers::NameToLayer(names::layer::Wall);
    wall->SetLayer(names::layer::Wall);
    EXPECT_EQ(wall->layer(), id);
    EXPECT_EQ(engine::Layers::LayerToName(id), names::layer::Wall);
}

}  // namespace
