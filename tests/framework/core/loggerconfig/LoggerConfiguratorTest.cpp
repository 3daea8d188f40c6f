/*
 * Checks how the logger section of the packaged configuration turns into the logger's output
 * settings, and how the node mapped from that section behaves on its own. The first group of tests
 * goes through the real logger: types and the output loader are registered, a configuration is
 * packaged, and only then is the logger created, since that is when the section is read. The
 * second group leaves the logger out and maps a section straight from JSON text. Logger, loader
 * types and loaded node are static state, so the first fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/json/Json.h"
#include "framework/core/loggerconfig/LoggerConfiguratorOutputLoader.h"
#include "framework/core/loggerconfig/LoggerConfiguratorService.h"
#include "framework/core/loggerconfig/LoggerConfiguratorTypes.h"
#include "framework/core/services/ServiceTypes.h"
#include "tests/support/ConfigToolsFixture.h"
#include "tests/support/LoggerFakes.h"

namespace Halvorn::Testing {
namespace {

using FilteredLoggerConfigurator::LoggerConfiguratorConfigNode;
using FilteredLoggerConfigurator::LoggerConfiguratorOutputLoader;
using FilteredLoggerConfigurator::LoggerConfiguratorService;

// The mask 6 is 2 + 4: it lets warnings through and holds back info, which a mask of 1 shows in
// the patch test below.
constexpr const char* kLoggerMaskSix =
    R"({"logger":{"releaseBuildFilterSettings":{"outputType":"Halvorn.FilteredLogger.Output.HostixOutput","typeFilter":6}}})";

// The packaged configuration decides the logger's output once the logger is created from it.
class LoggerConfiguratorTest : public ConfigToolsFixture {
 protected:
  void SetUp() override {
    // Comes first because log_, dropped on the next line, belongs to the base fixture.
    ConfigToolsFixture::SetUp();
    log_.reset();  // the recorded log would replace the console
    RegisterServiceTypes();
    Config::RegisterConfigTypes();
    FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes();
    // Emptied before registering, so the loader added next is the only one, whatever was
    // registered earlier in the process.
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
    FilteredLogger::LoggerOutputInitializer::RegisterLoaderType(
        [] { return std::make_shared<LoggerConfiguratorOutputLoader>(); });
  }
  void TearDown() override {
    // Undoes SetUp from the top down: the logger goes before the loader types and the node it was
    // set up from, and the base fixture comes last.
    Log::Reset();
    FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
    LoggerConfiguratorOutputLoader::ResetForTests();
    ConfigToolsFixture::TearDown();
  }
};

TEST_F(LoggerConfiguratorTest, SeverityMaskOfSixHidesInfoAndReplacesTheBuiltInOutput) {
  Package(kLoggerMaskSix);
  // Recording starts before the logger is created, so anything printed during creation would break
  // the exact comparisons below.
  ConsoleRecording console;
  Log::Create();
  Log::Info("hidden info");
  Log::Warning("shown warning");
  EXPECT_EQ(console.Out(), "");
  EXPECT_EQ(console.Err(), "shown warning\n");  // once: the built-in output no longer writes
  ASSERT_TRUE(LoggerConfiguratorOutputLoader::LoggerOutputConfig());
}

TEST_F(LoggerConfiguratorTest, WithoutLoggerSectionTheBuiltInOutputStaysAndNothingIsSaid) {
  // A valid configuration with no logger key: the loader ends up with no node, and creation prints
  // no complaint.
  Package(R"({"other":{"a":1}})");
  ConsoleRecording console;
  Log::Create();
  Log::Info("info line");
  EXPECT_EQ(console.Out(), "info line\n");
  EXPECT_EQ(console.Err(), "");
  EXPECT_EQ(LoggerConfiguratorOutputLoader::LoggerOutputConfig(), nullptr);
}

// A patch of the section reaches the node the logger holds, and the logger takes up its new mask.
TEST_F(LoggerConfiguratorTest, PatchedMaskIsTakenUpByTheLogger) {
  Package(kLoggerMaskSix);
  Log::Create();
  // Names only typeFilter, and the rest of the section stays as packaged. Going from 6 to 1 turns
  // the result around: info appears and warnings vanish.
  ConfigTools::ApplyPatch(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":1}}})", false);
  // Starts after the patch, so text printed while patching is not compared.
  ConsoleRecording console;
  Log::Info("now shown");
  Log::Warning("now hidden");
  EXPECT_EQ(console.Out(), "now shown\n");
  EXPECT_EQ(console.Err(), "");
}

TEST_F(LoggerConfiguratorTest, ServiceIsReadyAtOnceAndHandsOutTheLoadedNode) {
  Package(kLoggerMaskSix);
  Log::Create();
  LoggerConfiguratorService service;
  int succeeded = 0;
  // Connected before Initialize, because the event is raised during that call and a later handler
  // would miss it.
  const Engine::ScopedConnection connection = service.InitializationSucceeded.Connect([&] { ++succeeded; });
  static_cast<ICoreServiceBase&>(service).Initialize();
  EXPECT_EQ(succeeded, 1);
  EXPECT_TRUE(service.IsInitialized());
  // The service hands on the loader's own node instead of mapping the section a second time.
  EXPECT_EQ(service.LoggerOutputConfig(), LoggerConfiguratorOutputLoader::LoggerOutputConfig());
  EXPECT_TRUE(service.LoggerOutputConfig());
}

// The node on its own, mapped from a section.
class LoggerConfiguratorNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterServiceTypes();
    Config::RegisterConfigTypes();
    FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes();
  }
  // Wraps the section text in a document of the form {"logger":...}, builds a configuration from
  // it and asks for the node by that key, so the tests use the same mapping as a loaded
  // configuration.
  std::shared_ptr<LoggerConfiguratorConfigNode> Node(const char* section) {
    auto parsed = Serialization::Json::Json::GetPropertyTreeFromJson(std::string(R"({"logger":)") + section + "}");
    config_ = std::make_shared<Config::Config>(*parsed);
    return config_->GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>("logger");
  }
  // Keeps the configuration alive while a test works with the node; another call to Node replaces
  // it.
  std::shared_ptr<Config::Config> config_;
};

TEST_F(LoggerConfiguratorNodeTest, RulesArePredefinedThenCustomThenGroupsCombinedOnce) {
  const auto node = Node(R"({
    "predefinedCategories":{"name":"Predefined Categories","categories":[{"category":"Halvorn","logTypeFilter":4}]},
    "customCategories":[{"category":"Game","minimumPriority":3}],
    "groupedCategories":[{"name":"g1","categories":[{"category":"A"}]},{"name":"g2","categories":[{"category":"B"}]}]})");
  ASSERT_TRUE(node);
  const auto* rules = node->Categories();
  ASSERT_TRUE(rules);
  std::vector<std::string> names;
  for (const auto& rule : *rules) names.push_back(rule.category);
  EXPECT_EQ(names, (std::vector<std::string>{"Halvorn", "Game", "A", "B"}));
  // The 4 in the section arrives as the Error severity.
  EXPECT_EQ((*rules)[0].logTypeFilter, FilteredLogger::Severity::Error);
  EXPECT_EQ((*rules)[1].minimumPriority, 3u);
  // The same pointer comes back, so the list is combined once and then reused.
  EXPECT_EQ(node->Categories(), rules);
}

TEST_F(LoggerConfiguratorNodeTest, DefaultsOfAnEmptySection) {
  const auto node = Node("{}");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->TypeFilter(), FilteredLogger::DefaultTypeFilter);
  // Types are compared by address, so this must be the one type object that stands for the default
  // output.
  EXPECT_EQ(node->OutputProviderType(), &Engine::Types::Of<FilteredLogger::Output::HostixOutput>());
  EXPECT_TRUE(node->DisableBuiltInOutput());
  EXPECT_TRUE(node->CurrentBuildFilterSettings().autogenerateCategories);
  EXPECT_EQ(node->predefinedCategories.name, "Predefined Categories");
  EXPECT_TRUE(node->predefinedCategories.DisableNameChanges());
  EXPECT_TRUE(node->predefinedCategories.DisableCategoriesChanges());
  // Only the predefined group is locked; a group created with defaults can be renamed.
  EXPECT_FALSE(FilteredLoggerConfigurator::CategoryGroup().DisableNameChanges());
  EXPECT_EQ(FilteredLoggerConfigurator::CategoryGroup().name, "New Group");
  EXPECT_TRUE(node->Categories()->empty());
  EXPECT_EQ(node->Key(), "logger");
}

TEST_F(LoggerConfiguratorNodeTest, ValidateMovesTheFormerOutputNameToTheCurrentOne) {
  struct Case {
    const char* outputType;
    const char* validated;
  };
  // The former name gains its leading namespace, a current name is kept, and an empty name stays
  // empty.
  for (const Case& c :
       {Case{"FilteredLogger.Output.HostixOutput", "Halvorn.FilteredLogger.Output.HostixOutput"},
        Case{"Halvorn.FilteredLogger.Output.ConsoleOutput", "Halvorn.FilteredLogger.Output.ConsoleOutput"},
        Case{"", ""}}) {
    SCOPED_TRACE(c.outputType);
    // The same settings go into all three build sections, which shows that Validate updates each
    // of them and not just the one the running build uses.
    const std::string settings = std::string(R"({"outputType":")") + c.outputType + R"("})";
    // The joined text is a temporary that lasts until Node returns, which is long enough because
    // Node copies it into a string of its own.
    const auto node = Node(("{\"releaseBuildFilterSettings\":" + settings + ",\"devBuildFilterSettings\":" + settings +
                            ",\"editorFilterSettings\":" + settings + "}")
                               .c_str());
    ASSERT_TRUE(node);
    // False even in the case where names were replaced, so the result does not tell whether
    // anything changed.
    EXPECT_FALSE(node->Validate());
    EXPECT_EQ(node->releaseBuildFilterSettings.outputType, c.validated);
    EXPECT_EQ(node->devBuildFilterSettings.outputType, c.validated);
    EXPECT_EQ(node->editorFilterSettings.outputType, c.validated);
  }
  // An explicitly empty name means no output type, whereas a missing one falls back to the
  // default, as the test of the empty section shows.
  EXPECT_EQ(Node(R"({"releaseBuildFilterSettings":{"outputType":""}})")->OutputProviderType(), nullptr);
}

}  // namespace
}  // namespace Halvorn::Testing
