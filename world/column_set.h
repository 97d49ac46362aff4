// The set of platform columns of one level: columns 1 to 7, each at most once, kept in the order in
// which they were first added (the order decides which path branches first, and so the random draws).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>

class ColumnSet {
  public:
    static constexpr int kMinColumn = 1;
    static constexpr int kMaxColumn = 7;

    ColumnSet() = default;
    ColumnSet(std::initializer_list<int> columns) {
        for (int c : columns) Add(c);
    }

    // Adds a column unless it is already in; false when it was. A column outside 1 to 7 is a caller's
    // mistake that would put a platform outside the walls, so it is refused loudly.
    bool Add(int column) {
        if (column < kMinColumn || column > kMaxColumn)
            throw std::invalid_argument("platform column " + std::to_string(column) + " is outside 1 to 7");
        const auto bit = static_cast<std::uint16_t>(1u << column);
        if (mask_ & bit) return false;
        mask_ |= bit;
        columns_[count_++] = static_cast<std::int8_t>(column);
        return true;
    }

    bool Contains(int column) const {
        return column >= kMinColumn && column <= kMaxColumn && (mask_ & (1u << column)) != 0;
    }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int operator[](int i) const { return columns_[static_cast<std::size_t>(i)]; }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;

        Iterator() = default;
        Iterator(const ColumnSet* s, int i) : s_(s), i_(i) {}
        int operator*() const { return (*s_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

      private:
        const ColumnSet* s_ = nullptr;
        int i_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    // Equal when the same columns were added in the same order.
    bool operator==(const ColumnSet& o) const {
        if (count_ != o.count_) return false;
        for (int i = 0; i < count_; ++i)
            if (columns_[static_cast<std::size_t>(i)] != o.columns_[static_cast<std::size_t>(i)])
                return false;
        return true;
    }

  private:
    std::array<std::int8_t, kMaxColumn> columns_{};
    std::uint16_t mask_ = 0;
    std::uint8_t count_ = 0;
};
