// The Facebook SDK as the layer reaches it: the missing form when none is installed, installing
// and withdrawing one, and the desktop form's records and its start that completes a frame later.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files/FileRead.h"
#include "publisher/desktop/DesktopFacebook.h"
#include "publisher/desktop/DesktopPublisher.h"
#include "publisher/facebook/FacebookSdk.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedFacebookSdk.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Strings = std::vector<std::string>;

// Exercises the process-wide current Facebook SDK and the desktop form that stands in for it.
// Tests either swap the current SDK through Set and Withdraw, or drive a DesktopFacebook that
// appends each call to a record file under the temporary folder. A desktop start finishes only
// when frames run, so those tests start first, run frames, then look at callbacks and records.
// Lines() reads the file back without its time stamps, which makes whole records comparable.
class FacebookSdkTest : public AdsTest {
 protected:
  std::filesystem::path Records() const { return data_.Path() / "publisher" / "facebook.jsonl"; }
  // Each line's fields after its time stamp.
  Strings Lines() const {
    Strings lines;
    std::ifstream in(Records());
    for (std::string line; std::getline(in, line);) {
      // The first quote followed by a comma closes the time stamp, so it has to be the leading
      // field. For {"time":"T","call":"init"} the text after those two characters is
      // "call":"init"}, and the added brace makes it an object again. A line with no such pair is
      // kept whole, and a file that does not exist gives an empty list.
      const auto afterTime = line.find("\",");
      lines.push_back(afterTime == std::string::npos ? line : "{" + line.substr(afterTime + 2));
    }
    return lines;
  }

  Halvorn::Testing::TempFolder data_;
};

TEST_F(FacebookSdkTest, WithoutAnInstalledSdkAStartIsReportedAndNeverCompletes) {
  const auto sdk = FacebookSdk::Current();
  ASSERT_NE(sdk, nullptr);
  bool completed = false;
  sdk->Init("app", FacebookSdk::DefaultLocale, [&] { completed = true; });
  // The other calls must also be harmless on the missing form, since callers get a non-null object
  // and do not check for it.
  sdk->SetDataProcessingOptions({});
  sdk->SetAdvertiserTrackingEnabled(true);
  // Gives a late completion the chance to happen; the desktop form would have finished within
  // these frames.
  RunFrames(3);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(sdk->IsInitialized());
  EXPECT_TRUE(Logged("no Facebook SDK"));
}

TEST_F(FacebookSdkTest, WithdrawingUndoesOnlyItsOwnInstallation) {
  auto first = std::make_shared<Halvorn::Testing::ScriptedFacebookSdk>();
  auto second = std::make_shared<Halvorn::Testing::ScriptedFacebookSdk>();
  FacebookSdk::Set(first);
  EXPECT_EQ(FacebookSdk::Current(), first);
  FacebookSdk::Set(second);
  // Withdraw takes the pointer of the SDK to remove and has no effect when another one is current.
  // Otherwise an owner that goes away late would remove its successor's SDK.
  FacebookSdk::Withdraw(first.get());
  EXPECT_EQ(FacebookSdk::Current(), second) << "a later installation stays";
  FacebookSdk::Withdraw(second.get());
  EXPECT_NE(FacebookSdk::Current(), second);
  // After the current one is withdrawn there is still an object to call, so callers need no null
  // check.
  EXPECT_NE(FacebookSdk::Current(), nullptr);
}

TEST_F(FacebookSdkTest, DesktopStartCompletesAtTheEndOfTheNextFrameAndEveryCallIsALine) {
  Desktop::DesktopFacebook sdk(data_.Path() / "publisher", HostSource());
  std::vector<std::int64_t> completedAt;
  // Moves past the starting frame, so the expected frame number is relative to a running count.
  RunFrames(1);
  const std::int64_t started = Frame();
  sdk.Init("1234567890", FacebookSdk::DefaultLocale, [&] {
    EXPECT_TRUE(sdk.IsInitialized()) << "initialized before its callback runs";
    completedAt.push_back(Frame());
  });
  EXPECT_FALSE(sdk.IsInitialized());
  EXPECT_TRUE(completedAt.empty()) << "never within the call";
  RunFrames(3);
  // A list and not a flag: it proves the callback ran exactly once, and in the frame right after
  // the start, although three frames passed.
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{started + 1});
  sdk.SetDataProcessingOptions({});
  sdk.SetDataProcessingOptions({"LDU", "quote\"d"});
  sdk.SetAdvertiserTrackingEnabled(false);
  // The first literal needs the x delimiter because "(set)" contains a parenthesis followed by a
  // quote, which would end a plain raw string. An empty option list is still written as [], and a
  // quote inside an option is escaped.
  EXPECT_EQ(Lines(), (Strings{R"x({"call":"init","appId":"(set)","locale":"en_US"})x", R"({"call":"initComplete"})",
                              R"({"call":"setDataProcessingOptions","options":[]})",
                              R"({"call":"setDataProcessingOptions","options":["LDU","quote\"d"]})",
                              R"({"call":"setAdvertiserTrackingEnabled","enabled":false})"}));
  // Searches the raw file and not Lines(), so the parts that Lines() cuts off are covered too.
  const auto text = Engine::ReadFileText(Records());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find("1234567890"), std::string::npos) << "the identifier is masked";
}

TEST_F(FacebookSdkTest, DesktopStartWhoseHandlerThrowsIsStillComplete) {
  Desktop::DesktopFacebook sdk(data_.Path() / "publisher", HostSource());
  sdk.Init("app", FacebookSdk::DefaultLocale, [] { throw std::runtime_error("handler broke"); });
  int second = 0;
  // Both starts are pending before any frame runs, so the failing handler and this one fall due
  // together.
  sdk.Init("app", FacebookSdk::DefaultLocale, [&] { ++second; });
  RunFrames(2);
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(second, 1) << "a failing handler stops no other start";
  EXPECT_TRUE(Logged("handler broke"));
}

TEST_F(FacebookSdkTest, DesktopFormsInstallTheirSdkWhileTheyLive) {
  Halvorn::Testing::TempFolder content;
  Desktop::DesktopPublisherOptions options;
  // The publisher gets the data folder itself and adds the "publisher" folder, so its records land
  // where Records() looks.
  options.dataDir = data_.Path();
  options.content = Engine::ContentFolder(content.Path());
  auto desktop = std::make_unique<Desktop::DesktopPublisher>(options);
  const auto installed = FacebookSdk::Current();
  EXPECT_NE(dynamic_cast<Desktop::DesktopFacebook*>(installed.get()), nullptr);
  installed->SetAdvertiserTrackingEnabled(true);
  EXPECT_EQ(Lines(), Strings{R"({"call":"setAdvertiserTrackingEnabled","enabled":true})"});
  // Destroying the publisher withdraws its SDK. The check is on what is current, not on the
  // object's lifetime, as the local pointer still holds a reference.
  desktop.reset();
  EXPECT_EQ(dynamic_cast<Desktop::DesktopFacebook*>(FacebookSdk::Current().get()), nullptr);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
