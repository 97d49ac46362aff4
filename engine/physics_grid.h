// Internal to the trigger physics: a grid of cells over the bounds of a set of areas, each cell listing
// the areas whose bounds cover it, laid out cell after cell so that a look at a cell reads only its own
// areas. The step meets moving areas against the still ones in it and the ray casts look in it for the
// areas near their rays.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine::physics_geometry {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Floor without the library call: this runs several times per area, candidate pair and ray.
inline std::int64_t CellOf(float v, float inv) {
    const float f = v * inv;
    const auto i = static_cast<std::int64_t>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

// Whether two bounds (anything with minX, minY, maxX, maxY) have no point in common; bounds that are not
// numbers are never apart.
template <typename A, typename B>
bool Apart(const A& a, const B& b) {
    return b.minX > a.maxX || b.maxX < a.minX || b.minY > a.maxY || b.maxY < a.minY;
}

class CellGrid {
  public:
    // An area covering more cells than this is kept apart (big()) rather than put in cells.
    static constexpr std::int64_t kMaxCells = 64;

    // Made from `count` bounds (bounds(i) has minX, minY, maxX and maxY), with cells of `cellInMeans`
    // times the mean size of the areas (leaving out the few far larger than the rest, which would make
    // cells so large that most areas share one), grown until the grid over all the areas has no more
    // than a few cells per area. Bounds that are not finite are kept apart with the big ones.
    template <typename Bounds>
    void Fill(std::size_t count, Bounds bounds, float cellInMeans);
    void Clear();

    // The areas kept apart, by their places in the list the grid was made from.
    const std::vector<std::uint32_t>& big() const { return big_; }
    bool empty() const { return cellsWide_ == 0; }

    // Calls fn(i) once for each area in cells whose bounds meet the box, by its place in the list: in the
    // cell of the lower left corner of where the box and the area's cells overlap. False, calling
    // nothing, when the box covers more cells than there are areas: then the caller looks at every area.
    template <typename Fn>
    bool ForEachNear(float minX, float minY, float maxX, float maxY, Fn&& fn) const;

    // Calls fn(i, j) once for each two areas in cells whose bounds meet, in the cell of the lower left
    // corner of where their cells overlap.
    template <typename Fn>
    void ForEachSharingACell(Fn&& fn) const;

  private:
    // A grid made at every step changes its size a little with what moves: room to spare, so that the
    // steps after the first few allocate nothing.
    template <typename T>
    static void Room(std::vector<T>& v, std::size_t n) {
        if (v.capacity() < n) v.reserve(n + n / 2);
    }
    struct Span {
        std::int32_t x0, y0, x1, y1;  // cells, from the grid's lower left
    };
    Span SpanOf(float minX, float minY, float maxX, float maxY) const {
        return {static_cast<std::int32_t>(CellOf(minX, inv_) - x0_),
                static_cast<std::int32_t>(CellOf(minY, inv_) - y0_),
                static_cast<std::int32_t>(CellOf(maxX, inv_) - x0_),
                static_cast<std::int32_t>(CellOf(maxY, inv_) - y0_)};
    }
    std::size_t Cell(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(cellsWide_) +
               static_cast<std::size_t>(x);
    }

    float inv_ = 1;                                    // cells per unit
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;  // the bounds of the areas in cells
    std::int64_t x0_ = 0, y0_ = 0;
    std::int32_t cellsWide_ = 0, cellsHigh_ = 0;
    std::vector<std::uint32_t> start_;  // per cell, where its areas begin in entries_ (one more at the end)
    // An area in one of its cells, with its bounds and first cell: a look at a cell reads nothing else.
    struct Entry {
        float minX, minY, maxX, maxY;
        std::int32_t firstX, firstY;
        std::uint32_t id;
    };
    std::vector<Entry> entries_;
    std::vector<std::int32_t> firstX_, firstY_;  // per area, its lower left cell (-1: kept apart)
    std::vector<std::uint32_t> big_;
    std::vector<std::uint32_t> fill_;  // while filling: where each cell's next area goes
};

inline void CellGrid::Clear() {
    cellsWide_ = cellsHigh_ = 0;
    start_.clear();
    entries_.clear();
    firstX_.clear();
    firstY_.clear();
    big_.clear();
}

template <typename Bounds>
void CellGrid::Fill(std::size_t count, Bounds bounds, float cellInMeans) {
    Clear();
    Room(firstX_, count);
    Room(firstY_, count);
    firstX_.assign(count, -1);
    firstY_.assign(count, -1);
    float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
    double extent = 0;
    std::size_t finite = 0;
    auto isFinite = [](const auto& b) {
        return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
               std::isfinite(b.maxY);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto& b = bounds(i);
        if (!isFinite(b)) continue;
        x0 = std::min(x0, b.minX);
        y0 = std::min(y0, b.minY);
        x1 = std::max(x1, b.maxX);
        y1 = std::max(y1, b.maxY);
        extent += std::max(b.maxX - b.minX, b.maxY - b.minY);
        ++finite;
    }
    if (!finite) {
        for (std::uint32_t i = 0; i < count; ++i) big_.push_back(i);
        return;
    }
    const double mean = extent / static_cast<double>(finite);
    double trimmed = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& b = bounds(i);
        const double e = std::max(b.maxX - b.minX, b.maxY - b.minY);
        if (!isFinite(b) || e > 4 * mean) continue;
        trimmed += e;
        ++kept;
    }
    double cell = std::max(cellInMeans * (kept ? trimmed / static_cast<double>(kept) : mean), 1e-3);
    const double most = 4.0 * static_cast<double>(finite) + 64;
    for (;;) {
        inv_ = static_cast<float>(1.0 / cell);
        const double w = static_cast<double>(CellOf(x1, inv_) - CellOf(x0, inv_) + 1);
        const double h = static_cast<double>(CellOf(y1, inv_) - CellOf(y0, inv_) + 1);
        if (w * h <= most) break;
        cell *= std::max(1.25, std::sqrt(w * h / most));
    }
    minX_ = x0;
    minY_ = y0;
    maxX_ = x1;
    maxY_ = y1;
    x0_ = CellOf(x0, inv_);
    y0_ = CellOf(y0, inv_);
    cellsWide_ = static_cast<std::int32_t>(CellOf(x1, inv_) - x0_ + 1);
    cellsHigh_ = static_cast<std::int32_t>(CellOf(y1, inv_) - y0_ + 1);

    // Counted per cell, then placed.
    const std::size_t cellCount = static_cast<std::size_t>(cellsWide_) * static_cast<std::size_t>(cellsHigh_);
    Room(start_, cellCount + 1);
    start_.assign(cellCount + 1, 0);
    std::size_t placed = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& b = bounds(i);
        if (!isFinite(b)) {
            big_.push_back(i);
            continue;
        }
        const Span s = SpanOf(b.minX, b.minY, b.maxX, b.maxY);
        const std::int64_t cells = std::int64_t{s.x1 - s.x0 + 1} * (s.y1 - s.y0 + 1);
        if (cells > kMaxCells) {
            big_.push_back(i);
            continue;
        }
        firstX_[i] = s.x0;
        firstY_[i] = s.y0;
        for (std::int32_t y = s.y0; y <= s.y1; ++y)
            for (std::int32_t x = s.x0; x <= s.x1; ++x) ++start_[Cell(x, y) + 1];
        placed += static_cast<std::size_t>(cells);
    }
    for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    Room(entries_, placed);
    entries_.resize(placed);
    Room(fill_, cellCount);
    fill_.assign(start_.begin(), start_.end() - 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (firstX_[i] < 0) continue;
        const auto& b = bounds(i);
        const Span s = SpanOf(b.minX, b.minY, b.maxX, b.maxY);
        const Entry e{b.minX, b.minY, b.maxX, b.maxY, s.x0, s.y0, i};
        for (std::int32_t y = s.y0; y <= s.y1; ++y)
            for (std::int32_t x = s.x0; x <= s.x1; ++x) entries_[fill_[Cell(x, y)]++] = e;
    }
}

