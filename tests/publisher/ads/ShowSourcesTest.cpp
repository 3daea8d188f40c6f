// Which source serves each of six requests, for every interval, provider state and cross-promotion
// state, and what each mechanism reports for it: a provider ad is displayed and ends a frame later
// each, a cross-promotion ad displays when it reports so and ends one frame after it hides, a miss
// fails exactly one frame after the request.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/publisher/ads/MechanismFixture.h"
#include "tests/support/CaseNames.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

enum class Provider { Ready, NotReady, Absent };

struct SourceCase {
  std::optional<std::string> interval;  // none: the key is absent
  Provider provider;
  bool crossPromo;
  // One letter per request: P provider, C cross-promotion, - neither.
  std::string sources;
};

std::string CaseName(const SourceCase& c) {
  std::string interval = !c.interval            ? "Absent"
                         : *c.interval == "abc" ? "Abc"
                         : *c.interval == "-1"  ? "Minus1"
                                                : *c.interval;
  const char* provider = c.provider == Provider::Ready      ? "ProviderReady"
                         : c.provider == Provider::NotReady ? "ProviderNotReady"
                                                            : "NoProvider";
  return "Interval" + interval + "_" + provider + (c.crossPromo ? "_CrossPromo" : "_NoCrossPromo");
}
void PrintTo(const SourceCase& c, std::ostream* os) { *os << CaseName(c); }

const std::vector<SourceCase> kCases = {
    // No cross-promotion at all.
    {std::nullopt, Provider::Ready, true, "PPPPPP"},
    {std::nullopt, Provider::Ready, false, "PPPPPP"},
    {std::nullopt, Provider::NotReady, true, "------"},
    {std::nullopt, Provider::NotReady, false, "------"},
    {std::nullopt, Provider::Absent, true, "------"},
    {std::nullopt, Provider::Absent, false, "------"},
    {"abc", Provider::Ready, true, "PPPPPP"},
    {"abc", Provider::Ready, false, "PPPPPP"},
    {"abc", Provider::NotReady, true, "------"},
    {"abc", Provider::NotReady, false, "------"},
    {"abc", Provider::Absent, true, "------"},
    {"abc", Provider::Absent, false, "------"},
    {"-1", Provider::Ready, true, "PPPPPP"},
    {"-1", Provider::Ready, false, "PPPPPP"},
    {"-1", Provider::NotReady, true, "------"},
    {"-1", Provider::NotReady, false, "------"},
    {"-1", Provider::Absent, true, "------"},
    {"-1", Provider::Absent, false, "------"},
    // Cross-promotion only when the provider has nothing.
    {"0", Provider::Ready, true, "PPPPPP"},
    {"0", Provider::Ready, false, "PPPPPP"},
    {"0", Provider::NotReady, true, "CCCCCC"},
    {"0", Provider::NotReady, false, "------"},
    {"0", Provider::Absent, true, "CCCCCC"},
    {"0", Provider::Absent, false, "------"},
    // Every ad from cross-promotion while one can be had.
    {"1", Provider::Ready, true, "CCCCCC"},
    {"1", Provider::Ready, false, "PPPPPP"},
    {"1", Provider::NotReady, true, "CCCCCC"},
    {"1", Provider::NotReady, false, "------"},
    {"1", Provider::Absent, true, "CCCCCC"},
    {"1", Provider::Absent, false, "------"},
    // Every third ad from cross-promotion; a provider miss does not count.
    {"3", Provider::Ready, true, "PPCPPC"},
    {"3", Provider::Ready, false, "PPPPPP"},
    {"3", Provider::NotReady, true, "CCCCCC"},
    {"3", Provider::NotReady, false, "------"},
    {"3", Provider::Absent, true, "CCCCCC"},
    {"3", Provider::Absent, false, "------"},
};

class ShowSourcesTest : public MechanismTest, public ::testing::WithParamInterface<SourceCase> {
 protected:
  void SetUpCase() {
    const SourceCase& c = GetParam();
    PropertyListValues values;
    if (c.interval)
      values = {{InterstitialMechanism::IntervalKey, *c.interval}, {RewardedMechanism::IntervalKey, *c.interval}};
    StartWithIntervals(values);
    if (c.provider != Provider::Absent) HandOverProvider();
    provider_.SetInterstitialReady(c.provider == Provider::Ready);
    provider_.SetVideoReady(c.provider == Provider::Ready);
    SetCrossPromoAvailable(c.crossPromo);
  }

  // Makes six requests through `show`, letting a shown cross-promotion ad display and close
  // (rewarded), and returns the sources and the events expected for them.
  template <class ShowFn>
  std::string Run(ShowFn show, bool video, std::vector<std::string>& expected) {
    std::string sources;
    for (int i = 0; i < 6; ++i) {
      const std::string placement = "p" + std::to_string(i);
      const std::int64_t r = Frame();
      const auto providerShows = provider_.CallCount(video ? "ShowVideo" : "ShowAdWithLocation");
      const int crossPromoShows = crossPromo_->Shows();
      show(placement);
      const auto at = [r](std::int64_t later) { return " @" + std::to_string(r + later); };
      const std::string display = (video ? "video display " : "display ") + placement;
      const std::string end = video ? "video success" : "close";
      if (provider_.CallCount(video ? "ShowVideo" : "ShowAdWithLocation") > providerShows) {
        sources += 'P';
        expected.push_back(display + at(1));
        expected.push_back(end + at(2));
      } else if (crossPromo_->Shows() > crossPromoShows) {
        sources += 'C';
        for (const auto& ad : crossPromo_->Ads())
          if (ad->Shows() > 0 && !ad->Destroyed()) {
            ad->ReportShown();
            ad->ReportHidden(true);
          }
        expected.push_back(display + at(0));
        expected.push_back(end + at(1));
      } else {
        sources += '-';
        expected.push_back(video ? "video fail " + placement + at(1) : "fail" + at(1));
      }
      RunFrames(3);
    }
    return sources;
  }
};

TEST_P(ShowSourcesTest, SixInterstitialRequests) {
  SetUpCase();
  std::vector<std::string> expected;
  EXPECT_EQ(Run([this](const std::string& p) { interstitial_.ShowInterstitial(p); }, false, expected),
            GetParam().sources);
  EXPECT_EQ(Seen(), expected);
}

TEST_P(ShowSourcesTest, SixRewardedRequests) {
  SetUpCase();
  std::vector<std::string> expected;
  EXPECT_EQ(Run([this](const std::string& p) { rewarded_.ShowRewarded(p); }, true, expected), GetParam().sources);
  EXPECT_EQ(Seen(), expected);
}

INSTANTIATE_TEST_SUITE_P(Intervals, ShowSourcesTest, ::testing::ValuesIn(kCases), Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
