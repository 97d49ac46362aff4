// The climb's grid: nine columns between the walls, one level per hop. Column c stands at
// x = (c - CentreColumn) * ColumnWidth, level n at y = n * LevelHeight, and a character standing on level n
// is StandingOffset above it. Every place that turns columns and levels into positions, or back, uses these.
#pragma once

#include <cmath>
#include <cstdint>

namespace grid {

inline constexpr float ColumnWidth = 2.5f;
inline constexpr float LevelHeight = 4.0f;
inline constexpr std::int32_t CentreColumn = 4;
inline constexpr float StandingOffset = 0.5f;

// The x of a column and the y of a level.
constexpr float ColumnX(std::int32_t column) {
    return static_cast<float>(column - CentreColumn) * ColumnWidth;
}
constexpr float LevelY(std::int32_t level) {
    return static_cast<float>(level) * LevelHeight;
}
// Where a character stands on a level.
constexpr float StandingY(std::int32_t level) {
    return LevelY(level) + StandingOffset;
}

// Columns counted from the centre column (negative to the left), for positions relative to the centre.
constexpr float OffsetX(std::int32_t fromCentre) {
    return static_cast<float>(fromCentre) * ColumnWidth;
}
// The column offset from the centre that an x lies in, truncated towards the centre.
constexpr std::int32_t TruncatedOffset(float x) {
    return static_cast<std::int32_t>(x / ColumnWidth);
}

// The nearest column to an x.
inline std::int32_t NearestColumn(float x) {
    return static_cast<std::int32_t>(std::lround(x / ColumnWidth)) + CentreColumn;
}
// The level whose standing height a y has reached (truncated, so a y between two levels counts the lower).
constexpr std::int32_t StandingLevel(float y) {
    return static_cast<std::int32_t>((y - StandingOffset) / LevelHeight);
}

}  // namespace grid
