/*
 * Checks how the table numbers its entries from a base by a step, how it reuses freed handles, and
 * that Add answers 0 once the 16-bit range is used up.
 */
#include "handle_table.h"

#include <gtest/gtest.h>

namespace {

struct Thing {
  int value;
};

TEST(HandleTable, HandsOutHandlesFromTheBaseByStep) {
  platform::HandleTable<Thing> table(32, 2);
  WORD a = table.Add(std::make_shared<Thing>(Thing{1}));
  WORD b = table.Add(std::make_shared<Thing>(Thing{2}));
  EXPECT_EQ(a, 32);
  EXPECT_EQ(b, 34);
  EXPECT_EQ(table.Find(b)->value, 2);
  EXPECT_EQ(table.Find(33), nullptr);
  EXPECT_EQ(table.Find(0), nullptr);
}

TEST(HandleTable, AFreedSlotComesBackOnlyAfterTheOthers) {
  platform::HandleTable<Thing> table;
  WORD a = table.Add(std::make_shared<Thing>(Thing{1}));
  WORD b = table.Add(std::make_shared<Thing>(Thing{2}));
  ASSERT_NE(table.Remove(a), nullptr);
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_EQ(table.Remove(a), nullptr);
  // Freed in the order a, b, the slots are handed out again in that order, so a stale handle stays
  // unused as long as possible.
  ASSERT_NE(table.Remove(b), nullptr);
  EXPECT_EQ(table.Add(std::make_shared<Thing>(Thing{3})), a);
  EXPECT_EQ(table.Add(std::make_shared<Thing>(Thing{4})), b);
  EXPECT_EQ(table.Find(a)->value, 3);
}

TEST(HandleTable, RunsOutAtSixteenBits) {
  platform::HandleTable<Thing> table(0xFFF0);
  int added = 0;
  while (table.Add(std::make_shared<Thing>(Thing{added})) != 0) ++added;
  // From 0xFFF0 to 0xFFFF there are 16 values. The next would not fit a WORD, so Add returns 0 and
  // the loop ends.
  EXPECT_EQ(added, 0x10);
  EXPECT_EQ(table.Handles().size(), 0x10u);
}

}  // namespace
