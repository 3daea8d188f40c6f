/*
 * Checks when a property reports a change, in which order, and what its untyped view accepts.
 * SetValue stores and notifies in one step, while Update and SendUpdateEvent split the two.
 * LoggedProperty records the order of the notifications and CountChanges merely counts them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/SmartProperty.h"

using Halvorn::ISmartProperty;
using Halvorn::SmartProperty;

namespace {

// Logs the hook and every event, so one test sees their order.
class LoggedProperty : public SmartProperty<std::string> {
 public:
  // The handlers are connected after the base has stored the first value, so the log starts empty.
  explicit LoggedProperty(std::string value) : SmartProperty<std::string>(std::move(value)) {
    ValueChanged.Connect([this](const std::string& v) { log.push_back("typed " + v); });
    ValueChangedFrom.Connect(
        [this](const std::string& v, const std::string& p) { log.push_back("from " + v + "<-" + p); });
    // The typed ValueChanged hides the event of the same name in ISmartProperty, so the untyped
    // one is reached through the cast.
    static_cast<ISmartProperty&>(*this).ValueChanged.Connect(
        [this](ISmartProperty& p) { log.push_back("untyped " + p.ToString() + (&p == this ? " self" : " other")); });
  }
  std::vector<std::string> log;

 protected:
  // The hook already sees the new value: changing "a" to "b" logs "hook b".
  void ValueChange() override { log.push_back("hook " + storedValue_); }
};

template <typename T>
int CountChanges(SmartProperty<T>& property, T value) {
  int count = 0;
  auto connection = static_cast<ISmartProperty&>(property).ValueChanged.Connect([&](ISmartProperty&) { ++count; });
  property.SetValue(std::move(value));
  // The handler refers to the local `count`, so it must be gone before the function returns.
  connection.Disconnect();
  return count;
}

}  // namespace

TEST(SmartProperty, ChangeRunsHookThenTypedThenFromThenUntyped) {
  LoggedProperty property("a");
  property.SetValue("b");
  EXPECT_EQ(property.log, (std::vector<std::string>{"hook b", "typed b", "from b<-a", "untyped b self"}));
  EXPECT_EQ(property.Value(), "b");
}

TEST(SmartProperty, EqualValueRaisesNothing) {
  LoggedProperty text("a");
  text.SetValue("a");
  EXPECT_TRUE(text.log.empty());

  const double nan = std::numeric_limits<double>::quiet_NaN();
  SmartProperty<double> number(nan);
  // NaN is not equal to itself under ==, yet setting it again must not count as a change.
  EXPECT_EQ(CountChanges(number, nan), 0);
  EXPECT_EQ(CountChanges(number, 1.0), 1);
  EXPECT_EQ(CountChanges(number, 1.0), 0);

  SmartProperty<std::optional<int>> optional;
  EXPECT_EQ(CountChanges(optional, std::optional<int>()), 0);
  // An optional holding 0 differs from an empty one, so this is a change.
  EXPECT_EQ(CountChanges(optional, std::optional<int>(0)), 1);
  EXPECT_EQ(CountChanges(optional, std::optional<int>(0)), 0);
  EXPECT_EQ(CountChanges(optional, std::optional<int>()), 1);
}

TEST(SmartProperty, UpdateStoresSilentlyAndSendUpdateEventNotifiesLater) {
  LoggedProperty property("a");
  EXPECT_FALSE(property.Update("a"));
  // The result tells whether the stored value changed; no event is raised in either case.
  EXPECT_TRUE(property.Update("b"));
  EXPECT_TRUE(property.log.empty());
  EXPECT_EQ(property.Value(), "b");
  // The caller passes the old value, since the property already holds the new one; it ends up in
  // the "from" event.
  property.SendUpdateEvent("a");
  EXPECT_EQ(property.log, (std::vector<std::string>{"hook b", "typed b", "from b<-a", "untyped b self"}));
}

TEST(SmartProperty, ConversionsAndText) {
  // A null property gives the default value of the type.
  EXPECT_EQ(SmartProperty<int>::ValueOrDefault(nullptr), 0);
  SmartProperty<int> seven(7);
  const int value = seven;
  EXPECT_EQ(value, 7);
  EXPECT_EQ(seven.ToString(), "7");
  EXPECT_EQ(SmartProperty<std::optional<int>>().ToString(), "null");
  EXPECT_EQ(SmartProperty<bool>(true).ToString(), "True");
  EXPECT_EQ(SmartProperty<float>(0.5f).ToString(), "0.5");
  // The exponent is written with a capital E and at least two digits.
  EXPECT_EQ(SmartProperty<double>(1e-7).ToString(), "1E-07");
}

TEST(SmartProperty, UntypedViewSetsOnlyItsOwnType) {
  SmartProperty<int> property(1);
  ISmartProperty& view = property;
  // The text "2" is not converted to a number. A refused value leaves the property at 1.
  EXPECT_THROW(view.SetBoxedValue(std::string("2")), std::bad_any_cast);
  EXPECT_THROW(view.SetBoxedValue(std::any()), std::bad_any_cast);
  EXPECT_EQ(property.Value(), 1);
  int typed = 0;
  property.ValueChanged.Connect([&](const int& v) { typed = v; });
  // A value of the right type takes the normal way and raises the typed event as well.
  view.SetBoxedValue(3);
  EXPECT_EQ(typed, 3);
  EXPECT_EQ(std::any_cast<int>(view.BoxedValue()), 3);

  SmartProperty<std::optional<int>> optional(4);
  // For an optional property an empty box means no value, whereas the plain int above refuses it.
  static_cast<ISmartProperty&>(optional).SetBoxedValue(std::any());
  EXPECT_FALSE(optional.Value().has_value());
}
