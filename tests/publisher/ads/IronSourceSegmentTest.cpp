// The segment the IronSource provider sends once at start: the cancel rate from the stored video
// counters, the device's memory, the layer's version, the stored attribution source cleaned of
// separators, whether Facebook is installed, and the remote custom pair when both halves are set.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/Device.h"
#include "engine/prefs/Preferences.h"
#include "publisher/ads/VideoCounters.h"
#include "publisher/ads/ironsource/IronSourceSegment.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/ads/IronSourceFixture.h"
#include "tests/support/CaseNames.h"

namespace Tarnwick::HyperCasual {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct CancelCase {
  const char* name;
  int showed;
  int canceled;
  const char* percent;
};
std::string CaseName(const CancelCase& c) { return c.name; }
// Used by GoogleTest when it prints a parameter, so a failure shows the case's name and not the
// bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

// The rate is cancelled over shown, times 100, limited to the range 0 to 100. 1 of 3 gives
// "33.333332", the digits of single precision, so computing in double would change the text. 5 of
// 3 would be about 167 and is cut to 100. A shown count of zero or less gives 0, which also avoids
// dividing by zero.
const CancelCase kCancelCases[] = {
    {"ThreeOfTen", 10, 3, "30"},
    {"OneOfThree", 3, 1, "33.333332"},
    {"AllOfThem", 4, 4, "100"},
    {"NoneShown", 0, 0, "0"},
    {"NoneShownSomeCancelled", 0, 5, "0"},
    {"NoneCancelled", 10, 0, "0"},
    {"MoreCancelledThanShown", 3, 5, "100"},
    {"ShownCountWentNegative", -2, 1, "0"},
};

class IronSourceCancelPercent : public Testing::IronSourceTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(IronSourceCancelPercent, ComesFromTheStoredCounters) {
  // The counters have to be stored before Start, because the segment is built and sent during
  // initialization and later changes would not be in it.
  Engine::Preferences::Store().SetInt(VideoCounters::ShowedKey, GetParam().showed);
  Engine::Preferences::Store().SetInt(VideoCounters::CanceledKey, GetParam().canceled);
  Start();
  const Parameters& sent = sdk_->segment.customParameters;
  const auto it = std::find_if(sent.begin(), sent.end(), [](const auto& p) { return p.first == "CancelPercent"; });
  // Must be fatal: the next line reads through the iterator, which would be invalid if the
  // parameter were missing.
  ASSERT_NE(it, sent.end());
  EXPECT_EQ(it->second, GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Counts, IronSourceCancelPercent, ::testing::ValuesIn(kCancelCases),
                         Halvorn::Testing::NameOfCase{});

class IronSourceSegment : public Testing::IronSourceTest {
 protected:
  // Replaces the device facts, so the memory sent does not depend on the machine running the
  // tests. It has to be called before Start for the value to reach the segment.
  void Device(int memoryMegabytes) {
    Engine::DeviceFacts facts;
    facts.systemMemoryMegabytes = memoryMegabytes;
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  }
};

TEST_F(IronSourceSegment, CarriesEveryParameterOnceBeforeTheSdkStarts) {
  Device(5734);
  // The hyphen, the underscore and the space are all removed, so this source is expected as
  // "fbadsnetwork".
  Engine::Preferences::Store().SetString(AppsFlyerProvider::AdSourceKey, "fb-ads_net work");
  Halvorn::Testing::ScriptedCurrentActivity activity({});
  activity.Scripted().packages = {"com.facebook.katana"};
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(
      R"({"ironsource_segment_custom_property_name": "cohort", "ironsource_segment_custom_property_value": "b"})");
  Start();
  // Compared as a whole vector, so the order and the absence of duplicates are checked too. The
  // remote custom pair comes first, ahead of the built-in parameters.
  EXPECT_EQ(sdk_->segment.customParameters, (Parameters{{"cohort", "b"},
                                                        {"CancelPercent", "0"},
                                                        {"RAMMemory", "5734"},
                                                        {"DEVIDVersion", "1dot25dot1"},
                                                        {"AdSource", "fbadsnetwork"},
                                                        {"FbInstalled", "TRUE"}}));
  EXPECT_EQ(std::count(sdk_->calls.begin(), sdk_->calls.end(), "SetSegment"), 1);
}

TEST_F(IronSourceSegment, LeavesOutWhatIsNotThere) {
  Device(2048);
  // Only the name half of the custom pair is fetched, so the pair is dropped and not sent with an
  // empty value.
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"ironsource_segment_custom_property_name": "cohort"})");
  Start();
  // Absence is handled in two ways: without a stored source the AdSource parameter is left out,
  // while Facebook not being installed is still reported, as "FALSE".
  EXPECT_EQ(
      sdk_->segment.customParameters,
      (Parameters{
          {"CancelPercent", "0"}, {"RAMMemory", "2048"}, {"DEVIDVersion", "1dot25dot1"}, {"FbInstalled", "FALSE"}}));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
