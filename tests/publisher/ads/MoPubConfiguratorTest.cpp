// The MoPub start configuration from the publisher settings: the log level, and each mediated
// network in its place only when all its settings are there, Fyber under its own adapter class.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "publisher/ads/mopub/MoPubConfigurator.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"

namespace Tarnwick::HyperCasual {
namespace {

// Checks how stored publisher settings turn into the SDK's start configuration. Each test stores
// its settings with SetConfiguration and only then asks GetConfiguration for the result. This
// table, ten settings for eight networks and a log level, is the shared base: one suite blanks
// entries in a copy and compares the adapter classes that remain, a single test reads the keys
// handed to four of the adapters, and the last suite stores a log level with no network beside it.
const PropertyListValues kEveryNetwork = {
    {"Fyber_AppId", "fy"},         {"AdColony_appId", "ac"},  {"adColony_allZoneIds", "z1,z2"},
    {"AppLovin_id", "al"},         {"ChartBoost_id", "cb"},   {"ChartBoost_signature", "sig"},
    {"Pangle_id", "pa"},           {"Tapjoy_sdk_key", "tj"},  {"Vungle_id", "vu"},
    {"IronSource_moPub_id", "is"}, {"MP_LOG_LEVEL", "Debug"},
};

struct NetworksCase {
  const char* name;
  // Settings are blanked one by one, not network by network, so a network that needs two can be
  // left with just one of them.
  std::vector<const char*> removed;  // settings left out of every network's
  std::vector<std::string> classes;  // the adapter classes configured, in order
};
std::string CaseName(const NetworksCase& c) { return c.name; }
void PrintTo(const NetworksCase& c, std::ostream* os) { *os << c.name; }

// Has to stay above the case table: both are built at run time in the order they stand here, and
// the table joins this string to its class names.
const std::string kPrefix = "com.mopub.mobileads.";
// FyberWithoutAdColony blanks AdColony_appId and ChartBoost_id but leaves adColony_allZoneIds and
// ChartBoost_signature set, and neither network may appear. OneChartboostSettingEmpty tries the
// other half of the Chartboost pair: the id is still cb, the signature is empty.
const NetworksCase kNetworkCases[] = {
    {"EveryNetwork",
     {},
     {kPrefix + "FyberAdapterConfiguration", kPrefix + "AdColonyAdapterConfiguration",
      kPrefix + "AppLovinAdapterConfiguration", kPrefix + "ChartboostAdapterConfiguration",
      kPrefix + "PangleAdapterConfiguration", kPrefix + "TapjoyAdapterConfiguration",
      kPrefix + "VungleAdapterConfiguration", kPrefix + "IronSourceAdapterConfiguration"}},
    {"OneChartboostSettingEmpty",
     {"ChartBoost_signature", "AppLovin_id", "Pangle_id", "Tapjoy_sdk_key", "Vungle_id", "IronSource_moPub_id"},
     {kPrefix + "FyberAdapterConfiguration", kPrefix + "AdColonyAdapterConfiguration"}},
    {"FyberWithoutAdColony",
     {"AdColony_appId", "AppLovin_id", "ChartBoost_id", "Pangle_id", "Tapjoy_sdk_key", "Vungle_id",
      "IronSource_moPub_id"},
     {kPrefix + "FyberAdapterConfiguration"}},
    {"AdColonyWithoutFyber",
     {"Fyber_AppId", "AppLovin_id", "ChartBoost_id", "Pangle_id", "Tapjoy_sdk_key", "Vungle_id", "IronSource_moPub_id"},
     {kPrefix + "AdColonyAdapterConfiguration"}},
};

class MoPubNetworks : public Testing::PublisherTest, public ::testing::WithParamInterface<NetworksCase> {};

TEST_P(MoPubNetworks, AddsEachCompleteNetworkInOrder) {
  PropertyListValues settings = kEveryNetwork;
  // The key stays in the settings with an empty value, so these cases show that empty counts as
  // not set. Keys that are absent altogether are met in the log level suite.
  for (const char* removed : GetParam().removed) settings[removed] = "";
  DEVID::SetConfiguration(settings);
  const MoPub::SdkConfiguration configuration = MoPubConfigurator::GetConfiguration("rewarded-unit");
  EXPECT_EQ(configuration.adUnitId, "rewarded-unit");
  std::vector<std::string> classes;
  for (const auto& network : configuration.mediatedNetworks) {
    classes.push_back(network.adapterConfigurationClassName);
    EXPECT_TRUE(Logged("MoPubConfiguration :: AddProividerIfPossible :: " + network.adapterConfigurationClassName));
  }
  // The loop above only visits networks that were configured; this comparison is what catches a
  // missing, extra or misplaced one.
  EXPECT_EQ(classes, GetParam().classes);
}

INSTANTIATE_TEST_SUITE_P(Settings, MoPubNetworks, ::testing::ValuesIn(kNetworkCases), Halvorn::Testing::NameOfCase{});

class MoPubAdapterKeys : public Testing::PublisherTest {};

TEST_F(MoPubAdapterKeys, TakeEachNetworksSettings) {
  DEVID::SetConfiguration(kEveryNetwork);
  const auto networks = MoPubConfigurator::GetConfiguration("u").mediatedNetworks;
  // Ends the test here if the list is shorter, since the checks below index up to 7.
  ASSERT_EQ(networks.size(), 8u);
  // Positions follow the EveryNetwork row: 0 is Fyber, 1 AdColony, 3 Chartboost, 7 IronSource.
  // Whole maps are compared, so an extra key fails as surely as a missing one.
  EXPECT_EQ(networks[0].mediatedNetworkConfiguration, (std::map<std::string, std::string>{{"KEY_FYBER_APP_ID", "fy"}}));
  EXPECT_EQ(networks[1].mediatedNetworkConfiguration,
            (std::map<std::string, std::string>{{"allZoneIds", "z1,z2"}, {"appId", "ac"}}));
  EXPECT_EQ(networks[3].mediatedNetworkConfiguration,
            (std::map<std::string, std::string>{{"appId", "cb"}, {"appSignature", "sig"}}));
  EXPECT_EQ(networks[7].mediatedNetworkConfiguration, (std::map<std::string, std::string>{{"applicationKey", "is"}}));
}

struct LogLevelCase {
  const char* setting;
  MoPub::LogLevel level;
};
// gtest does not accept an empty test name, so the empty setting gets a word of its own.
std::string CaseName(const LogLevelCase& c) { return *c.setting ? c.setting : "Empty"; }
void PrintTo(const LogLevelCase& c, std::ostream* os) { *os << CaseName(c); }

// The match is case-sensitive: Debug selects its level, while debug ends at None just as an empty
// value does.
const LogLevelCase kLogLevelCases[] = {{"Info", MoPub::LogLevel::Info},
                                       {"Debug", MoPub::LogLevel::Debug},
                                       {"debug", MoPub::LogLevel::None},
                                       {"", MoPub::LogLevel::None}};

class MoPubLogLevel : public Testing::PublisherTest, public ::testing::WithParamInterface<LogLevelCase> {};

TEST_P(MoPubLogLevel, FollowsTheSetting) {
  DEVID::SetConfiguration(PropertyListValues{{"MP_LOG_LEVEL", GetParam().setting}});
  EXPECT_EQ(MoPubConfigurator::GetConfiguration("u").logLevel, GetParam().level);
  EXPECT_TRUE(MoPubConfigurator::GetConfiguration("u").mediatedNetworks.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, MoPubLogLevel, ::testing::ValuesIn(kLogLevelCases), Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual
