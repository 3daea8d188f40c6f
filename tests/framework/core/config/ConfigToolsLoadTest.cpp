/*
 * Checks how the packaged config.json becomes a configuration: comparing its checksum with the one
 * built into the program, caching the loaded object, and coping with text that is missing, empty
 * or broken. The tests write their own packaged text through the fixture and read the outcome from
 * ConfigTools and the captured log. A wrong checksum is only reported, while text that cannot be
 * parsed gives no configuration.
 */
#include <gtest/gtest.h>

#include "tests/support/ConfigToolsFixture.h"

namespace Halvorn::Testing {
namespace {

class ConfigToolsLoadTest : public ConfigToolsFixture {};

// The build step hashed the very file the application ships.
TEST_F(ConfigToolsLoadTest, ShippedConfigMatchesItsBuildChecksumAndLeavesTheStartToTheGame) {
  // Content comes from the real assets folder, while the persistent and cache folders stay the
  // test's own.
  Engine::Paths::Set({HALVORN_ASSETS_DIR, persistent_, root_ / "cache"});
  // Nothing has been loaded yet, so there is no text whose checksum could match.
  EXPECT_FALSE(ConfigTools::IsHashValid());
  const auto config = ConfigTools::LoadConfig();
  ASSERT_TRUE(config);
  EXPECT_TRUE(ConfigTools::IsHashValid());
  EXPECT_TRUE(ConfigTools::IsConfigFileUnchanged());
  EXPECT_EQ(ValueAt(*config, "servicesFacade/initializeCoreAutomatically"), "false");
  EXPECT_TRUE(config->ContainsPropertyTreeKey("logger"));
  EXPECT_TRUE(log_->Empty());
}

TEST_F(ConfigToolsLoadTest, ChecksumMismatchOrMissingChecksumNeverMatchesButLoadingGoesOn) {
  Package(R"({"a":1})");
  EXPECT_TRUE(ConfigTools::LoadConfigText());
  EXPECT_FALSE(ConfigTools::IsHashValid());

  // A program without the generated checksum: even the empty text's own checksum does not match.
  Engine::Types::ResetForTests();
  EXPECT_EQ(ConfigTools::ExpectedChecksum(), "");
  EXPECT_TRUE(ConfigTools::LoadConfigText());
  EXPECT_FALSE(ConfigTools::IsHashValid());
  // Brings back the type that the reset removed, and the checksum can be found again.
  Data::Config::RegisterConfigHashType();
  EXPECT_EQ(ConfigTools::ExpectedChecksum().size(), 32u);
}

// A forced load replaces the cached object, while LoadConfigFromFile builds a separate one and
// leaves the cache as it was. The compared pointers stay held, so a new object cannot reuse their
// address and look equal by chance.
TEST_F(ConfigToolsLoadTest, LoadIsCachedUntilForcedOrReset) {
  Package(R"({"a":1})");
  const auto first = ConfigTools::LoadConfig();
  EXPECT_EQ(ConfigTools::LoadConfig(), first);
  EXPECT_NE(ConfigTools::LoadConfig(true), first);
  const auto cached = ConfigTools::LoadConfig();
  EXPECT_NE(ConfigTools::LoadConfigFromFile(), cached);
  EXPECT_EQ(ConfigTools::LoadConfig(), cached);
  ConfigTools::ResetConfigCache();
  EXPECT_NE(ConfigTools::LoadConfig(), cached);
}

TEST_F(ConfigToolsLoadTest, MissingOrEmptyPackagedTextGivesAnEmptyConfigWithAWarning) {
  // The cast gives both list elements the type const char*; a bare nullptr would keep the list's
  // type from being deduced.
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(text ? "empty file" : "no file");
    std::filesystem::remove_all(content_ / "Core");
    if (text) Package(text);
    // Forced, because the second round would otherwise get the empty configuration cached by the
    // first.
    const auto config = ConfigTools::LoadConfig(true);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->Properties().empty() && config->PropertyTrees().empty());
  }
  EXPECT_EQ(log_->Messages(Severity::Warning),
            (std::vector<std::string>{"Local config not found", "Local config not found"}));
}

TEST_F(ConfigToolsLoadTest, UnparsablePackagedTextFailsTheLoadWithoutThrowing) {
  Package(R"({"a":)");
  EXPECT_EQ(ConfigTools::LoadConfig(), nullptr);
  const auto errors = log_->Messages(Severity::Error);
  ASSERT_FALSE(errors.empty());
  // Compares the first error only, so further entries with details may follow it.
  EXPECT_EQ(errors.front(), "Corrupted config file. Check config.json.");
}

}  // namespace
}  // namespace Halvorn::Testing
