// Small serializable collection wrappers of the data model: a dictionary kept as two parallel lists so an
// editor or a serializer that knows only lists can store it (DataAssetDictionary, StatsDictionary), and
// list and dictionary wrappers (CollectionSerialization). The game's own operations do not use them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "persistence/ordered_map.h"

template <typename K, typename V>
class DataAssetDictionary {
  public:
    using Dictionary = OrderedMap<K, V>;

    std::vector<K> keys;    // serialized
    std::vector<V> values;  // serialized, parallel to keys

    const Dictionary& Target() const { return target; }
    // Stores the dictionary and rebuilds both lists from it, in its order.
    void SetTarget(Dictionary d) {
        target = std::move(d);
        keys.clear();
        values.clear();
        for (const auto& [k, v] : target) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

  private:
    Dictionary target;
};

using StatsDictionary = DataAssetDictionary<std::int32_t, float>;

template <typename... T>
class CollectionSerialization;

// A wrapped list.
template <typename T>
class CollectionSerialization<T> {
  public:
    CollectionSerialization() = default;
    explicit CollectionSerialization(std::vector<T> list) : target(std::move(list)) {}
    const std::vector<T>& ToList() const { return target; }

    std::vector<T> target;  // serialized
};

// A wrapped dictionary, serialized as two parallel lists.
template <typename K, typename V>
class CollectionSerialization<K, V> {
  public:
    using Dictionary = OrderedMap<K, V>;

    CollectionSerialization() = default;
    explicit CollectionSerialization(Dictionary d) : target(std::move(d)) {}
    const Dictionary& ToDictionary() const { return target; }

    // Before writing: both lists from the dictionary, in its order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : target) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    // After reading: the dictionary from the first n pairs, n being the shorter list's length. Keys are
    // expected to be distinct; a repeated key keeps the later value.
    void OnAfterDeserialize() {
        Dictionary d;
        const std::size_t n = std::min(keys.size(), values.size());
        for (std::size_t i = 0; i < n; ++i) d.Set(keys[i], values[i]);
        target = std::move(d);
    }

    std::vector<K> keys;    // serialized
    std::vector<V> values;  // serialized

  private:
    Dictionary target;
};
