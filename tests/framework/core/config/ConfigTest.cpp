// The typed configuration: nodes fetched from a realistic configuration and held, the node cache,
// patches written into live nodes, and generic data of serialized nodes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/SerializedConfigNode.h"
#include "framework/core/json/Json.h"
#include "tests/framework/core/config/ConfigTestNodes.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace ConfigTest;
using Halvorn::Config::Config;
using Halvorn::Serialization::Json::Json;
using Halvorn::Testing::Severity;

// A file that does not open raises nothing here: the result is then an empty string, and the
// trouble shows only later, in SetUp's parse or in the expectations of a test.
std::string ReadFixture() {
  std::ifstream in(HALVORN_SOURCE_DIR "/tests/framework/core/config/fixtures/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives every test its own Config parsed anew from the fixture text, so a patch applied in one
// test cannot reach the next. The type registrations, by contrast, are shared by the process.
class ConfigFixture : public ::testing::Test {
 protected:
  // The types are registered before a node can be asked for, because sections are mapped to fields
  // through their registered names.
  void SetUp() override {
    RegisterConfigTestTypes();
    auto parsed = Json::GetPropertyTreeFromJson(ReadFixture());
    config = std::make_shared<Config>(*parsed);
  }

  // Updates the tree directly, without ConfigTools: nothing is stored and no earlier patch is
  // undone, so patches within one test add up.
  void Patch(std::string_view json) { config->Update(*Json::GetPropertyTreeFromJson(json)); }

  // A substring is enough, so an expectation may quote part of a message. The severity is not
  // checked; tests that care about it use Count.
  bool Logged(const std::string& message) const {
    for (const auto& m : log.Messages())
      if (m.find(message) != std::string::npos) return true;
    return false;
  }

  // A fixture member, hence constructed before SetUp runs. A test that wants to judge only its
  // later steps calls Clear first.
  Halvorn::Testing::LogCapture log;
  std::shared_ptr<Config> config;
};

// The expected values mostly differ from the member defaults, for example a logger priority of 2
// against 0 and a timeout of 30.5 against 10, so a section that was never read cannot pass.
TEST_F(ConfigFixture, TypedNodesHoldTheirSectionsValues) {
  auto facade = config->GetDeserializedPropertyTree<ServicesFacadeNode>("servicesFacade");
  ASSERT_TRUE(facade);
  EXPECT_FALSE(facade->initializeCoreAutomatically);
  EXPECT_EQ(facade->fatalServices,
            (std::vector<std::string>{"Halvorn.Data.IDataService", "Halvorn.Localization.ILocalizationService"}));
  EXPECT_EQ(facade->ignoredServices, std::vector<std::string>{"Halvorn.None"}) << "missing key keeps its default";
  EXPECT_EQ(facade->services.at("Halvorn.Assets.IAssetsService"), "Halvorn.Assets.AssetsService");

  auto diagnostics = config->GetDeserializedPropertyTree<DiagnosticsNode>("diagnostics");
  ASSERT_TRUE(diagnostics);
  EXPECT_TRUE(diagnostics->throwExceptions);

  auto logger = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  ASSERT_TRUE(logger);
  EXPECT_EQ(logger->priority, 2);
  EXPECT_FALSE(logger->showTimestamps);
  ASSERT_EQ(logger->rules.size(), 2u);
  EXPECT_EQ(logger->rules[1].category, "Halvorn.Assets");
  EXPECT_EQ(logger->rules[1].severity, Level::Error);
  EXPECT_EQ(logger->rules[1].priority, 5);

  auto assets = config->GetDeserializedPropertyTree<AssetsNode>("CoreAssets");
  ASSERT_TRUE(assets);
  // 30.5, and 0.5 and 2.25 below, have exact binary forms, so comparing floats with == is reliable
  // here.
  EXPECT_EQ(assets->timeoutSeconds, 30.5f);
  EXPECT_EQ(assets->retryDelays, (std::vector<float>{0.5f, 1, 2.25f}));
  EXPECT_EQ(assets->mirrorPorts, (Engine::MultiArray<int>{8080, 8081}));

  auto localization = config->GetDeserializedPropertyTree<LocalizationNode>("localization");
  ASSERT_TRUE(localization);
  // Text outside ASCII must come through parsing and mapping byte for byte.
  EXPECT_EQ(localization->languages.at("ar"), "العربية");
  // Covers all five sections at once: a field that was logged as an error while its default
  // happened to fit would still be caught here.
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

// Asking by path and mapping the section's own tree must both lead to the one live instance.
TEST_F(ConfigFixture, AHeldNodeIsHandedOutAgainAndAReleasedOneIsNotKeptAlive) {
  auto first = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  EXPECT_EQ(config->GetDeserializedPropertyTree<LoggerNode>("logger"), first);
  EXPECT_EQ(config->DeserializePropertyTree<LoggerNode>(config->GetPropertyTree("logger")), first);

  // The weak pointer can expire only if first is the sole owner. The pointers returned inside the
  // expectations above were temporaries and are gone by now.
  std::weak_ptr<LoggerNode> watch = first;
  first.reset();
  EXPECT_TRUE(watch.expired()) << "the cache holds no node alive";
  auto again = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->priority, 2);
}

// With no tree under the path there is nothing to share a node for, so two requests give two
// objects, both with the constructor defaults, such as "fr".
TEST_F(ConfigFixture, AMissingSectionGivesFreshDefaultNodesEachTime) {
  auto first = config->GetDeserializedPropertyTree<LocalizationNode>("nowhere/localization");
  auto second = config->GetDeserializedPropertyTree<LocalizationNode>("nowhere/localization");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->defaultLanguage, "fr");
  EXPECT_TRUE(Logged("Could not find property tree data under nowhere/localization. Defaulting values!"));
}

// A LoggerNode cannot be served from a cached DiagnosticsNode, so a new node is mapped from the
// same section and takes over the cache entry, even though the first one is still held.
TEST_F(ConfigFixture, ARequestWithAnUnrelatedTypeReplacesTheCachedNode) {
  auto diagnostics = config->GetDeserializedPropertyTree<DiagnosticsNode>("diagnostics");
  auto other = config->GetDeserializedPropertyTree<LoggerNode>("diagnostics");
  ASSERT_TRUE(other);
  EXPECT_TRUE(
      Logged("Requested property tree as type 'Test.Config.LoggerNode' is incompatible with instance cache "
             "(type 'Test.Config.DiagnosticsNode')."));
  EXPECT_EQ(config->GetDeserializedPropertyTree<LoggerNode>("diagnostics"), other);
  // A subtype of the cached node's type is not a subtype the other way round.
  log.Clear();
  // The cached LoggerNode is itself a ConfigNode, so a request for the base type gets that same
  // object and logs no error. The cast brings both pointers to one type before they are compared.
  auto base = config->GetDeserializedPropertyTree<Halvorn::Config::ConfigNode>("diagnostics");
  EXPECT_EQ(base.get(), static_cast<Halvorn::Config::ConfigNode*>(other.get()));
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

// One patch reaches four held nodes. Several values change in the facade, yet its signal fires
// once, because listeners are told per patch and not per field.
TEST_F(ConfigFixture, APatchIsWrittenIntoTheHeldNodesWhichAreToldOnce) {
  auto facade = config->GetDeserializedPropertyTree<ServicesFacadeNode>("servicesFacade");
  auto logger = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  auto localization = config->GetDeserializedPropertyTree<LocalizationNode>("localization");
  auto assets = config->GetDeserializedPropertyTree<AssetsNode>("CoreAssets");
  int facadeEvents = 0, loggerEvents = 0, localizationEvents = 0;
  facade->UpdatedExternally.Connect([&] { ++facadeEvents; });
  logger->UpdatedExternally.Connect([&] { ++loggerEvents; });
  localization->UpdatedExternally.Connect([&] { ++localizationEvents; });

  // Mixes the cases on purpose: numbers given as strings ("9", "1.5"), a list element addressed by
  // its index as key ("1"), an enum by name, an unknown field and a value that is no number. The
  // bad ones must not stop their neighbours from being applied.
  Patch(R"({"servicesFacade":{"initializeCoreAutomatically":true,"mystery":1,
              "services":{"Halvorn.Data.IDataService":"Halvorn.Data.OtherDataService"}},
            "logger":{"priority":"9","rules":{"1":{"severity":"Info"}}},
            "localization":{"languages":{"es":"Español"}},
            "CoreAssets":{"cacheSizeMb":"lots","timeoutSeconds":"1.5"}})");

  EXPECT_TRUE(facade->initializeCoreAutomatically);
  EXPECT_EQ(facade->services.at("Halvorn.Data.IDataService"), "Halvorn.Data.OtherDataService");
  // Still two entries: the patch replaced the value under an existing key and added none.
  EXPECT_EQ(facade->services.size(), 2u);
  EXPECT_EQ(logger->priority, 9);
  EXPECT_EQ(logger->rules[1].severity, Level::Info);
  EXPECT_EQ(logger->rules[1].category, "Halvorn.Assets") << "fields the patch leaves out stay";
  EXPECT_EQ(logger->rules[0].severity, Level::Warning);
  EXPECT_EQ(localization->languages.at("es"), "Español");
  // The new language joins those read from the fixture instead of replacing the dictionary.
  EXPECT_EQ(localization->languages.size(), 4u);
  EXPECT_EQ(assets->cacheSizeMb, 256) << "a value that does not convert keeps the current one";
  EXPECT_EQ(assets->timeoutSeconds, 1.5f);
  EXPECT_EQ(facadeEvents, 1);
  EXPECT_EQ(loggerEvents, 1);
  // The protected hook and the public signal are separate notices, and each has to arrive once.
  EXPECT_EQ(logger->contentUpdates, 1);
  EXPECT_EQ(localizationEvents, 1);

  EXPECT_TRUE(Logged("Could not find field `mystery` for object of type <Test.Config.ServicesFacadeNode>"));
  EXPECT_TRUE(Logged("Can't parse and match type for field: cacheSizeMb with value 'lots'"));
  // The tree holds the merged values too.
  EXPECT_EQ(config->GetProperty("logger/priority")->Value(), "9");
  // Patching writes into the cached instance and does not swap it, so holders and later callers
  // keep sharing one node.
  EXPECT_EQ(config->GetDeserializedPropertyTree<LoggerNode>("logger"), logger);
}

