// The remote-configuration bridge over the scripted native class: initialization, fetches, the
// values, failures, the JSON path, a class that cannot be loaded, with its three flags and its
// events after each step; and the layer's lookups that fall back to the packaged configuration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/ContentFolder.h"
#include "publisher/devid/DEVID.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/ScriptedPublisherNatives.h"
#include "tests/support/TempFolder.h"

#include <fstream>

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Testing::ScriptedRemoteConfig;
using Strings = std::vector<std::string>;

// Equality compares all three flags at once, and the stream operator makes a failed comparison
// print them by name.
struct Flags {
  bool initialized;
  bool ready;
  bool fetched;
  friend bool operator==(const Flags&, const Flags&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{initialized " << f.initialized << ", ready " << f.ready << ", fetched " << f.fetched << "}";
  }
};

Flags Current() {
  return {FirebaseRemoteConfig::FirebaseConfigInitialized(), FirebaseRemoteConfig::FirebaseConfigReady(),
          FirebaseRemoteConfig::FirebaseConfigFetched()};
}

class RemoteConfigTest : public Testing::PublisherTest {
 protected:
  // The base fixture has reset the layer by the time these handlers connect. Each one appends a
  // word to the same list, so the tests can check the order of events as well as their number.
  RemoteConfigTest() {
    connections_.Add(FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent.Connect(
        [this] { events_.push_back("initialized"); }));
    connections_.Add(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Connect(
        [this] { events_.push_back("fetched"); }));
    connections_.Add(
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent.Connect([this] { events_.push_back("failed"); }));
  }

  // Handed to the scripted native class that a test creates, so it has to outlive that local
  // object, as a fixture member does.
  Halvorn::Testing::LaterPosts posts_;
  // Answers that the device is not a Huawei-only one, which lets the bridge go on to its native
  // class.
  Halvorn::Testing::ScriptedDeviceUtilities utilities_{false, "DEU"};
  Engine::ConnectionGroup connections_;
  Strings events_;
};

