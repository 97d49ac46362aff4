// The list-backed dictionary and the collection wrappers of the data model.
#include "persistence/collection_serialization.h"

#include <gtest/gtest.h>

#include <string>

TEST(CollectionSerializationTest, DataAssetDictionaryRebuildsItsListsInDictionaryOrder) {
    StatsDictionary d;
    EXPECT_TRUE(d.keys.empty());
    EXPECT_TRUE(d.values.empty());
    OrderedMap<std::int32_t, float> m;
    m.Set(9, 1.5f);
    m.Set(3, 2.0f);
    m.Set(9, 4.0f);  // replaced in place: 9 stays first
    d.SetTarget(m);
    EXPECT_EQ(d.keys, (std::vector<std::int32_t>{9, 3}));
    EXPECT_EQ(d.values, (std::vector<float>{4.0f, 2.0f}));
    EXPECT_EQ(*d.Target().Find(3), 2.0f);
    d.keys.push_back(100);  // the lists are only rebuilt by setting the dictionary
    EXPECT_EQ(d.Target().size(), 2u);
}

TEST(CollectionSerializationTest, ListWrapperGivesItsListBack) {
    CollectionSerialization<std::string> c({"a", "b"});
    EXPECT_EQ(c.ToList(), (std::vector<std::string>{"a", "b"}));
}

TEST(CollectionSerializationTest, DictionaryWrapperRoundTripsThroughItsParallelLists) {
    OrderedMap<std::string, int> m;
    m.Set("life", 3);
    m.Set("magnet", 9);
    CollectionSerialization<std::string, int> c(m);
    c.OnBeforeSerialize();
    EXPECT_EQ(c.keys, (std::vector<std::string>{"life", "magnet"}));
    EXPECT_EQ(c.values, (std::vector<int>{3, 9}));

    CollectionSerialization<std::string, int> read;
    read.keys = {"a", "b", "c"};
    read.values = {1, 2};  // one value short: only the first two pairs count
    read.OnAfterDeserialize();
    ASSERT_EQ(read.ToDictionary().size(), 2u);
    EXPECT_EQ(*read.ToDictionary().Find("b"), 2);
    EXPECT_EQ(read.ToDictionary().Find("c"), nullptr);
}
