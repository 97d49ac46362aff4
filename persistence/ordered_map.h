// OrderedMap: a small map that enumerates its entries in the order their keys were first added, the way
// the save files list items and records. Replacing a value keeps the key's place. Meant for the few
// dozen entries of the inventory and the record groups, so look-up is a plain scan.
#pragma once

#include <utility>
#include <vector>

template <typename K, typename V>
class OrderedMap {
  public:
    using Entry = std::pair<K, V>;

    V* Find(const K& key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    // The value under key, added at the end (default-made) when absent.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    // Stores value under key: in place when the key exists, at the end otherwise.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};
