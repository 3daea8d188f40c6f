/*
 * Checks the registry that hands out one live property object per key and tracks which container
 * each one belongs to. Requests create a property or return the existing one, while
 * SetPropertyData brings in loaded records that must merge with objects callers already hold. The
 * tests cover both orders, load before request and request before load, and the conflicts in type
 * or container that can arise. Much of this is visible only through container keys, events and
 * exact log texts.
 */
#include "framework/data/property/Properties.h"

#include <gtest/gtest.h>

#include "tests/support/DataTestFixture.h"

namespace Halvorn::Data {
namespace {

using Configuration::DataConfigNode;
using Configuration::DataContainerConfiguration;
using Configuration::PropertyDefinition;

class PropertiesTest : public Testing::DataTest {
 protected:
  PropertiesTest() {
    auto x = std::make_shared<DataContainerConfiguration>();
    x->key = "X";
    x->uniqueDataIdentifier = "5";
    // The definition lists two names, and a property created under this key gets version 2, which
    // ConfiguredContainerWinsAndSetsVersion checks. A key without a definition, such as "a", gets
    // version 0.
    x->propertiesDefinitions.push_back(PropertyDefinition{"inX", {"Conv.A", "Conv.B"}});
    node_->dataContainers.push_back(x);
    // The definitions must be in the node before this call, which hands them to the registry.
    properties_.Initialize(node_);
  }

