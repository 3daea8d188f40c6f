/*
 * Checks which cross-promotion ads may be shown, given the apps installed on the device. The local
 * filter reads the installed list from the device information, which is shared by the whole
 * process, so tests that replace it put it back afterwards. The package name check is tested by
 * itself, and the editor filter is shown to let ads through whatever their arguments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/Device.h"
#include "framework/crosspromo/filters/EditorAdFilter.h"
#include "framework/crosspromo/filters/LocalAdFilter.h"

namespace Halvorn::CrossPromo {
namespace {

struct FilterCase {
  const char* name;
  std::string bundleId;
  bool canShow;
};

class LocalAdFilterTest : public ::testing::TestWithParam<FilterCase> {
 protected:
  // The device facts must be in place before the test body initializes its filter.
  void SetUp() override {
    Engine::DeviceFacts facts;
    facts.installedApplications = {"com.example.installed", "org.sample.other-app"};
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  }
  void TearDown() override { Engine::Device::Reset(); }
};

TEST_P(LocalAdFilterTest, KeepsOutOnlyInstalledApps) {
  LocalAdFilter filter;
  filter.Initialize();
  AdFilterArgs args;
  // The same text goes into both identifier fields, so the result does not depend on which of them
  // the filter reads.
  args.bundleId = GetParam().bundleId;
  args.numericId = GetParam().bundleId;
  EXPECT_EQ(filter.CanShowAd(args), GetParam().canShow);
  filter.Deinitialize();
}

// Only an exact match keeps an ad out: "com.example" is shown although "com.example.installed" is
// present. Empty or malformed text names no installed app, so those ads are shown too.
INSTANTIATE_TEST_SUITE_P(Cases, LocalAdFilterTest,
                         ::testing::Values(FilterCase{"Installed", "com.example.installed", false},
                                           FilterCase{"InstalledWithHyphen", "org.sample.other-app", false},
                                           FilterCase{"NotInstalled", "com.example.missing", true},
                                           FilterCase{"PrefixOfInstalled", "com.example", true},
                                           FilterCase{"Empty", "", true},
                                           FilterCase{"ShellText", "com.example.installed;rm -rf /", true},
                                           FilterCase{"PathText", "../com.example.installed", true},
                                           FilterCase{"EmptySegment", "com..example", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IdentifierCase {
  const char* name;
  const char* text;
  bool valid;
};

class PackageIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(PackageIdentifierTest, AcceptsOnlyDottedNames) {
  EXPECT_EQ(IsPackageIdentifier(GetParam().text), GetParam().valid);
}

// Digits and underscores are allowed and one segment is enough, but a dot needs a segment on both
// sides. The trailing newline must be refused as well, so the whole text has to match.
INSTANTIATE_TEST_SUITE_P(Cases, PackageIdentifierTest,
                         ::testing::Values(IdentifierCase{"Dotted", "com.example.game_2", true},
                                           IdentifierCase{"SingleSegment", "game", true},
                                           IdentifierCase{"LeadingDot", ".com.example", false},
                                           IdentifierCase{"TrailingDot", "com.example.", false},
                                           IdentifierCase{"Slash", "com/example", false},
                                           IdentifierCase{"Space", "com.example game", false},
                                           IdentifierCase{"Newline", "com.example\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAdFilterDesktopTest, AnswersFromTheDesktopsInstalledList) {
  // Default facts list no installed apps, so the identifier that the fixture above blocks passes
  // here. The filter also answers without a call to Initialize.
  Engine::DeviceFacts facts;
  Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  EXPECT_TRUE(LocalAdFilter().CanShowAd({"com.example.installed", "", "", "", "Game"}));
  Engine::Device::Reset();
}

TEST(EditorAdFilterTest, LetsEveryAdThrough) {
  EditorAdFilter filter;
  EXPECT_TRUE(filter.CanShowAd({"com.example.installed", "", "", "", ""}));
  EXPECT_TRUE(filter.CanShowAd({}));
}

}  // namespace
}  // namespace Halvorn::CrossPromo