// Index 4 in a list of three makes it five long, and the skipped index 3 is filled with 0. The
// array has two elements, so index 2 lies outside it and the whole array update is dropped: index
// 1 keeps 8081 although 9090 would have fitted.
TEST_F(ConfigFixture, AListGrowsThroughAPatchWhileAnArrayRefuses) {
  auto assets = config->GetDeserializedPropertyTree<AssetsNode>("CoreAssets");
  int events = 0;
  assets->UpdatedExternally.Connect([&] { ++events; });

  Patch(R"({"CoreAssets":{"retryDelays":{"4":"8"},"mirrorPorts":{"1":"9090","2":"9091"}}})");

  EXPECT_EQ(assets->retryDelays, (std::vector<float>{0.5f, 1, 2.25f, 0, 8}));
  EXPECT_EQ(assets->mirrorPorts, (Engine::MultiArray<int>{8080, 8081})) << "an array is not grown";
  EXPECT_TRUE(Logged("Dynamic expansion of arrays is not supported through reflection. Array will not be updated!"));
  // The refused array does not silence the notice for the list, which did change.
  EXPECT_EQ(events, 1);

  Patch(R"({"CoreAssets":{"mirrorPorts":{"0":"7070"}}})");
  EXPECT_EQ(assets->mirrorPorts, (Engine::MultiArray<int>{7070, 8081})) << "an array changes within its length";
}

