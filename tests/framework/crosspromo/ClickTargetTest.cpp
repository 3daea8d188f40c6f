/*
 * Checks what a click target opens and whether it claims the click. The redirecting target
 * requests the click address from a local server and decides by the answer's Location; the default
 * target opens the address without a request. The fixture records what was opened, so the returned
 * bool and the opened addresses are checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/crosspromo/targets/DefaultClickTarget.h"
#include "framework/crosspromo/targets/RedirectAndOpenStoreClickTarget.h"
#include "tests/framework/crosspromo/TargetsFixture.h"

namespace Halvorn::CrossPromo {
namespace {

using Testing::TargetsFixture;

// handled and opened are independent: a click can be claimed although nothing was opened.
struct RedirectCase {
  const char* name;
  const char* path;
  bool hasStoreApp;
  bool handled;
  std::vector<std::string> opened;  // "CLICK" stands for the click address itself
};

class RedirectClickTest : public TargetsFixture, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectClickTest, OpensWhereTheRedirectLeads) {
  UseOpener(GetParam().hasStoreApp);
  RedirectAndOpenStoreClickTarget target;
  target.Initialize();
  const std::string clickUrl = server_.Url(GetParam().path);
  EXPECT_EQ(Click(target, Info(clickUrl)), GetParam().handled);
  std::vector<std::string> expected;
  // The local server's address is known only at run time, so the table holds a placeholder that is
  // replaced here.
  for (const auto& url : GetParam().opened) expected.push_back(url == "CLICK" ? clickUrl : url);
  EXPECT_EQ(Opened(), expected);
  EXPECT_EQ(server_.Hits(GetParam().path), 1);
  target.Deinitialize();
}

const std::string kStoreQuery = "?id=com.example.game&referrer=cp";

INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectClickTest,
    ::testing::Values(
        RedirectCase{"StoreLocationOpensStoreApp", "/store", true, true, {"market://details" + kStoreQuery}},
        RedirectCase{"StoreLocationWithoutStoreAppOpensStorePage",
                     "/store",
                     false,
                     true,
                     {"https://play.google.com/store/apps/details" + kStoreQuery}},
        RedirectCase{"OtherHostOpensLocation", "/other", false, true, {"https://example.org/landing?x=1"}},
        RedirectCase{"OkOpensClickUrl", "/ok", false, true, {"CLICK"}},
        RedirectCase{"PermanentRedirectNotFollowed", "/moved", false, true, {"CLICK"}},
        RedirectCase{"JavascriptLocationOpensNothing", "/javascript", false, true, {}},
        RedirectCase{"RelativeLocationDeclines", "/relative", false, false, {}},
        RedirectCase{"MissingLocationDeclines", "/nolocation", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ClickTargetTest : public TargetsFixture {};

TEST_F(ClickTargetTest, TransportFailureOpensClickUrl) {
  RedirectAndOpenStoreClickTarget target;
  // Without an answer there is no Location to judge, so the target falls back to the click address
  // and still claims the click.
  const std::string clickUrl = Testing::UnreachableUrl();
  EXPECT_TRUE(Click(target, Info(clickUrl)));
  EXPECT_EQ(Opened(), std::vector<std::string>{clickUrl});
}

TEST_F(ClickTargetTest, BothTargetsDeclineUnusableClickUrls) {
  RedirectAndOpenStoreClickTarget redirect;
  DefaultClickTarget fallback;
  for (const std::string url : {"", "javascript:alert(1)", "file:///etc/passwd", "/relative"}) {
    EXPECT_FALSE(Click(redirect, Info(url))) << url;
    EXPECT_FALSE(Click(fallback, Info(url))) << url;
  }
  EXPECT_TRUE(Opened().empty());
}

TEST_F(ClickTargetTest, DefaultTargetOpensClickUrl) {
  DefaultClickTarget target;
  const std::string clickUrl = server_.Url("/store");
  EXPECT_TRUE(Click(target, Info(clickUrl)));
  EXPECT_EQ(Opened(), std::vector<std::string>{clickUrl});
  // No hit, although the path would redirect: the default target leaves following it to whoever
  // opens the address.
  EXPECT_EQ(server_.Hits("/store"), 0);
}

TEST(ClickTargetPriorityTest, RedirectTargetRunsBeforeDefault) {
  EXPECT_GT(RedirectAndOpenStoreClickTarget().Priority(), DefaultClickTarget().Priority());
}

}  // namespace
}  // namespace Halvorn::CrossPromo