template <typename Fn>
bool CellGrid::ForEachNear(float minX, float minY, float maxX, float maxY, Fn&& fn) const {
    if (!cellsWide_) return true;
    // Within the bounds of the areas in cells: a box that is partly endless still covers few cells.
    const float qx0 = std::max(minX, minX_), qx1 = std::min(maxX, maxX_);
    const float qy0 = std::max(minY, minY_), qy1 = std::min(maxY, maxY_);
    if (!(qx0 <= qx1 && qy0 <= qy1)) return true;
    Span s = SpanOf(qx0, qy0, qx1, qy1);
    s.x0 = std::clamp(s.x0, 0, cellsWide_ - 1);
    s.x1 = std::clamp(s.x1, 0, cellsWide_ - 1);
    s.y0 = std::clamp(s.y0, 0, cellsHigh_ - 1);
    s.y1 = std::clamp(s.y1, 0, cellsHigh_ - 1);
    if (std::int64_t{s.x1 - s.x0 + 1} * (s.y1 - s.y0 + 1) > static_cast<std::int64_t>(firstX_.size()))
        return false;
    const struct { float minX, minY, maxX, maxY; } box{minX, minY, maxX, maxY};
    for (std::int32_t y = s.y0; y <= s.y1; ++y)
        for (std::int32_t x = s.x0; x <= s.x1; ++x) {
            const std::size_t c = Cell(x, y);
            for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                const Entry& e = entries_[k];
                if (Apart(e, box) || std::max(e.firstX, s.x0) != x || std::max(e.firstY, s.y0) != y) continue;
                fn(e.id);
            }
        }
    return true;
}

template <typename Fn>
void CellGrid::ForEachSharingACell(Fn&& fn) const {
    for (std::int32_t y = 0; y < cellsHigh_; ++y)
        for (std::int32_t x = 0; x < cellsWide_; ++x) {
            const std::size_t c = Cell(x, y);
            for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                const Entry& a = entries_[k];
                for (std::uint32_t l = k + 1; l < start_[c + 1]; ++l) {
                    const Entry& b = entries_[l];
                    if (Apart(a, b) || std::max(a.firstX, b.firstX) != x || std::max(a.firstY, b.firstY) != y)
                        continue;
                    fn(a.id, b.id);
                }
            }
        }
}

}  // namespace engine::physics_geometry
