/*
 * Runs the default impression target against the fixture's server and judges it by its answer, the
 * requests that arrived and the warnings logged. A success ends it after one request, and a
 * failure is tried three times with a warning each. An unusable address is declined before the
 * first attempt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/crosspromo/targets/DefaultImpressionTarget.h"
#include "tests/framework/crosspromo/TargetsFixture.h"

namespace Halvorn::CrossPromo {
namespace {

class ImpressionTargetTest : public Testing::TargetsFixture {
 protected:
  std::vector<std::string> Warnings() const { return log_.Messages(FilteredLogger::Severity::Warning); }
};

TEST_F(ImpressionTargetTest, SuccessHandlesAtFirstAttempt) {
  DefaultImpressionTarget target;
  EXPECT_TRUE(Impression(target, Info("", server_.Url("/ok"))));
  EXPECT_EQ(server_.Hits("/ok"), 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ImpressionTargetTest, ServerErrorThreeTimesWarnsPerAttemptAndDeclines) {
  DefaultImpressionTarget target;
  EXPECT_FALSE(Impression(target, Info("", server_.Url("/fail"))));
  EXPECT_EQ(server_.Hits("/fail"), 3);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"[cp] Can't execute impression request on attempt 1 of 3.",
                                                  "[cp] Can't execute impression request on attempt 2 of 3.",
                                                  "[cp] Can't execute impression request on attempt 3 of 3."}));
}

TEST_F(ImpressionTargetTest, TransportFailureCountsAsFailedAttempt) {
  DefaultImpressionTarget target;
  // Nothing reaches the server here, so the three warnings are what shows the three attempts.
  EXPECT_FALSE(Impression(target, Info("", Testing::UnreachableUrl())));
  EXPECT_EQ(Warnings().size(), 3u);
}

TEST_F(ImpressionTargetTest, DeclinesUnusableAddressWithoutRequest) {
  DefaultImpressionTarget target;
  for (const std::string url : {"", "javascript:alert(1)", "file:///tmp/x"})
    EXPECT_FALSE(Impression(target, Info("", url))) << url;
  // Each failed attempt logs a warning, so an empty list shows that these addresses were turned
  // down before an attempt was made.
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace Halvorn::CrossPromo
