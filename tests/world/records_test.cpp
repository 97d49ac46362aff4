// The planned records, the chance entry's range rule and the column set.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tuning/level_data_model.h"
#include "world/column_set.h"

// Both ends of the range count: with weight 10 on [1, 10], draws 1 and 10 select the entry and 0
// and 11 do not. A zero weight comes with an empty range such as [11, 10]. A negative weight
// selects nothing even when the draw lies inside the numbers, as 10 on [1, 20] shows.
TEST(ChanceDataModelTest, SelectsOnlyInsideItsRangeAndOnlyWithAPositiveWeight) {
    struct Case {
        ChanceDataModel entry;
        int draw;
        bool selected;
    };
    const Case cases[] = {
        {{3, 10, 1, 10}, 1, true},   {{3, 10, 1, 10}, 10, true},  {{3, 10, 1, 10}, 0, false},
        {{3, 10, 1, 10}, 11, false}, {{3, 0, 11, 10}, 10, false}, {{3, 0, 11, 10}, 11, false},
        {{3, -5, 1, 20}, 10, false}, {{3, -5, 1, 20}, 1, false},  {{0, 600, 401, 1000}, 1000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry.isWithinRange(c.draw), c.selected)
            << "weight " << c.entry.ItemWeight << " on [" << c.entry.ChanceStart << ", " << c.entry.ChanceEnd
            << "], draw " << c.draw;
}

// The spawner tests build records by setting only a few fields and then check the untouched ones
// against these defaults, so a changed default shows up there too.
TEST(LevelDataModelTest, FreshRecordIsAllZeroAndNormal) {
    LevelDataModel l;
    EXPECT_EQ(l.LevelIndex, 0);
    EXPECT_TRUE(l.PlatformList.empty());
    EXPECT_EQ(l.CollectionOrder, 0);
    EXPECT_EQ(l.LeftWallType, WallType::Normal);
    EXPECT_EQ(l.RightWallType, WallType::Normal);
    EXPECT_EQ(l.LevelItemType, LevelSpawnItem::None);
    EXPECT_EQ(l.BatLevelNumber, 0);
    EXPECT_EQ(l.BatPlatformtNumber, 0);
    EXPECT_EQ(l.PreLeftWallIndex, 0);
    EXPECT_EQ(l.PreRightWallIndex, 0);
    PlatformDataModel p;
    EXPECT_EQ(p.PlatformSpawnItem, PlatformSpawnItem::None);
    EXPECT_EQ(p.value, 0.0f);
}

TEST(ColumnSetTest, KeepsFirstInsertionOrderWithoutRepeats) {
    ColumnSet s;
    EXPECT_TRUE(s.Add(5));
    EXPECT_TRUE(s.Add(3));
    EXPECT_FALSE(s.Add(5));
    EXPECT_TRUE(s.Add(7));
    EXPECT_FALSE(s.Add(3));
    // This has to stop the test on failure, because the loop further down writes into an array
    // with room for three columns.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[2], 7);
    EXPECT_TRUE(s.Contains(3));
    EXPECT_FALSE(s.Contains(4));
    EXPECT_FALSE(s.Contains(0));
    int seen[3], n = 0;
    for (int c : s) seen[n++] = c;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(seen[2], 7);
    // Order matters for equality: it decides the order of the branching draws.
    EXPECT_EQ((ColumnSet{5, 3, 7}), s);
    EXPECT_NE((ColumnSet{3, 5, 7}), s);
}

TEST(ColumnSetTest, HoldsAllSevenColumnsAndRefusesColumnsOutsideThePlatforms) {
    ColumnSet s{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(s.size(), 7);
    EXPECT_FALSE(s.Add(4));
    EXPECT_THROW(s.Add(0), std::invalid_argument);
    EXPECT_THROW(s.Add(8), std::invalid_argument);
    // The initializer list obeys the same range rule as Add, so a set cannot start out with a
    // column outside 1 to 7.
    EXPECT_THROW((ColumnSet{-1}), std::invalid_argument);
    // A refused column leaves the set as it was.
    EXPECT_EQ(s.size(), 7);
}
