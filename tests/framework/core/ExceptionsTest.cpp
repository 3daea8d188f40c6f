/*
 * Checks the switch that decides whether Exceptions::Throw really throws or logs an error, raises
 * WouldThrow and returns. The switch is set directly or taken from the throwExceptions property of
 * a tree, which is then followed until Deinitialize. It is static, so the fixture resets it around
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/core/Exceptions.h"
#include "framework/core/json/PropertyTree.h"
#include "tests/support/CapturedDiagnostics.h"

using Halvorn::Exceptions;
using Halvorn::PropertyTree;

namespace {

class ExceptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Exceptions::ResetForTests(); }
  void TearDown() override { Exceptions::ResetForTests(); }

  static std::shared_ptr<PropertyTree> Diagnostics(const std::string& value) {
    auto tree = std::make_shared<PropertyTree>();
    tree->AddProperty("throwExceptions", value);
    return tree;
  }
  // Whether Throw threw; what it reported otherwise is in `capture_`.
  static bool Throws(const std::string& message) {
    // Another exception type is not caught here and fails the test, so this also checks that the
    // type survives the call.
    try {
      Exceptions::Throw(std::logic_error(message));
    } catch (const std::logic_error& error) {
      EXPECT_EQ(error.what(), message);
      return true;
    }
    return false;
  }

  Halvorn::Testing::CapturedDiagnostics capture_;
};

TEST_F(ExceptionsTest, SwitchedOffReportsAndReturns) {
  std::string seen;
  Exceptions::WouldThrow.Connect([&](const std::exception& e) { seen = e.what(); });
  // Off is the state that ResetForTests leaves behind.
  EXPECT_FALSE(Exceptions::ThrowExceptions());
  EXPECT_FALSE(Throws("bad call"));
  EXPECT_EQ(seen, "bad call");
  EXPECT_EQ(capture_.Messages(Engine::Severity::Error),
            (std::vector<std::string>{"Exception has not been thrown! bad call"}));
}

TEST_F(ExceptionsTest, FollowsTheThrowExceptionsValue) {
  struct Case {
    std::string value;
    // Letter case does not matter, but the text is not trimmed: " true" counts as off, just like
    // "yes" and the empty string.
    bool throws;
  } cases[] = {{"true", true}, {"TRUE", true},   {"True", true}, {"false", false},
               {"yes", false}, {" true", false}, {"", false}};
  for (const auto& c : cases) {
    Exceptions::Initialize(Diagnostics(c.value));
    EXPECT_EQ(Throws("x"), c.throws) << "'" << c.value << "'";
  }
}

TEST_F(ExceptionsTest, WithoutTreeOrPropertyThrowingIsOn) {
  Exceptions::Initialize(nullptr);
  EXPECT_TRUE(Throws("x"));
  // Switched off in between, so that the second Initialize has to turn it on itself and the result
  // is not left over from the first.
  Exceptions::SetThrowExceptions(false);
  Exceptions::Initialize(std::make_shared<PropertyTree>());
  EXPECT_TRUE(Throws("x"));
}

TEST_F(ExceptionsTest, LaterChangesOfTheValueApplyUntilDeinitialized) {
  auto tree = Diagnostics("false");
  Exceptions::Initialize(tree);
  EXPECT_FALSE(Throws("x"));
  tree->AddOrUpdateProperty("throwExceptions", "TRUE");
  EXPECT_TRUE(Throws("x"));
  Exceptions::Deinitialize();
  tree->AddOrUpdateProperty("throwExceptions", "false");
  // The last value followed was "TRUE", and it stays in force after Deinitialize.
  EXPECT_TRUE(Exceptions::ThrowExceptions()) << "no longer followed";
}

TEST_F(ExceptionsTest, DuplicateAddThrowsThenOnlyLogsAfterTheFlip) {
  auto diagnostics = Diagnostics("true");
  Exceptions::Initialize(diagnostics);
  PropertyTree tree;
  tree.AddProperty("a", "1");
  EXPECT_THROW(tree.AddProperty("a", "2"), std::invalid_argument);

  diagnostics->AddOrUpdateProperty("throwExceptions", "false");
  // With throwing off the call comes back, so AddProperty has to return null and keep the first
  // value "1".
  EXPECT_EQ(tree.AddProperty("a", "3"), nullptr);
  EXPECT_EQ(tree.GetProperty("a")->Value(), "1");
  const auto errors = capture_.Messages(Engine::Severity::Error);
  // Just one error: the attempt with "2" threw and was therefore not logged.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Exception has not been thrown! A property with the same key 'a' already exists in the property tree. "
            "Consider using AddOrUpdateProperty method if you want different behaviour.");
}

}  // namespace
