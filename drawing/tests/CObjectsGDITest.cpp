/*
 * Tests a table of numbered slots for handles: how slots are given out, freed, and added when none
 * is left. A slot holding 0 is free, so Add takes the lowest such slot and Remove sets one back to
 * 0. The handles are made-up numbers, as the tests look at the bookkeeping alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "vellumkit/CObjectsGDI.h"
#include "vellumkit/RaisedError.h"

using namespace vellumkit;

namespace {
int32_t ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RaisedError& e) {
        return e.Number();
    }
    // 0 stands for a call that raised nothing.
    return 0;
}
}  // namespace

TEST(CObjectsGDI, NewTableHasSlotsUpTo1000AndHandsOutTheLowestFreeSlot)
{
    CObjectsGDI table;
    // Count is the highest slot number, not the number of slots: 0 to 1000 makes 1001.
    EXPECT_EQ(table.Count(), 1000);
    EXPECT_EQ(table.Add(501), 0);
    EXPECT_EQ(table.Add(502), 1);
    table.Remove(0);
    EXPECT_EQ(table.Item(0), 0);
    EXPECT_EQ(table.Add(503), 0);
    EXPECT_EQ(table.Item(0), 503);
    EXPECT_EQ(table.Item(1), 502);
}

TEST(CObjectsGDI, GrowsBy1000WhenFullKeepingTheNumbersInOrder)
{
    CObjectsGDI table;
    for (int32_t i = 0; i < 1001; ++i)
        ASSERT_EQ(table.Add(i + 10), i);
    EXPECT_EQ(table.Count(), 1000);
    // The 1001 slots are all taken, so this call adds 1000 more.
    EXPECT_EQ(table.Add(7), 1001);
    EXPECT_EQ(table.Count(), 2000);
    EXPECT_EQ(table.Item(1000), 1010);
    EXPECT_EQ(table.Item(1001), 7);
    for (int32_t i = 1002; i <= 2000; ++i)
        ASSERT_EQ(table.Add(i), i);
    EXPECT_EQ(table.Add(1), 2001);
    EXPECT_EQ(table.Count(), 3000);
}

TEST(CObjectsGDI, HighestSlotIsUsableAndIndicesAboveItAreAnsweredQuietly)
{
    CObjectsGDI table;
    for (int32_t i = 0; i <= 1000; ++i)
        table.Add(i + 1);
    EXPECT_EQ(table.Item(1000), 1001);
    table.Remove(1000);
    EXPECT_EQ(table.Item(1000), 0);
    // A slot beyond the table reads as free, and removing one there neither fails nor makes the
    // table grow.
    EXPECT_EQ(table.Item(1001), 0);
    table.Remove(5000);
    EXPECT_EQ(table.Count(), 1000);
}

TEST(CObjectsGDI, NegativeIndicesFailWithRangeError)
{
    CObjectsGDI table;
    EXPECT_EQ(ErrorOf([&] { table.Item(-1); }), 9);
    EXPECT_EQ(ErrorOf([&] { table.Remove(-1); }), 9);
}

TEST(CObjectsGDI, ClearFreesEverySlotAndShrinksBackTo1000)
{
    CObjectsGDI table;
    for (int32_t i = 0; i < 1500; ++i)
        table.Add(i + 1);
    table.Clear();
    // The 1500 entries had raised this to 2000.
    EXPECT_EQ(table.Count(), 1000);
    EXPECT_EQ(table.Item(5), 0);
    EXPECT_EQ(table.Add(9), 0);
}
