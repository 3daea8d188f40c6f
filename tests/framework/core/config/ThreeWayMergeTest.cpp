/*
 * Checks the counter-patch that ThreeWayMerge builds, which is the patch that undoes another
 * patch. For what the source patch touches, it takes the earlier value from the first check tree,
 * then from the second, and writes null where neither has one. The table compares the result as
 * JSON text, and the last test applies a patch and its counter-patch in turn.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/config/ConfigTools.h"
#include "framework/core/json/Json.h"
#include "tests/support/CaseNames.h"

namespace Halvorn::Config {
namespace {

using Serialization::Json::Json;

struct MergeCase {
  const char* name;
  const char* source;
  const char* firstCheck;   // nullptr: absent
  const char* secondCheck;  // nullptr: absent
  const char* counterPatch;
};

std::string CaseName(const MergeCase& c) { return c.name; }
// GoogleTest finds this function by its name and argument type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class ThreeWayMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ThreeWayMergeTest, BuildsTheCounterPatch) {
  const MergeCase& c = GetParam();
  const auto source = Json::GetPropertyTreeFromJson(c.source);
  // first and second own the trees, while the merge gets plain pointers, null for an absent tree.
  const auto first = c.firstCheck ? Json::GetPropertyTreeFromJson(c.firstCheck) : nullptr;
  const auto second = c.secondCheck ? Json::GetPropertyTreeFromJson(c.secondCheck) : nullptr;
  const auto counter = ConfigTools::ThreeWayMerge(*source, first.get(), second.get());
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*counter), c.counterPatch);
}

// Keys that the patch does not touch stay out, such as c in the first case. In
// FirstCheckBeforeSecond, a is in both check trees and gets 1 from the first, while b and s/c are
// found in the second and get 2. An array is restored for the indexes the patch covers: [5,6] over
// [1,2,3] gives [1,2].
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMergeTest,
    ::testing::Values(MergeCase{"ValuesBeforeThePatch", R"({"a":2,"b":"x"})", R"({"a":1,"b":"y","c":3})", nullptr,
                                R"({"a":1,"b":"y"})"},
                      MergeCase{"NullWhereThereWasNothing", R"({"a":2,"n":{"x":1}})", R"({"b":1})", nullptr,
                                R"({"n":null,"a":null})"},
                      MergeCase{"NestedSections", R"({"s":{"t":{"v":2,"w":1}}})", R"({"s":{"t":{"v":1}}})", nullptr,
                                R"({"s":{"t":{"v":1,"w":null}}})"},
                      MergeCase{"FirstCheckBeforeSecond", R"({"a":9,"b":9,"s":{"c":9}})", R"({"a":1})",
                                R"({"a":2,"b":2,"s":{"c":2}})", R"({"a":1,"b":2,"s":{"c":2}})"},
                      MergeCase{"NoCheckTrees", R"({"a":1,"s":{"b":2}})", nullptr, nullptr, R"({"s":null,"a":null})"},
                      // A value that replaces a section: the counter-patch brings the section back.
                      MergeCase{"SectionReplacedByNull", R"({"s":null})", R"({"s":{"k":"v"}})", nullptr,
                                R"({"s":{"k":"v"}})"},
                      MergeCase{"TypesOfValuesKept", R"({"n":0,"t":"","b":false})", R"({"n":1.5,"t":"1","b":true})",
                                nullptr, R"({"n":1.5,"t":"1","b":true})"},
                      MergeCase{"ArraysStayArrays", R"({"l":[5,6]})", R"({"l":[1,2,3]})", nullptr, R"({"l":[1,2]})"}),
    Testing::NameOfCase{});

// Merged into the patched tree, the counter-patch gives back exactly the tree before the patch.
TEST(ThreeWayMergeUndo, CounterPatchRestoresTheTreeBeforeThePatch) {
  const char* before = R"({"a":1,"s":{"k":"v","m":{"x":1}},"t":{"u":2}})";
  const auto config = Json::GetPropertyTreeFromJson(before);
  // Changes a value, adds a value and a section, and removes two sections with null, one of them
  // nested.
  const auto patch = Json::GetPropertyTreeFromJson(R"({"a":2,"added":"p","s":{"m":null,"new":{"y":1}},"t":null})");
  // Built before config is updated, because config is also the record of the old values. As text
  // it shares nothing with the tree that changes next.
  const std::string counterText =
      Json::GetJsonFromPropertyTree(*ConfigTools::ThreeWayMerge(*patch, config.get(), config.get()));
  config->Update(*patch);
  config->Update(*Json::GetPropertyTreeFromJson(counterText));
  const auto expected = Json::GetPropertyTreeFromJson(before);
  for (const char* path : {"a", "s/k", "s/m/x", "t/u"})
    EXPECT_EQ(config->GetProperty(path)->Value(), expected->GetProperty(path)->Value()) << path;
  // A null in the counter-patch removes the key, so what the patch added is gone, not left empty.
  EXPECT_FALSE(config->ContainsKey("added"));
  EXPECT_FALSE(config->GetPropertyTree("s")->ContainsKey("new"));
}

}  // namespace
}  // namespace Halvorn::Config
