/*
 * Checks the data section of the configuration from its built-in defaults through reading,
 * upgrading and live patching. DataConfigNode::Read() lays a section over the defaults, brings an
 * old one up to date and hands out the same node on later reads, so a patch to the configuration
 * reaches whoever holds that node. Free functions then work on a node: they list its containers,
 * register former type names and find containers that would share storage.
 */
#include "framework/data/config/DataConfigNode.h"

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "framework/core/json/Json.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/DataTestFixture.h"

namespace Halvorn::Data::Configuration {
namespace {

class DataConfigNodeTest : public Testing::DataTest {};

TEST_F(DataConfigNodeTest, CodeDefaultsDescribeLocalAndInternal) {
  DataConfigNode node;
  EXPECT_EQ(node.Key(), "data");
  EXPECT_EQ(node.version, 1);
  EXPECT_EQ(node.defaultDataContainerKey, "Local");
  EXPECT_EQ(node.defaultLocalDataContainerKey, "Local");
  EXPECT_TRUE(node.defaultCloudDataContainerKey.empty());
  EXPECT_TRUE(node.profiles.empty());

  // The internal container comes first in the list, followed by the configured ones; the expected
  // rows below rely on that order.
  auto all = GetAllDataContainers(&node);
  ASSERT_EQ(all.size(), 2u);
  // One row holds what differs between the two containers. What they have in common, such as the
  // provider and the batching duration, is checked with fixed values in the loop.
  struct Expected {
    std::string key, identifier, formatter;
    SavingMode mode;
    bool onThread;
    SerializationFormat format;
    bool profiles;
  };
  const Expected expected[] = {
      {"Internal", "-1", "Halvorn.Data.DictionaryContainerFormatter", SavingMode::ManualOnly, false,
       SerializationFormat::Json, false},
      {"Local", "0", "Halvorn.Data.StringContainerToDictionaryProviderFormatter", SavingMode::Minimal, true,
       SerializationFormat::Binary, true},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].key);
    const auto& c = *all[i];
    EXPECT_EQ(c.key, expected[i].key);
    EXPECT_EQ(c.uniqueDataIdentifier, expected[i].identifier);
    EXPECT_EQ(c.savingMode, expected[i].mode);
    EXPECT_EQ(c.serializeOnThread, expected[i].onThread);
    EXPECT_TRUE(c.initializeAutomatically);
    EXPECT_FALSE(c.enableSaveBatching);
    EXPECT_FLOAT_EQ(c.saveBatchingDuration, 0.0333f);
    const auto* stack = c.CurrentDataContainerDefinition();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->providerTypeName, "Halvorn.Data.PreferencesDataProvider");
    EXPECT_EQ(stack->formatterTypeName, expected[i].formatter);
    EXPECT_EQ(stack->serializationFormat, expected[i].format);
    EXPECT_EQ(stack->enableProfileSupport, expected[i].profiles);
  }
}

TEST_F(DataConfigNodeTest, SectionReplacesDefaultsKeyByKey) {
  // The section leaves out several keys on purpose, among them defaultDataContainerKey,
  // serializeOnThread and the internal container, to show that these keep their defaults.
  auto config = Testing::ConfigFromJson(R"({"data":{
      "allowClear":false,
      "dataContainers":[{"key":"Game","uniqueDataIdentifier":"4","savingMode":1,
        "propertiesDefinitions":[{"key":"coins","converters":["A","B"]}],
        "dataContainerDefinitionHistory":[{"providerTypeName":"P","formatterTypeName":"F","serializationFormat":1,
                                           "enableProfileSupport":false}]}],
      "profiles":[{"key":"Main","uniqueIdentifier":"7"}],
      "formerTypeNameDefinitions":[{"typeName":"Halvorn.Data.PreferencesDataProvider","formerTypeName":"Old.Prefs"}]}})");
  auto node = DataConfigNode::Read(config);
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->allowClear);
  EXPECT_EQ(node->defaultDataContainerKey, "Local");
  // A list in the section replaces the default list as a whole: "Game" stands alone and the
  // built-in "Local" is gone.
  ASSERT_EQ(node->dataContainers.size(), 1u);
  const auto& game = *node->dataContainers.front();
  EXPECT_EQ(game.key, "Game");
  // Enumerations are stored as numbers: savingMode 1 is read as Aggresive, and serializationFormat
  // 1 as Json.
  EXPECT_EQ(game.savingMode, SavingMode::Aggresive);
  EXPECT_TRUE(game.serializeOnThread);
  ASSERT_NE(game.CurrentDataContainerDefinition(), nullptr);
  EXPECT_EQ(game.CurrentDataContainerDefinition()->serializationFormat, SerializationFormat::Json);
  EXPECT_FALSE(game.CurrentDataContainerDefinition()->enableProfileSupport);
  EXPECT_EQ(game.FindPropertyDefinition("coins")->converters.size(), 2u);
  ASSERT_NE(node->internalDataContainer, nullptr);
  EXPECT_EQ(node->internalDataContainer->key, "Internal");
  ASSERT_EQ(node->profiles.size(), 1u);
  EXPECT_EQ(node->profiles.front().UniqueIdentifier(), "7");

  // Former names take effect only after this call; from then on the old name finds the same type
  // as the current one.
  RegisterFormerTypeNames(*node);
  EXPECT_EQ(Engine::Types::FindIncludingFormerNames("Old.Prefs"),
            Engine::Types::Find("Halvorn.Data.PreferencesDataProvider"));
  // Reading without any configuration still gives a usable node with the default containers.
  EXPECT_EQ(DataConfigNode::Read(nullptr)->dataContainers.front()->key, "Local");
}