// Two reasons for a node to stay as it is: it declines external updates, or the patch names a
// concrete type for an existing element.
TEST_F(ConfigFixture, PatchesThatCannotApplyLeaveTheNodeAlone) {
  auto frozen = config->GetDeserializedPropertyTree<FrozenDiagnosticsNode>("diagnostics");
  auto logger = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  int events = 0;
  frozen->UpdatedExternally.Connect([&] { ++events; });
  logger->UpdatedExternally.Connect([&] { ++events; });

  Patch(R"({"diagnostics":{"throwExceptions":false},
            "logger":{"rules":{"0":{"core_InstanceType":"Test.Config.LoggerRule","category":"X"}}}})");

  // Node and tree part ways here: the tree takes the patch and holds "false", while the frozen
  // node keeps what it read at first.
  EXPECT_TRUE(frozen->throwExceptions);
  EXPECT_EQ(config->GetProperty("diagnostics/throwExceptions")->Value(), "false");
  EXPECT_EQ(logger->rules[0].category, "Halvorn") << "a changed concrete type is not applied";
  // Both signals feed the same counter, so 1 also shows that the frozen node stayed silent.
  EXPECT_EQ(events, 1) << "only the logger's list was told";
}

// The node is mapped from the Config object itself. The first patch changes a nested section and
// the second adds a value at the root; both count as a change of the root tree.
TEST_F(ConfigFixture, ANodeReadFromTheWholeConfigurationIsToldOfEachChange) {
  auto root = config->DeserializePropertyTree<RootNode>(config);
  ASSERT_TRUE(root);
  Patch(R"({"diagnostics":{"throwExceptions":false}})");
  Patch(R"({"extra":"1"})");
  EXPECT_EQ(root->rootUpdates, 2);
}

