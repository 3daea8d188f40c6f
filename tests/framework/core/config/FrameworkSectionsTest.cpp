// The framework's own small sections read through Core's typed configuration: diagnostics and
// the build information.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/core/Core.h"
#include "framework/core/config/BuildInfo.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/config/DiagnosticsConfig.h"
#include "framework/core/json/Json.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/core/text/InvariantDateTime.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackagedConfig.h"

namespace Halvorn::Config {
namespace {

// The type registries, Core and BuildInfo keep static state that outlives a test, so it is cleared
// both before and after each one.
class FrameworkSectionsTest : public ::testing::Test {
 protected:
  FrameworkSectionsTest() {
    // Old registrations go first. Clearing them after RegisterServiceTypes would drop the types
    // just registered.
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    Core::ResetForTests();
    BuildInfo::ResetForTests();
  }
  ~FrameworkSectionsTest() override {
    // BuildInfo keeps what it read at first use, so without this reset a later test would see this
    // test's version and date.
    BuildInfo::ResetForTests();
    Core::ResetForTests();
  }

  // Core's configuration from `json`, without starting the framework.
  static void Load(const std::string& json) {
    // The loader holds its own copy of the text and can run after the argument is gone. It is set
    // before EnsureCreated, so that the configuration comes from this text.
    Core::SetConfigLoader([json] { return Testing::ConfigFromJson(json); });
    Core::EnsureCreated();
  }

  Testing::LogCapture log_;
};

TEST_F(FrameworkSectionsTest, DiagnosticsIsANodeOfThePackagedConfigurationThatFollowsPatches) {
  Load(Testing::PackagedConfig());
  const auto node = Core::Config()->GetDeserializedPropertyTree<DiagnosticsConfig>(DiagnosticsConfig::ConfigKey);
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->throwExceptions);
  int updates = 0;
  // Declared after the counter it refers to, so the connection is destroyed first and the handler
  // cannot touch a dead variable.
  const Engine::ScopedConnection connection = node->UpdatedExternally.Connect([&] { ++updates; });
  Core::Config()->Update(
      *Serialization::Json::Json::GetPropertyTreeFromJson(R"({"diagnostics":{"throwExceptions":true}})"));
  // The node was fetched before the patch and is not fetched again: the same object changes in
  // place and reports one patch as one update.
  EXPECT_TRUE(node->throwExceptions);
  EXPECT_EQ(updates, 1);
}

TEST_F(FrameworkSectionsTest, BuildInfoReadsItsSectionOnceAndParsesTheBuildDateTime) {
  // The two literals join into one JSON text. They need the json delimiter because infoString ends
  // in ))" and a plain raw literal would stop there.
  Load(R"json({"servicesFacade":{"initializeCoreAutomatically":false},"BuildInfo":{"version":"1.4.2","build":1042,)json"
       R"json("dateTimeText":"01/05/2024 10:30:00","infoString":"Velmora (1.4.2 build:1042 (2024-01-05))"}})json");
  EXPECT_EQ(BuildInfo::BuildVersion(), "1.4.2");
  EXPECT_EQ(BuildInfo::BuildNumber(), 1042);
  // The month comes first in the text: 01/05/2024 is 5 January, not 1 May.
  EXPECT_EQ(BuildInfo::BuildDateTime(), *Engine::DateTime::FromCalendar(2024, 1, 5, 10, 30));
  EXPECT_EQ(BuildInfo::InfoString(), "Velmora (1.4.2 build:1042 (2024-01-05))");

  // Read once: a later patch of the section does not change what was read at first use.
  Core::Config()->Update(*Serialization::Json::Json::GetPropertyTreeFromJson(R"({"BuildInfo":{"dateTimeText":"x"}})"));
  // The patch put "x" there, which is no date, so a second read could not give this value.
  EXPECT_EQ(BuildInfo::BuildDateTime(), *Engine::DateTime::FromCalendar(2024, 1, 5, 10, 30));
}

TEST_F(FrameworkSectionsTest, WithoutItsSectionBuildInfoHoldsItsDefaults) {
  Load(R"({"servicesFacade":{"initializeCoreAutomatically":false}})");
  EXPECT_EQ(BuildInfo::BuildVersion(), "");
  EXPECT_EQ(BuildInfo::BuildNumber(), 0);
  EXPECT_EQ(BuildInfo::BuildDateTime(), Engine::DateTime());
  // The default here is the text "N/A", while the version defaults to an empty string.
  EXPECT_EQ(BuildInfo::InfoString(), "N/A");
  const auto messages = log_.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Could not find property tree data under BuildInfo. Defaulting values!"),
            messages.end());
}

TEST_F(FrameworkSectionsTest, TheBuildToolsEntryPointWritesWhatBuildInfoReadsBack) {
  BuildInfoConfigNode node;
  // Month and day differ and several parts have one digit, so the expected text shows both the
  // order and the zero padding: 02/01/2024 08:05:09.
  const Engine::DateTime built = *Engine::DateTime::FromCalendar(2024, 2, 1, 8, 5, 9);
  node.UpdateBuildInfo("Velmora", "1.5.0", 7, "2024-02-01", built);
  EXPECT_EQ(node.version, "1.5.0");
  EXPECT_EQ(node.build, 7);
  EXPECT_EQ(node.dateTimeText, "02/01/2024 08:05:09");
  EXPECT_EQ(node.infoString, "Velmora (1.5.0 build:7 (2024-02-01))");

  // The serialized node becomes the value of BuildInfo, and the last brace closes the outer
  // object.
  Load(R"({"servicesFacade":{"initializeCoreAutomatically":false},"BuildInfo":)" +
       Serialization::Json::Json::SerializeToString(node) + "}");
  // Writer and reader must agree on the format down to the second, or the 9 seconds would be lost
  // here.
  EXPECT_EQ(BuildInfo::BuildDateTime(), built);
  EXPECT_EQ(BuildInfo::InfoString(), node.infoString);
}

}  // namespace
}  // namespace Halvorn::Config