TEST_F(RemoteConfigTest, InitializeFetchAndRead) {
  ScriptedRemoteConfig native(posts_, {.values = {{"BannerRefreshTime", "30"}, {"ads_mediation", "MP"}}});
  // Reading before initialization is allowed and gives an empty text.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BannerRefreshTime"), "");
  EXPECT_EQ(Current(), (Flags{false, false, false}));

  FirebaseRemoteConfig::Initialize();
  // The initialized flag is set within the call, before the native answer has come; the other two
  // wait for a fetch to end.
  EXPECT_EQ(Current(), (Flags{true, false, false}));
  EXPECT_EQ(native.InstanceCalls(), Strings{"initialize"});
  EXPECT_TRUE(events_.empty()) << "native answers arrive as messages, not within the call";
  RunFrames(3);
  EXPECT_EQ(events_, Strings{"initialized"});

  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  // The answer to the fetch is a posted message, so frames must run before the event and the
  // values can be seen.
  RunFrames(3);
  EXPECT_EQ(events_, (Strings{"initialized", "fetched"}));
  EXPECT_EQ(Current(), (Flags{true, true, true}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BannerRefreshTime"), "30");
  // A missing key reads the same as a key with an empty text.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("missing"), "");

  // A second fetch replaces the whole map and raises the event again.
  native.Scripted().values = {{"ads_mediation", "IS"}};
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  EXPECT_EQ(events_, (Strings{"initialized", "fetched", "fetched"}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "IS");
  // The key was in the first fetch only. It is gone because a fetch replaces the map and does not
  // merge into it.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BannerRefreshTime"), "");
}

TEST_F(RemoteConfigTest, FailedFetchKeepsTheValues) {
  ScriptedRemoteConfig native(posts_, {.values = {{"key", "first"}}});
  FirebaseRemoteConfig::Initialize();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  // The script is changed after a good first fetch, so there are values to lose.
  native.Scripted().fetchSucceeds = false;
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  EXPECT_EQ(events_, (Strings{"initialized", "fetched", "failed"}));
  // A later failure does not take back the flags: ready still holds because the values of the
  // first fetch are still there.
  EXPECT_EQ(Current(), (Flags{true, true, true}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("key"), "first");
}

TEST_F(RemoteConfigTest, UnreadableValuesKeepTheOldOnesAndFail) {
  ScriptedRemoteConfig native(posts_, {.values = {{"key", "first"}}});
  FirebaseRemoteConfig::Initialize();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  // The old key gets a new value and a new key is added, so the checks below would notice a map
  // that was replaced or filled even in part.
  native.Scripted().values = {{"key", "second"}, {"other", "x"}};
  native.Scripted().listFails = true;
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  EXPECT_EQ(events_, (Strings{"initialized", "fetched", "failed"}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("key"), "first");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("other"), "");
  EXPECT_TRUE(Logged("could not read the fetched values"));
}

// Fetched means that a first fetch has ended, whether well or badly, while ready needs values.
// Code waiting on fetched therefore goes on after a failed start: the flags end as true, false,
// true.
TEST_F(RemoteConfigTest, FailedInitializationEndsTheFirstFetchButIsNotReady) {
  ScriptedRemoteConfig native(posts_, {.initializeSucceeds = false});
  FirebaseRemoteConfig::Initialize();
  RunFrames(3);
  EXPECT_EQ(events_, Strings{"failed"});
  EXPECT_EQ(Current(), (Flags{true, false, true}));
}

// No scripted native class is created here, so the bridge finds none to load.
TEST_F(RemoteConfigTest, ClassThatCannotBeLoadedEndsAsAFailedFetch) {
  FirebaseRemoteConfig::Initialize();
  // No frame runs before this check: with no native class to answer, the failure is raised within
  // the call.
  EXPECT_EQ(events_, Strings{"failed"});
  EXPECT_EQ(Current(), (Flags{true, false, true}));
  EXPECT_TRUE(
      Logged("Firebase Remote Config failed to load "
             "com.tarnwick.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig class"));
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();  // nothing to fetch with; no crash, no event
  EXPECT_EQ(events_, Strings{"failed"});
}

// Calls the receiver directly, without Initialize, which is why the initialized flag stays false
// while ready and fetched turn true.
TEST_F(RemoteConfigTest, JsonValuesReplaceTheMap) {
  FirebaseRemoteConfig& bridge = FirebaseRemoteConfig::EnsureInstance();
  bridge.ConfigJsonReceiver(R"({"BriselInterstitialInterval": 3, "ads_mediation": "MP", "list": [1, 2]})");
  EXPECT_EQ(events_, Strings{"fetched"});
  EXPECT_EQ(Current(), (Flags{false, true, true}));
  // Values that are not strings are kept as their compact JSON text: the number 3 reads as "3",
  // and the list loses its space.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BriselInterstitialInterval"), "3");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "MP");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("list"), "[1,2]");

  bridge.ConfigJsonReceiver("");  // success, values kept
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "MP");
  bridge.ConfigJsonReceiver(R"({"ads_mediation": "IS"})");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "IS");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BriselInterstitialInterval"), "");
  // Three events for three calls: the empty text counted as a fetch too.
  EXPECT_EQ(events_, (Strings{"fetched", "fetched", "fetched"}));
}

// The four bad texts are cut-off JSON, an array, a bare number and blanks. Blanks fail, unlike the
// empty text, which succeeds.
TEST_F(RemoteConfigTest, MalformedJsonOrANonObjectKeepsTheValuesAndFails) {
  FirebaseRemoteConfig& bridge = FirebaseRemoteConfig::EnsureInstance();
  bridge.ConfigJsonReceiver(R"({"key": "kept"})");
  for (const char* bad : {R"({"key": )", "[1, 2]", "42", "   "}) {
    // Cleared for each text, so that a message from an earlier one cannot satisfy the check.
    log_.Clear();
    bridge.ConfigJsonReceiver(bad);
    EXPECT_TRUE(Logged("cannot read")) << bad;
  }
  EXPECT_EQ(events_, (Strings{"fetched", "failed", "failed", "failed", "failed"}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("key"), "kept");
}

TEST_F(RemoteConfigTest, NativeCallbacksArriveByMessage) {
  // The messages are addressed by object name, so the receiving object must exist before they are
  // delivered.
  FirebaseRemoteConfig::EnsureInstance();
  Engine::NativeMessageRouter::Main().Post("FirebaseRemoteConfig", "ConfigJsonReceiver", R"({"a": "1"})");
  Engine::NativeMessageRouter::Main().Post("FirebaseRemoteConfig", "ConfigLoadFailed", "offline");
  // One frame delivers both messages, in the order they were posted.
  RunFrames(1);
  EXPECT_EQ(events_, (Strings{"fetched", "failed"}));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("a"), "1");
}

TEST_F(RemoteConfigTest, HuaweiOnlyDeviceNeverFetches) {
  Halvorn::Testing::ScriptedDeviceUtilities huawei(true, "CHN");
  // The reset makes the layer ask the utilities created just above, not rely on an answer from
  // before.
  AndroidUtils::ResetForTests();
  ScriptedRemoteConfig native(posts_, {});
  FirebaseRemoteConfig::Initialize();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  RunFrames(3);
  EXPECT_TRUE(native.Calls().empty());
  EXPECT_TRUE(events_.empty());
  // Initialize still marks itself done on such a device, but no native call is made and not even a
  // failure event is raised. Code that waits for the fetched flag would wait without end here.
  EXPECT_EQ(Current(), (Flags{true, false, false}));
}

TEST_F(RemoteConfigTest, ParametersPreferNonEmptyRemoteValues) {
  DEVID::SetConfiguration(PropertyListValues{{"ads_mediation", "IS"}, {"appId", "com.tarnwick.game"}, {"local", "l"}});
  // The empty remote text for "local" is there to show that a key present but empty does not hide
  // the packaged value.
  FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver(R"({"ads_mediation": "MP", "local": ""})");
  EXPECT_EQ(DEVID::GetParameter("ads_mediation"), "MP");
  EXPECT_EQ(DEVID::GetParameter("local"), "l");
  // The remote-only lookup does not fall back, so the empty text shows through.
  EXPECT_EQ(DEVID::GetRemoteParameter("local"), "");
  EXPECT_EQ(DEVID::GetLocalParameter("ads_mediation"), "IS");
  EXPECT_EQ(DEVID::GetAppId(), "com.tarnwick.game");
  EXPECT_EQ(DEVID::GetLocalParameter("absent"), "");
  // Once the layer is marked destroyed, lookups give empty texts although both configurations were
  // set.
  DEVID::MarkDestroyed();
  EXPECT_EQ(DEVID::GetParameter("ads_mediation"), "");
  EXPECT_EQ(DEVID::GetAppId(), "");
}

TEST_F(RemoteConfigTest, PackagedConfigurationMissingOrMalformedGivesEmptyValues) {
  Halvorn::Testing::TempFolder folder;
  const Engine::ContentFolder content(folder.Path());
  // The folder is still empty, so this load finds no file.
  DEVID::LoadConfiguration(content);
  EXPECT_TRUE(Logged("is missing"));
  EXPECT_EQ(DEVID::GetAppId(), "");

  std::filesystem::create_directories(folder.Path() / "Android");
  const auto write = [&](const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load below reads it. The log is cleared in between, so the checks see only that load's
    // messages.
    std::ofstream(folder.Path() / "Android" / "AndroidConfiguration.plist") << text;
    log_.Clear();
    DEVID::LoadConfiguration(content);
  };
  write("<plist><dict><key>appId</key><string>cut");
  EXPECT_TRUE(Logged("Android/AndroidConfiguration' cannot be read"));
  // The value in the cut-off file is not used, even though its beginning could be read.
  EXPECT_EQ(DEVID::GetAppId(), "");
  // The XML declaration and doctype are absent here, and the file is still read.
  write("<plist version=\"1.0\"><dict><key>appId</key><string>com.tarnwick.game</string></dict></plist>");
  EXPECT_FALSE(Logged("cannot be read"));
  EXPECT_EQ(DEVID::GetAppId(), "com.tarnwick.game");
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