TEST_F(DataConfigNodeTest, ContainerListFollowsTheNodeItIsGiven) {
  EXPECT_TRUE(GetAllDataContainers(nullptr).empty());
  DataConfigNode first;
  auto generated = std::make_shared<GeneratedDataContainerConfiguration>();
  generated->key = "Gen";
  // Generated containers come last: Internal, Local and Gen make three.
  first.generatedDataContainers.push_back(generated);
  DataConfigNode second;
  // A node without an internal container is valid; the list leaves the gap out instead of holding
  // a null entry, so one container remains.
  second.internalDataContainer = nullptr;
  ASSERT_EQ(GetAllDataContainers(&first).size(), 3u);
  EXPECT_EQ(GetAllDataContainers(&first).back()->key, "Gen");
  auto secondList = GetAllDataContainers(&second);
  ASSERT_EQ(secondList.size(), 1u);
  EXPECT_EQ(secondList.front()->key, "Local");
}

TEST_F(DataConfigNodeTest, EmptyHistoryHasNoCurrentStack) {
  // A container made directly has no history, unlike those a node creates by default, so callers
  // must be ready for a null definition.
  DataContainerConfiguration container;
  EXPECT_EQ(container.CurrentDataContainerDefinition(), nullptr);
}

// An empty type is enough here, because only its registered current and former names matter.
struct RenamedProvider {};

TEST_F(DataConfigNodeTest, UpgradeReplacesFormerProviderNamesOnlyForOldVersions) {
  Engine::Types::Register<RenamedProvider>("Test.Data.RenamedProvider").FormerName("Test.Data.OldProvider");
  DataConfigNode node;
  node.dataContainers.front()->dataContainerDefinitionHistory.front().providerTypeName = "Test.Data.OldProvider";
  node.internalDataContainer->dataContainerDefinitionHistory.front().providerTypeName = "Test.Data.OldProvider";
  // The node starts at version 1, which counts as current, so the old provider name is left alone.
  // Setting the version to 0 makes the same call replace it.
  EXPECT_FALSE(node.UpgradeVersion());
  node.version = 0;
  EXPECT_TRUE(node.UpgradeVersion());
  EXPECT_EQ(node.dataContainers.front()->CurrentDataContainerDefinition()->providerTypeName,
            "Test.Data.RenamedProvider");
  // The upgrade covers the configured containers and leaves the internal one with its old name.
  EXPECT_EQ(node.internalDataContainer->CurrentDataContainerDefinition()->providerTypeName, "Test.Data.OldProvider");
  // The result tells whether a name was replaced. The version stays 0, so a second call looks
  // again but finds nothing left to change.
  EXPECT_FALSE(node.UpgradeVersion());
  EXPECT_EQ(node.version, 0);
}

TEST_F(DataConfigNodeTest, ReadingAnOldSectionUpgradesItAndPatchesReachTheLiveNode) {
  Engine::Types::Register<RenamedProvider>("Test.Data.RenamedProvider").FormerName("Test.Data.OldProvider");
  auto config =
      Testing::ConfigFromJson(R"({"data":{"version":0,"dataContainers":[{"key":"Local",)"
                              R"("dataContainerDefinitionHistory":[{"providerTypeName":"Test.Data.OldProvider",)"
                              R"("formatterTypeName":"F"}]}]}})");
  // The section says version 0, so reading it runs the upgrade and the old provider name is
  // already replaced in the returned node.
  auto node = DataConfigNode::Read(config);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->dataContainers.front()->CurrentDataContainerDefinition()->providerTypeName,
            "Test.Data.RenamedProvider");
  // A second read returns the very same node, which is what lets a later patch reach code that
  // kept the first pointer.
  EXPECT_EQ(DataConfigNode::Read(config), node);

  int updates = 0;
  // Declared after the counter, the connection is closed before the counter goes out of scope, so
  // the callback never writes to a dead variable.
  Engine::ScopedConnection counting = node->UpdatedExternally.Connect([&] { ++updates; });
  const auto container = node->dataContainers.front();
  // A patch is merged into the existing objects, with list entries matched by position. The first
  // container keeps its address and its unmentioned fields, while savingMode 2 becomes ManualOnly.
  // The whole patch raises one notification, although it changes several values.
  config->Update(*Serialization::Json::Json::GetPropertyTreeFromJson(
      R"({"data":{"allowClear":false,"dataContainers":[{"savingMode":2,"enableSaveBatching":true}]}})"));
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(node->allowClear);
  EXPECT_EQ(node->dataContainers.front(), container);
  EXPECT_EQ(container->savingMode, SavingMode::ManualOnly);
  EXPECT_TRUE(container->enableSaveBatching);

  // Without a section the defaults are not cached: no patch can reach them.
  auto empty = Testing::ConfigFromJson("{}");
  EXPECT_NE(DataConfigNode::Read(empty), nullptr);
  EXPECT_TRUE(Logged("Could not find property tree data under data. Defaulting values!"));
}

TEST_F(DataConfigNodeTest, ContainersSharingStorageAreRefused) {
  DataConfigNode node;
  EXPECT_TRUE(FindContainersSharingStorage(node).empty());
  // The copy has its own key but still the identifier "0" of the original, and the identifier
  // decides where data is stored. The later container is the one named as the conflict; giving it
  // the identifier "1" resolves it.
  auto copy = std::make_shared<DataContainerConfiguration>(*node.dataContainers.front());
  copy->key = "Copy";
  node.dataContainers.push_back(copy);
  EXPECT_EQ(FindContainersSharingStorage(node), std::vector<std::string>{"Copy"});
  copy->uniqueDataIdentifier = "1";
  EXPECT_TRUE(FindContainersSharingStorage(node).empty());
}

}  // namespace
}  // namespace Halvorn::Data::Configuration
