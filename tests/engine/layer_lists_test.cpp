// The engine's lists of objects by layer: each holds exactly the objects on its layer, in the order they
// were made, whatever order they took their layers in, and forgets them as they are freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
std::vector<std::string> NamesOn(const Engine& e, int layer) {
    std::vector<std::string> out;
    for (const LayerLists::Entry& entry : e.layerLists().On(layer)) out.push_back(entry.object->name());
    return out;
}

// What a walk over every object finds on the layer: the lists must agree with it.
std::vector<std::string> WalkedOn(const Engine& e, int layer) {
    std::vector<std::string> out;
    for (const GameObject* o : e.objects())
        if (o->layer() == layer) out.push_back(o->name());
    return out;
}
}  // namespace

TEST(LayerListsTest, EachLayerHoldsItsObjectsInCreationOrderWhateverOrderTheyTookTheirLayers) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    GameObject* d = GameObject::Create("d");
    // Newest first, then the oldest, then one between them: each goes to its place by age.
    d->SetLayer(3);
    a->SetLayer(3);
    c->SetLayer(3);
    EXPECT_EQ(NamesOn(engine, 3), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(NamesOn(engine, 0), (std::vector<std::string>{"b"}));
    // Back and forth, and a layer set to the one it has already.
    c->SetLayer(5);
    a->SetLayer(5);
    c->SetLayer(5);
    b->SetLayer(3);
    EXPECT_EQ(NamesOn(engine, 3), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(NamesOn(engine, 5), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(NamesOn(engine, 0).empty());
    for (int layer : {0, 3, 5}) EXPECT_EQ(NamesOn(engine, layer), WalkedOn(engine, layer)) << layer;
}

TEST(LayerListsTest, DestroyedObjectsLeaveTheirListsWhenTheyAreFreed) {
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    GameObject* other = GameObject::Create("other");
    for (GameObject* o : {parent, child, other}) o->SetLayer(2);
    Destroy(parent);  // outside a frame: at once
    backend.StepFrame();
    EXPECT_EQ(NamesOn(engine, 2), (std::vector<std::string>{"other"})) << "the child goes with its parent";
    EXPECT_EQ(NamesOn(engine, 2), WalkedOn(engine, 2));
    GameObject* later = GameObject::Create("later");
    later->SetLayer(2);
    EXPECT_EQ(NamesOn(engine, 2), (std::vector<std::string>{"other", "later"}));
}

TEST(LayerListsTest, LayersOutsideTheMasksAreListedUnderNoneAndNotLost) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    for (int odd : {-1, 32, 40}) {
        a->SetLayer(odd);
        EXPECT_TRUE(engine.layerLists().On(odd).empty()) << odd;
        EXPECT_TRUE(NamesOn(engine, 0).empty()) << odd;
    }
    a->SetLayer(7);
    EXPECT_EQ(NamesOn(engine, 7), (std::vector<std::string>{"a"}));
}