  std::shared_ptr<DataConfigNode> node_ = std::make_shared<DataConfigNode>();
  Properties properties_;
};

TEST_F(PropertiesTest, OneLiveObjectPerKeyKeepsItsValue) {
  int created = 0;
  properties_.PropertyCreated.Connect([&](const PropertyDataPtr&) { ++created; });
  auto first = properties_.GetProperty<int>("a", 5);
  EXPECT_EQ(first->Value(), 5);
  first->SetValue(7);
  // The default of 9 is ignored because the key already has a live object. The caller gets that
  // object with its current value 7, and PropertyCreated is not raised again.
  auto second = properties_.GetProperty<int>("a", 9);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(second->Value(), 7);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(properties_.GetPropertyData("a")->CurrentDataContainerKey(), "Local");
  EXPECT_EQ(properties_.GetPropertyValueType("a"), &Engine::Types::Of<int>());
  EXPECT_EQ(properties_.GetPropertyType("a")->FullName(), "Halvorn.SmartProperty`1[[System.Int32, System]]");
  EXPECT_TRUE(Logged("Create Property data 'a' with default value '5', Data Container 'Local', version '0'"));
}

TEST_F(PropertiesTest, OtherTypeGetsDetachedPropertyWithItsDefault) {
  auto number = properties_.GetProperty<int>("a", 5);
  // A request with another value type cannot return the int object, so it gets a separate property
  // that holds the requested default. That property is not registered: changing it leaves "a" at
  // 5, and later int requests still find the first object.
  auto text = properties_.GetProperty<std::string>("a", std::string("fallback"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value(), "fallback");
  text->SetValue("changed");
  EXPECT_EQ(number->Value(), 5);
  EXPECT_EQ(properties_.GetProperty<int>("a").get(), number.get());
  EXPECT_TRUE(
      Logged("Property with Key 'a' was already created with different type 'Halvorn.SmartProperty`1[[System.Int32, "
             "System]]'."));
  // The temporary request follows the same rule on a type conflict and returns its own default
  // instead of null.
  auto temporary = properties_.GetTemporaryProperty<float>("a", 1.5f);
  EXPECT_EQ(temporary->Value(), 1.5f);
}

TEST_F(PropertiesTest, ConfiguredContainerWinsAndSetsVersion) {
  // No container is named, so the request stands for "Local", but the configured container X takes
  // precedence and the mismatch is logged.
  auto p = properties_.GetProperty<int>("inX", 1);
  auto entry = properties_.GetPropertyData("inX");
  EXPECT_EQ(entry->CurrentDataContainerKey(), "X");
  EXPECT_EQ(entry->Version(), 2u);
  EXPECT_TRUE(
      Logged("Trying to get property 'inX' from container 'Local', but it is configured in Data Config with "
             "container 'X'. Container 'X' will be used for this property."));
  // Clearing the log separates the two warnings: the first request reports the configured
  // container, the repeated one reports access from two containers.
  log_.Clear();
  EXPECT_EQ(properties_.GetProperty<int>("inX").get(), p.get());
  EXPECT_TRUE(
      Logged("You are trying to access property 'inX' from two different data containers: 'X' and 'Local'. "
             "This is not supported. Call either GetProperty or GetTemporaryProperty for one property key."));
}

TEST_F(PropertiesTest, UnknownContainerMakesTemporaryProperty) {
  // An unknown container does not make the request fail. The property exists in memory with an
  // empty container key, which marks it as one that is not saved.
  properties_.GetProperty<bool>("t", true, ContainerKey{"Nowhere"});
  EXPECT_TRUE(properties_.GetPropertyData("t")->CurrentDataContainerKey().empty());
  EXPECT_TRUE(
      Logged("Attempting to GetProperty 't' from data container 'Nowhere', but 'Nowhere' is not valid data "
             "container. Property will not be saved."));
}

TEST_F(PropertiesTest, TemporaryPropertyJoinsTheContainerThatLaterAsksForIt) {
  auto temporary = properties_.GetTemporaryProperty<int>("k", 3);
  EXPECT_TRUE(properties_.GetPropertyData("k")->CurrentDataContainerKey().empty());
  EXPECT_EQ(properties_.GetProperty<int>("k").get(), temporary.get());
  EXPECT_EQ(properties_.GetPropertyData("k")->CurrentDataContainerKey(), "Local");
  // Going from no container to "Local" is not recorded as a move, since there is no container that
  // the property left.
  EXPECT_TRUE(properties_.MovedProperties().empty());
}

PropertyDataPtr Loaded(const std::string& key, const std::string& container, std::shared_ptr<ISmartProperty> p) {
  auto record = std::make_shared<PropertyData>();
  record->SetKey(key);
  // Only the loading container is set, as for a record that was read from storage but not yet
  // requested. The later request then decides whether the property moves.
  record->SetLoadingDataContainerKey(container);
  record->SetProperty(std::move(p));
  return record;
}

TEST_F(PropertiesTest, LoadedPropertyRequestedElsewhereIsMovedOnce) {
  properties_.SetPropertyData(Loaded("m", "Local", std::make_shared<SmartProperty<int>>(4)));
  EXPECT_TRUE(Logged("Set Property data 'm' in Data Container 'Local'"));
  auto p = properties_.GetProperty<int>("m", 0, ContainerKey{"X"});
  EXPECT_EQ(p->Value(), 4);
  // Repeating the request must not add a second entry, because after the first one the property
  // already belongs to X. Both ends of the move, "Local" and "X", count as affected.
  properties_.GetProperty<int>("m", 0, ContainerKey{"X"});
  ASSERT_EQ(properties_.MovedProperties().size(), 1u);
  EXPECT_TRUE(properties_.WasPropertyMovedToOrFromContainer("Local"));
  EXPECT_TRUE(properties_.WasPropertyMovedToOrFromContainer("X"));
  EXPECT_FALSE(properties_.WasPropertyMovedToOrFromContainer("Internal"));
  EXPECT_TRUE(Logged("Changing container for property 'm' from 'Local' to 'X' based on request change."));
}

TEST_F(PropertiesTest, LoadIntoHeldPropertyRaisesItsEventsAndKeepsObject) {
  auto held = properties_.GetProperty<int>("h", 1);
  std::vector<int> seen;
  held->ValueChanged.Connect([&](const int& v) { seen.push_back(v); });
  // The loaded value is copied into the object that callers hold instead of replacing it. Handlers
  // connected earlier therefore stay connected and see the change from 1 to 8.
  properties_.SetPropertyData(Loaded("h", "Local", std::make_shared<SmartProperty<int>>(8)));
  EXPECT_EQ(properties_.GetProperty<int>("h").get(), held.get());
  EXPECT_EQ(held->Value(), 8);
  EXPECT_EQ(seen, std::vector<int>{8});
}

TEST_F(PropertiesTest, LoadWithOtherTypeIsSkippedAndLiveValueKept) {
  auto held = properties_.GetProperty<int>("h", 1);
  // A loaded record of another type is dropped as a whole: the value, the type and also the
  // loading container key stay as they were, and one error is logged.
  properties_.SetPropertyData(Loaded("h", "Elsewhere", std::make_shared<SmartProperty<std::string>>("x")));
  EXPECT_EQ(held->Value(), 1);
  EXPECT_EQ(properties_.GetPropertyData("h")->LoadingDataContainerKey(), "Local");
  EXPECT_EQ(log_.Count(Testing::Severity::Error), 1);
}

TEST_F(PropertiesTest, RemoveRaisesAndLaterRequestStartsAgain) {
  properties_.GetProperty<int>("r", 1)->SetValue(6);
  std::vector<std::string> removed;
  properties_.PropertyRemoved.Connect([&](const PropertyDataPtr& p) { removed.push_back(p->Key()); });
  EXPECT_TRUE(properties_.RemoveProperty("r"));
  // Removing a missing key returns false and raises no event, so "r" appears once in the list.
  EXPECT_FALSE(properties_.RemoveProperty("r"));
  EXPECT_EQ(removed, std::vector<std::string>{"r"});
  // The earlier value 6 left with the removed object, so the new one starts from the default of
  // this request.
  EXPECT_EQ(properties_.GetProperty<int>("r", 2)->Value(), 2);
}

TEST_F(PropertiesTest, PropertyUpdatedFollowsTheLiveValue) {
  auto p = properties_.GetProperty<int>("u", 1);
  int updates = 0;
  properties_.GetPropertyData("u")->PropertyUpdated.Connect([&](PropertyData&) { ++updates; });
  p->SetValue(2);
  // Setting an equal value raises nothing: 1 to 2 counts as one update, 2 to 2 as none.
  p->SetValue(2);
  EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace Halvorn::Data
