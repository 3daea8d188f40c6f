// The creative downloads' waiting line: lowest priority first, ties in arrival order.

#include "framework/crosspromo/downloads/StablePriorityQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Halvorn::CrossPromo::Downloads {
namespace {

// The items go in as listed in added, then changed is applied; taken is the order expected both
// from Items and from repeated Dequeue calls.
struct OrderCase {
  const char* name;
  std::vector<std::pair<std::string, double>> added;
  std::vector<std::pair<std::string, double>> changed;  // priority changes after adding
  std::vector<std::string> taken;
};

class StablePriorityQueueOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StablePriorityQueueOrderTest, TakesTheLowestPriorityFirstAndTiesInArrivalOrder) {
  StablePriorityQueue<std::string> queue;
  for (const auto& [item, priority] : GetParam().added) queue.Enqueue(item, priority);
  for (const auto& [item, priority] : GetParam().changed) queue.UpdatePriority(item, priority);
  // Read before anything is dequeued: Items gives the taking order without removing, as the loop
  // below then confirms.
  EXPECT_EQ(queue.Items(), GetParam().taken);
  std::vector<std::string> taken;
  while (const auto item = queue.Dequeue()) taken.push_back(*item);
  EXPECT_EQ(taken, GetParam().taken);
  EXPECT_TRUE(queue.Empty());
}

// In AChangedItemKeepsItsArrival, x arrives first with 2, then y and z with 1. Lowering x to 1
// makes a three-way tie, which x wins by its early arrival. In AddingAgainChangesThePriority the
// second x adds no entry but raises the first from 2 to 3, so y goes first and x comes out once.
INSTANTIATE_TEST_SUITE_P(
    Cases, StablePriorityQueueOrderTest,
    ::testing::Values(OrderCase{"ByPriority", {{"c", 3}, {"a", 1}, {"b", 2}}, {}, {"a", "b", "c"}},
                      OrderCase{"TiesInArrivalOrder", {{"x", 2}, {"y", 2}, {"z", 2}}, {}, {"x", "y", "z"}},
                      OrderCase{
                          "AChangedItemKeepsItsArrival", {{"x", 2}, {"y", 1}, {"z", 1}}, {{"x", 1}}, {"x", "y", "z"}},
                      OrderCase{"HalvedPriorityGoesAhead", {{"x", 2}, {"y", 2}}, {{"y", 1}}, {"y", "x"}},
                      OrderCase{"AddingAgainChangesThePriority", {{"x", 2}, {"y", 2}, {"x", 3}}, {}, {"y", "x"}},
                      OrderCase{"ChangingAMissingItemDoesNothing", {{"x", 2}}, {{"w", 0}}, {"x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StablePriorityQueueTest, KnowsItsItemsUntilTheyAreTakenOrCleared) {
  StablePriorityQueue<std::string> queue;
  // An empty queue answers with an empty optional, which is also what ends the loop in the test
  // above.
  EXPECT_FALSE(queue.Dequeue());
  queue.Enqueue("a", 2);
  queue.Enqueue("b", 0.5);
  EXPECT_TRUE(queue.Contains("a"));
  EXPECT_EQ(queue.GetPriority("b"), 0.5);
  // An unknown item has no priority at all, which differs from having priority 0.
  EXPECT_EQ(queue.GetPriority("c"), std::nullopt);
  EXPECT_EQ(queue.Count(), 2u);
  EXPECT_EQ(queue.Dequeue(), "b");
  EXPECT_FALSE(queue.Contains("b"));
  queue.Clear();
  EXPECT_FALSE(queue.Contains("a"));
  EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
}  // namespace Halvorn::CrossPromo::Downloads
