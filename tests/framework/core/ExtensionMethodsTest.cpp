/*
 * Checks the helpers for sorting by dependency, editing lists and searching components. The sort
 * is run through a table of small graphs, both with cycles that throw and with one that is
 * tolerated. The list helpers are tried at their edges, such as empty or null lists and indices
 * out of range, and the component search runs over a small tree of real game objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/ExtensionMethods.h"

using Halvorn::ExtensionMethods;

namespace {

using Graph = std::map<std::string, std::vector<std::string>>;

// Dependencies are placed depth first, in the order they are listed, and each item once. In
// "diamond once", a first brings in c, giving c, a; b then finds both already placed and is
// appended. In the tolerated cycle, a leads to b, b leads back to the unfinished a and is placed
// without it, giving b, a.
TEST(ExtensionMethods, TopologicalSortPutsDependenciesFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> source;
    Graph dependencies;
    bool throwOnCycle;
    std::vector<std::string> expected;
    // Empty when the sort is expected to return.
    std::string error;
  } cases[] = {
      {"independent items keep source order", {"a", "b", "c"}, {}, true, {"a", "b", "c"}, ""},
      {"dependencies first", {"a", "b", "c"}, {{"a", {"c"}}, {"b", {"c"}}}, true, {"c", "a", "b"}, ""},
      {"chain", {"a", "b", "c"}, {{"a", {"b"}}, {"b", {"c"}}}, true, {"c", "b", "a"}, ""},
      {"dependency order is kept", {"a"}, {{"a", {"c", "b"}}}, true, {"c", "b", "a"}, ""},
      {"missing dependencies are added", {"a"}, {{"a", {"x"}}, {"x", {"y"}}}, true, {"y", "x", "a"}, ""},
      {"diamond once", {"a", "b"}, {{"a", {"c"}}, {"b", {"a", "c"}}}, true, {"c", "a", "b"}, ""},
      {"cycle throws", {"a", "b"}, {{"a", {"b"}}, {"b", {"a"}}}, true, {}, "Cyclic dependency found on item 'a'"},
      {"self dependency throws", {"a"}, {{"a", {"a"}}}, true, {}, "Cyclic dependency found on item 'a'"},
      {"cycle broken where it closes", {"a", "b"}, {{"a", {"b"}}, {"b", {"a"}}}, false, {"b", "a"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dependencies = [&](const std::string& item) {
      auto it = c.dependencies.find(item);
      // Items without an entry in the graph have no dependencies.
      return it == c.dependencies.end() ? std::vector<std::string>{} : it->second;
    };
    try {
      EXPECT_EQ(ExtensionMethods::TopologicalSort(c.source, dependencies, c.throwOnCycle), c.expected);
      // A case that should have thrown but returned fails here, as its error text is not empty.
      EXPECT_EQ(c.error, "");
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
}

TEST(ExtensionMethods, TopologicalSortOfPointersNamesTheItem) {
  struct Service {
    std::string name;
    std::vector<Service*> requires_;
    std::string ToString() const { return name; }
  };
  // Both are created without links first, because each has to point at the other.
  Service data{"DataService", {}}, host{"SceneHost", {}};
  data.requires_ = {&host};
  host.requires_ = {&data};
  try {
    ExtensionMethods::TopologicalSort(std::vector<Service*>{&data, &host}, [](Service* s) { return s->requires_; });
    ADD_FAILURE() << "expected a cycle";
  } catch (const std::runtime_error& error) {
    // The cycle closes on the item the sort began with, and the message takes its text from
    // ToString and not from the pointer.
    EXPECT_STREQ(error.what(), "Cyclic dependency found on item 'DataService'");
  }
}

TEST(ExtensionMethods, ListHelpers) {
  std::vector<int> list = {1, 2, 3};
  ExtensionMethods::Swap(list, 0, 2);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  // The list has three items, so 3 is one past the end. One bad index is enough to leave the list
  // alone.
  for (auto [a, b] : {std::pair{0, 3}, std::pair{-1, 0}, std::pair{3, 3}}) ExtensionMethods::Swap(list, a, b);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1})) << "indices outside the list change nothing";

  EXPECT_EQ(ExtensionMethods::Last(list), 1);
  // With no last item the result is the default value of the type: a null pointer here, an empty
  // string for the null list below.
  EXPECT_EQ(ExtensionMethods::Last(std::vector<std::shared_ptr<int>>{}), nullptr);
  EXPECT_EQ(ExtensionMethods::Last<std::string>(nullptr), "");

  const std::vector<std::string> words = {"apple", "avocado", "banana", "blueberry", "cherry"};
  // The key is the first letter, and the first word of each key wins: "avocado" is dropped after
  // "apple", "blueberry" after "banana".
  EXPECT_EQ(ExtensionMethods::DistinctBy(words, [](const std::string& w) { return w[0]; }),
            (std::vector<std::string>{"apple", "banana", "cherry"}));
  EXPECT_EQ(ExtensionMethods::Yield(5), (std::vector<int>{5}));
}

TEST(ExtensionMethods, ShuffleIsAPermutationAndLeavesShortListsAlone) {
  // A fixed seed makes the order repeatable; with a random one the shuffle could, very rarely,
  // give back the original order and fail the check below.
  std::mt19937 random(42);
  std::vector<int> list(20);
  for (int i = 0; i < 20; ++i) list[i] = i;
  std::vector<int> shuffled = list;
  ExtensionMethods::Shuffle(shuffled, random);
  EXPECT_NE(shuffled, list);
  // Sorting must restore 0 to 19, which shows that nothing was lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, list);

  std::vector<int> one = {7};
  ExtensionMethods::Shuffle(one);
  EXPECT_EQ(one, (std::vector<int>{7}));
}

struct Marker : Engine::Component {};

TEST(ExtensionMethods, GetFirstComponentsStopsAtTheFirstMatchOnEachBranch) {
  Engine::SceneManager scenes;
  auto make = [](const std::string& name, Engine::GameObject* parent, bool marked) -> Engine::GameObject& {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    if (parent) object.GetTransform().SetParent(&parent->GetTransform());
    if (marked) object.AddComponent<Marker>();
    return object;
  };
  // The root is marked too, yet is missing from the expected names: the search begins with its
  // children.
  Engine::GameObject& root = make("root", nullptr, true);
  Engine::GameObject& a = make("a", &root, true);
  make("a1", &a, true);  // below a match: not searched
  // Without a marker of its own, b is searched further: b1 matches, and the unmarked b2 leads on
  // to b2x.
  Engine::GameObject& b = make("b", &root, false);
  make("b1", &b, true);
  Engine::GameObject& b2 = make("b2", &b, false);
  make("b2x", &b2, true);
  // A branch without a match adds nothing.
  make("c", &root, false);

  std::vector<std::string> names;
  for (Marker* marker : ExtensionMethods::GetFirstComponents<Marker>(root.GetComponent<Marker>()))
    names.push_back(marker->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b1", "b2x"}));
  EXPECT_TRUE(ExtensionMethods::GetFirstComponents<Marker>(nullptr).empty());
}

}  // namespace