// The type name, with its generic argument list, cannot be parsed. Even with throwing switched on
// the caller gets a null node and a log entry, not an exception.
TEST_F(ConfigFixture, AMappingErrorRaisedWhileThrowingIsOnGivesNoNode) {
  auto parsed = Json::GetPropertyTreeFromJson(R"({"logger":{"core_InstanceType":"Test.Rule`1[[A]]"}})");
  Config broken(*parsed);
  Halvorn::Exceptions::SetThrowExceptions(true);
  const auto logger = broken.GetDeserializedPropertyTree<LoggerNode>("logger");
  // Put back before the expectations, since the switch is global and would otherwise carry over
  // into other tests.
  Halvorn::Exceptions::ResetForTests();
  EXPECT_EQ(logger, nullptr);
  EXPECT_TRUE(Logged("Json deserialization exception.\nInvalid type name exception for type 'Test.Rule`1[[A]]'"));
}

// Follows the generic data from text to tree and back: reading by path, creating missing levels,
// and writing the text again once the node is marked dirty.
TEST(SerializedConfigNode, GenericDataIsParsedOnUseAndWrittenBackWhenDirty) {
  class Node : public Halvorn::Config::SerializedConfigNode {
   public:
    std::string Key() const override { return "node"; }
  } node;
  node.serializedGenericData = R"({"a":{"b":{"v":1}}})";
  ASSERT_TRUE(node.GetGenericData("a/b"));
  EXPECT_EQ(node.GetGenericData("a/missing"), nullptr);
  EXPECT_EQ(node.GetGenericData("a/b/v"), nullptr) << "a value is no child tree";

  // Neither c nor d exists yet, so both levels are created below the existing a.
  auto created = node.GetOrCreateGenericData("a/c/d");
  ASSERT_TRUE(created);
  created->AddProperty("w", "2");
  node.UpdateIfDirty();
  EXPECT_EQ(node.serializedGenericData, R"({"a":{"b":{"v":1}}})") << "nothing is written until marked dirty";
  node.MarkDirty();
  EXPECT_FALSE(node.isUpToDateWithConfig);
  // Writes the pending tree into the text and clears the dirty mark. The result holds the old
  // branch b as well as the new c/d/w.
  node.OnWillSerialize();
  EXPECT_EQ(node.serializedGenericData, R"({"a":{"b":{"v":1},"c":{"d":{"w":"2"}}}})");
  EXPECT_FALSE(node.IsDirty());
}

// Names and guids are matched by index. For the names a, b, b the first b is at index 1, which
// gives guid "2" and not "3".
TEST(GoogleSheetsCache, PreferredSheetGuidIsTheGuidBesideTheFirstMatchingName) {
  struct Case {
    std::vector<std::string> names, guids;
    std::string preferred, expected;
  };
  // The third case finds b at index 1 while only one guid exists: the answer is empty, not a read
  // past the end. An unknown name and empty lists give an empty string too.
  const Case cases[] = {
      {{"a", "b", "b"}, {"1", "2", "3"}, "b", "2"},
      {{"a"}, {"1"}, "z", ""},
      {{"a", "b"}, {"1"}, "b", ""},
      {{}, {}, "", ""},
  };
  for (const Case& c : cases) {
    Halvorn::Config::GoogleSheetsCache cache{"", c.names, c.guids, c.preferred};
    EXPECT_EQ(cache.PreferredSheetGuid(), c.expected) << c.preferred;
  }
}

}  // namespace
