// Device queries of the publisher layer over scripted native classes: the country, whether the
// device has only Huawei's services, the store, installed applications and event bundles.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/device/Device.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/device/CountryCodes.h"
#include "publisher/device/DeviceRegionMechanism.h"
#include "publisher/device/WhitelistMechanism.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual {
namespace {

using Testing::PublisherTest;

// Feeds scripted native answers to the publisher's device queries and checks what each makes of
// them, including a native call that fails. The two parameterized suites pair a row type with a
// fixture: each row holds the scripted answer and the expected result, and its name labels the
// test. A scripted object is a local that has to exist before the query runs, because it is what
// the query reaches in place of the device. The later tests change the scripted device between
// queries, or pass plain values and need no device at all.
struct CountryCase {
  const char* name;
  // Empty means the native call fails, while an empty string is a successful call that yields no
  // code. Both cases expect "US".
  std::optional<std::string> native;
  std::string region;
};
std::string CaseName(const CountryCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would print the raw bytes of the struct.
void PrintTo(const CountryCase& c, std::ostream* os) { *os << c.name; }

class CountryTest : public PublisherTest, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(CountryTest, NativeAlpha3BecomesAlpha2) {
  // The first argument is the Huawei-only answer, which plays no part in the country.
  Halvorn::Testing::ScriptedDeviceUtilities utilities(false, GetParam().native);
  EXPECT_EQ(DeviceRegionMechanism::GetDeviceLocalization(), GetParam().region);
}

// The region query upper-cases before it looks up: "deu" gives "DE", though the bare table refuses
// "usa". A code without an entry, such as "XYZ", falls back to "US" as a failed call does. "SCG"
// and "TAJ" are accepted beside the current codes "SRB" and "TJK".
INSTANTIATE_TEST_SUITE_P(
    Codes, CountryTest,
    ::testing::Values(CountryCase{"Germany", "DEU", "DE"}, CountryCase{"LowerCaseIsUpperCased", "deu", "DE"},
                      CountryCase{"FranceFromFrenchLocale", "FRA", "FR"},
                      CountryCase{"GhanaOutsideTheShortList", "GHA", "GH"},
                      CountryCase{"SerbiaAndMontenegroKeepsItsOldCode", "SCG", "CS"},
                      CountryCase{"OldTajikCode", "TAJ", "TJ"}, CountryCase{"UnknownCodeIsUS", "XYZ", "US"},
                      CountryCase{"EmptyCodeIsUS", "", "US"}, CountryCase{"NativeFailureIsUS", std::nullopt, "US"}),
    Halvorn::Testing::NameOfCase{});

TEST(CountryCodesTest, TableCoversTheOfficialCodes) {
  // Only the first element spells out std::pair; that fixes the element type of the list, and the
  // braces after it convert to it. A missing entry becomes "none", so it shows as a readable
  // mismatch and not as an exception.
  for (const auto& [alpha3, alpha2] :
       {std::pair{"USA", "US"}, {"ZWE", "ZW"}, {"ABW", "AW"}, {"TJK", "TJ"}, {"SRB", "RS"}, {"MNE", "ME"}})
    EXPECT_EQ(Alpha2FromAlpha3(alpha3).value_or("none"), alpha2) << alpha3;
  // The table matches exact upper-case three-letter keys and answers with no value otherwise. The
  // "US" default belongs to the region query, not to this lookup.
  EXPECT_FALSE(Alpha2FromAlpha3("usa"));
  EXPECT_FALSE(Alpha2FromAlpha3("US"));
}

// The expected result is the native answer, with a failure counted as false, or else forceHms
// spelling "true" in any mix of case.
struct HmsCase {
  const char* name;
  std::optional<bool> native;  // none: the native call fails
  std::string forceHms;
  bool hmsOnly;
};
std::string CaseName(const HmsCase& c) { return c.name; }
void PrintTo(const HmsCase& c, std::ostream* os) { *os << c.name; }

class HmsOnlyTest : public PublisherTest, public ::testing::WithParamInterface<HmsCase> {};

TEST_P(HmsOnlyTest, NativeAnswerOrForcedAskedOnce) {
  Halvorn::Testing::ScriptedDeviceUtilities utilities(GetParam().native, "DEU");
  // Set before the first question, since the native side is asked only once and later calls repeat
  // that outcome.
  DEVID::SetConfiguration(PropertyListValues{{"FORCE_HMS", GetParam().forceHms}});
  EXPECT_EQ(AndroidUtils::IsHmsOnly(), GetParam().hmsOnly);
  EXPECT_EQ(AndroidUtils::IsHmsOnly(), GetParam().hmsOnly);
  // One question for two calls holds in every row: a failed call is not tried again, and a forced
  // answer does not skip the native call.
  EXPECT_EQ(utilities.hmsQuestions, 1);
  // The log line depends on the native failure alone, so it is expected even in the row where
  // forcing makes the result true.
  EXPECT_EQ(Logged("could not tell"), !GetParam().native.has_value());
}

INSTANTIATE_TEST_SUITE_P(Answers, HmsOnlyTest,
                         ::testing::Values(HmsCase{"GoogleServices", false, "", false},
                                           HmsCase{"HuaweiOnly", true, "", true},
                                           HmsCase{"ForcedInUpperCase", false, "TRUE", true},
                                           HmsCase{"ForcedInMixedCase", false, "True", true},
                                           HmsCase{"OtherTextDoesNotForce", false, "yes", false},
                                           HmsCase{"NativeFailureCountsAsNot", std::nullopt, "", false},
                                           HmsCase{"NativeFailureStillForced", std::nullopt, "true", true}),
                         Halvorn::Testing::NameOfCase{});

TEST_F(PublisherTest, StorefrontFollowsTheApplicationIdentifier) {
  const auto withIdentifier = [](const std::string& identifier) {
    Engine::DeviceFacts facts;
    facts.applicationIdentifier = identifier;
    // Replaces the device facts on each call. The three checks below get different answers in one
    // test, so the storefront must be worked out from the current identifier and not remembered.
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
    return AndroidUtils::GetCurrentStorefront();
  };
  EXPECT_EQ(withIdentifier("com.tarnwick.game.huawei"), AndroidUtils::Storefront::HuaweiAppGallery);
  // The match is case-sensitive: a capital H is enough to fall back to Google Play.
  EXPECT_EQ(withIdentifier("com.tarnwick.game.Huawei"), AndroidUtils::Storefront::GooglePlayStore);
  EXPECT_EQ(withIdentifier("com.tarnwick.game"), AndroidUtils::Storefront::GooglePlayStore);
}

TEST_F(PublisherTest, FacebookInstalledWhenAnyOfItsApplicationsIs) {
  Halvorn::Testing::ScriptedCurrentActivity activity({});
  EXPECT_FALSE(WhitelistMechanism::IsFbInstalled());
  // Changed after the first query on purpose: the answer turns from false to true, so an earlier
  // "not installed" is not kept.
  activity.Scripted().packages = {"com.facebook.lite"};
  EXPECT_TRUE(WhitelistMechanism::IsFbInstalled());
  EXPECT_TRUE(WhitelistMechanism::HasApp("com.facebook.lite"));
  // One application of the group satisfies the group query, but a single-application query still
  // matches its own package only.
  EXPECT_FALSE(WhitelistMechanism::HasApp("com.facebook.katana"));
}

TEST_F(PublisherTest, InstalledApplicationQueryFailingAnswersFalse) {
  // No activity class at all.
  EXPECT_FALSE(WhitelistMechanism::HasApp("com.facebook.orca"));
  // The group query runs over the same failing call and also ends in false, without an exception
  // reaching the caller.
  EXPECT_FALSE(WhitelistMechanism::IsFbInstalled());
}

TEST(BundleTest, EachValueGoesByItsExactType) {
  // Shifting 1 by 40 gives 1099511627776, which does not fit in 32 bits, so a long narrowed to an
  // int would be noticed.
  const EventParameters parameters = {
      {"text", std::string("a")},
      {"flag", true},
      {"int", std::int32_t{7}},
      {"long", std::int64_t{1} << 40},
      {"float", 1.5f},
      {"double", 2.25},
      {"null", nullptr},
      {"enum", OtherValue{"AdType"}},
      {"short", OtherValue{"short"}},
  };
  const Engine::NativeBundle bundle = AndroidUtils::CreateAndroidBundleFromDictionary(parameters);
  // Nine entries go in and six come out: the null and the two OtherValue entries are left out, not
  // stored as text.
  EXPECT_EQ(bundle.size(), 6u);
  // std::get throws when the variant holds another type, so each of these lines checks the stored
  // type as well as the value.
  EXPECT_EQ(std::get<std::string>(bundle.at("text")), "a");
  EXPECT_EQ(std::get<bool>(bundle.at("flag")), true);
  EXPECT_EQ(std::get<std::int32_t>(bundle.at("int")), 7);
  EXPECT_EQ(std::get<std::int64_t>(bundle.at("long")), std::int64_t{1} << 40);
  EXPECT_EQ(std::get<float>(bundle.at("float")), 1.5f);
  EXPECT_EQ(std::get<double>(bundle.at("double")), 2.25);
  EXPECT_FALSE(bundle.contains("null"));
  EXPECT_FALSE(bundle.contains("enum"));
  EXPECT_FALSE(bundle.contains("short"));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
