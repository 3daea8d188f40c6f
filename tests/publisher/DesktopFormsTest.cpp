// The desktop forms of the outside SDKs' native classes, driven through the publisher layer's own
// bridges: analytics lines and a collector on 127.0.0.1, remote values from a server on 127.0.0.1
// with the copy and the packaged file behind it, crash and attribution records, the device's
// country, display and intent extras.

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/FileRead.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "publisher/analytics/AnalyticsTracker.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/desktop/DesktopPublisher.h"
#include "publisher/device/DeviceRegionMechanism.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

using Strings = std::vector<std::string>;

// A server on 127.0.0.1 that records POSTed bodies and answers GETs of /config with `config`.
class LocalServer {
 public:
  // The handlers run on the server's own threads while the test reads the results, so the members
  // they share with the test are touched only under the mutex.
  LocalServer() {
    server_.Post("/collect", [this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(request.body);
    });
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      ++configRequests_;
      response.status = configStatus_;
      response.set_content(config_, "application/json");
    });
    // The port is bound before the thread starts, so Url is correct as soon as the constructor
    // ends. The wait that follows keeps a test from sending before the server listens.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    // Stopping comes first because the thread sits in the listen loop. Joining before that would
    // never return.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Returns a copy made under the lock, so the caller can look through it while further requests
  // arrive.
  Strings Bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  int ConfigRequests() const {
    std::lock_guard lock(mutex_);
    return configRequests_;
  }
  // Status and body change under one lock, so no request can get the new status together with the
  // old body.
  void SetConfig(int status, std::string body) {
    std::lock_guard lock(mutex_);
    configStatus_ = status;
    config_ = std::move(body);
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Mutable because the const readers lock it too.
  mutable std::mutex mutex_;
  Strings bodies_;
  int configRequests_ = 0;
  int configStatus_ = 200;
  std::string config_ = "{}";
};

// A port nothing listens on: one that a server held and let go.
std::string ClosedUrl(const std::string& path) {
  // The address is made while the server still runs. The server is destroyed on return, and only
  // the text with its former port number is left.
  LocalServer gone;
  return gone.Url(path);
}

// A file that does not exist gives an empty list, so a missing record shows up as a wrong line
// count in the tests.
Strings Lines(const std::filesystem::path& file) {
  Strings lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DesktopFormsTest : public Testing::PublisherTest {
 protected:
  // The settings are given before Start in each test that needs them, so the desktop forms find
  // them from the beginning.
  void Configure(PropertyListValues settings) { DEVID::SetConfiguration(std::move(settings)); }
  Desktop::DesktopPublisher& Start(std::filesystem::path intentExtras = {}) {
    Desktop::DesktopPublisherOptions options;
    options.dataDir = data_.Path();
    options.content = Engine::ContentFolder(content_.Path());
    options.intentExtrasFile = std::move(intentExtras);
    // The new publisher is built before the assignment destroys an earlier one, so the two briefly
    // exist together. A test that starts twice has to reset desktop_ first.
    desktop_ = std::make_unique<Desktop::DesktopPublisher>(options);
    return *desktop_;
  }
  std::filesystem::path Record(const char* name) const { return data_.Path() / "publisher" / name; }
  // Runs frames until `done` holds, or gives up after a generous number of them.
  template <class Done>
  bool RunUntil(Done done) {
    // Up to 2000 rounds with a pause of 5 milliseconds give at least ten seconds. Frames deliver
    // the results, and the pause gives the network threads real time to work.
    for (int i = 0; i < 2000 && !done(); ++i) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The condition is asked once more at the end, so it must be free of side effects.
    return done();
  }

  Halvorn::Testing::TempFolder data_;
  Halvorn::Testing::TempFolder content_;
  // Declared after the two folders, so the publisher is destroyed first and its files are still
  // there while it shuts down.
  std::unique_ptr<Desktop::DesktopPublisher> desktop_;
};

TEST_F(DesktopFormsTest, AnalyticsLinesAreTypedAndTheCollectorGetsOnlyWhatConsentAllowed) {
  LocalServer collector;
  Configure({{"Desktop_AnalyticsCollectorUrl", collector.Url("/collect")}});
  Desktop::DesktopPublisher& desktop = Start();
  FirebaseBinding::LogEvent("before_consent");
  FirebaseBinding::SetConsent(true);
  FirebaseBinding::LogEvent("level_end", {{"level", std::int32_t{3}}, {"won", true}, {"world", std::string("desert")}});
  FirebaseBinding::SetProperty("campaign", "spring");
  FirebaseBinding::SetConsent(false);
  FirebaseBinding::LogEvent("after_consent");
  // Sending goes on after the calls return. Without this wait the collector's list could still be
  // short when it is read.
  ASSERT_TRUE(RunUntil([&] { return !desktop.Analytics().Sending(); }));

  const Strings lines = Lines(Record("analytics.jsonl"));
  // The file has a line for each of the six calls whatever the consent: event, consent, event,
  // property, consent, event. That is why level_end is at index 2 and the property at index 3.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find(R"("kind":"event","name":"before_consent")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find(R"("parameters":{"level":3,"won":true,"world":"desert"})"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(R"("kind":"user_property","name":"campaign","value":"spring")"), std::string::npos);

  const Strings bodies = collector.Bodies();
  // The collector gets the grant itself and the two calls made under it. The event before the
  // grant, the withdrawal and the event after it stay in the file only.
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NE(bodies[0].find(R"("granted":true)"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[1].find("level_end"), std::string::npos);
  EXPECT_NE(bodies[2].find("campaign"), std::string::npos);
}

TEST_F(DesktopFormsTest, CollectorThatIsDownCostsNoLineOfTheFile) {
  Configure({{"Desktop_AnalyticsCollectorUrl", ClosedUrl("/collect")}});
  Desktop::DesktopPublisher& desktop = Start();
  FirebaseBinding::SetConsent(true);
  for (int i = 0; i < 5; ++i) FirebaseBinding::LogEvent("event_" + std::to_string(i));
  ASSERT_TRUE(RunUntil([&] { return !desktop.Analytics().Sending(); }));
  // One line for the consent and five for the events: each is written although no connection
  // succeeds.
  EXPECT_EQ(Lines(Record("analytics.jsonl")).size(), 6u);
  EXPECT_TRUE(Logged("The analytics collector did not take a line"));
}

TEST_F(DesktopFormsTest, AppInstanceIdIsMadeOnceAndKept) {
  Start();
  FirebaseBinding::RequestAppInstanceId();
  RunFrames(2);
  const auto first = FirebaseBinding::GetAppInstanceId();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32u);
  // The manager is reset between the two requests, so the equal id has to come from what the
  // desktop form kept.
  FirebaseManager::ResetForTests();
  FirebaseBinding::RequestAppInstanceId();
  RunFrames(2);
  EXPECT_EQ(FirebaseBinding::GetAppInstanceId(), first);
}

class DesktopRemoteConfigTest : public DesktopFormsTest {
 protected:
  // With no packaged text the file is not written, although its name is still configured, so that
  // fallback is then missing. The temporary stream closes at the end of its statement, which puts
  // the content on disk before Start.
  void StartWith(const std::string& url, const std::string& packaged = "") {
    if (!packaged.empty()) {
      std::filesystem::create_directories(content_.Path() / "Android");
      std::ofstream(content_.Path() / "Android" / "Defaults.json") << packaged;
    }
    Configure({{"Desktop_RemoteConfigUrl", url}, {"Desktop_RemoteConfigFile", "Android/Defaults.json"}});
    Start();
    // Connected before Initialize, so no result can go out uncounted. The group is a member, like
    // the counters that the handlers change.
    connections_.Add(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Connect([this] { ++fetched_; }));
    connections_.Add(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent.Connect([this] { ++failed_; }));
    FirebaseRemoteConfig::Initialize();
    RunFrames(2);
  }
  // One fetch, run until it has ended either way.
  bool Fetch() {
    const int before = fetched_ + failed_;
    FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
    return RunUntil([&] { return fetched_ + failed_ > before; });
  }
  // The copy as if kept longer ago than the interval.
  void AgeTheCopy() {
    // Changes the file's modification time, so the copy looks old without touching any clock. The
    // copy must already exist, because this overload throws for a missing file.
    std::filesystem::last_write_time(Record("remote-config.json"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }

  Engine::ConnectionGroup connections_;
  int fetched_ = 0;
  int failed_ = 0;
};

TEST_F(DesktopRemoteConfigTest, ServerValuesAndNoRequestWithinTheInterval) {
  LocalServer server;
  server.SetConfig(200, R"({"ads_mediation": "MP", "BannerRefreshTime": 30})");
  StartWith(server.Url("/config"));
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(fetched_, 1);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "MP");
  // The server sent the number 30, and it is read back as text like every other value here.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("BannerRefreshTime"), "30");

  // The server now holds a different value, so reading "MP" after the next fetch shows that the
  // copy answered. Such a fetch still reports success, which takes fetched_ to 2.
  server.SetConfig(200, R"({"ads_mediation": "IS"})");
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(server.ConfigRequests(), 1) << "within the minimum interval the copy answers";
  EXPECT_EQ(fetched_, 2);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "MP");

  AgeTheCopy();
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(server.ConfigRequests(), 2);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "IS");
}

// Values with quotes, back slashes and control characters survive the copy of the last fetch.
TEST_F(DesktopRemoteConfigTest, CopyKeepsValuesThatNeedEscaping) {
  LocalServer server;
  // Inside the raw string the escapes are JSON's. The decoded key is say "hi", and the value holds
  // quotes, one back slash and a line break, each of which has to be escaped again when the copy
  // is written.
  server.SetConfig(200, R"({"say \"hi\"": "a \"quoted\" \\ path\nnext"})");
  StartWith(server.Url("/config"));
  ASSERT_TRUE(Fetch());
  // The failing status together with the aged copy makes the second fetch ask the server and then
  // fall back, so the value checked at the end has been through the file.
  server.SetConfig(503, "busy");
  AgeTheCopy();
  // Cleared so that the messages checked below belong to the second fetch.
  log_.Clear();
  ASSERT_TRUE(Fetch());
  EXPECT_TRUE(Logged("the copy of the last fetch answers"));
  EXPECT_FALSE(Logged("is damaged"));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("say \"hi\""), "a \"quoted\" \\ path\nnext");
}

TEST_F(DesktopRemoteConfigTest, MalformedOrNestedAnswersFallBackToTheCopy) {
  LocalServer server;
  server.SetConfig(200, R"({"ads_mediation": "MP"})");
  StartWith(server.Url("/config"));
  ASSERT_TRUE(Fetch());
  // A cut-off object, a nested object, an array and plain text. All are served with status 200, so
  // it is the body and not the status that must be rejected.
  for (const char* bad : {R"({"ads_mediation": )", R"({"nested": {"a": 1}})", "[1]", "not json"}) {
    server.SetConfig(200, bad);
    // Aged in each round, because within the interval the copy would answer and the bad body would
    // never be requested.
    AgeTheCopy();
    log_.Clear();
    ASSERT_TRUE(Fetch());
    EXPECT_TRUE(Logged("is no flat JSON object")) << bad;
    EXPECT_TRUE(Logged("the copy of the last fetch answers")) << bad;
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "MP") << bad;
  }
  // An answer from the copy counts as a successful fetch, so four bad answers in a row still raise
  // no failure.
  EXPECT_EQ(failed_, 0);
}

TEST_F(DesktopRemoteConfigTest, ServerDownAnswersFromThePackagedFileElseFails) {
  // No fetch has succeeded before, so there is no copy to try and the packaged file is the last
  // source left.
  StartWith(ClosedUrl("/config"), R"({"ads_mediation": "packaged"})");
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(fetched_, 1);
  EXPECT_TRUE(Logged("the packaged values of 'Android/Defaults.json' answer"));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "packaged");

  // With the file gone the next fetch has nothing to use. That it fails also shows that packaged
  // values are not kept as a copy of a fetch.
  std::filesystem::remove(content_.Path() / "Android" / "Defaults.json");
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "packaged") << "a failed fetch keeps the values";
}

TEST_F(DesktopRemoteConfigTest, DamagedCopyIsReportedAndThePackagedFileAnswers) {
  LocalServer server;
  server.SetConfig(200, R"({"ads_mediation": "MP"})");
  StartWith(server.Url("/config"), R"({"ads_mediation": "packaged"})");
  ASSERT_TRUE(Fetch());
  // Cuts the copy off in the middle of a key, as an interrupted write might leave it.
  std::ofstream(Record("remote-config.json"), std::ios::trunc) << "{\"ads_med";
  server.SetConfig(503, "busy");
  // Must follow the damaging write, which gave the file a fresh modification time.
  AgeTheCopy();
  ASSERT_TRUE(Fetch());
  EXPECT_TRUE(Logged("is damaged"));
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("ads_mediation"), "packaged");
}

TEST_F(DesktopFormsTest, CrashRecordsOnlyWhileCollectionIsOn) {
  Start();
  using Bridge::CrashlyticsNative;
  CrashlyticsNative::LogMessage("not kept");
  CrashlyticsNative::SetCrashlyticsCollectionEnabled(true);
  CrashlyticsNative::SetCustomKey("level", std::int32_t{4});
  CrashlyticsNative::LogException("std::runtime_error", "boom");
  CrashlyticsNative::SetCrashlyticsCollectionEnabled(false);
  CrashlyticsNative::SetUserId("not kept either");
  const Strings lines = Lines(Record("crash.jsonl"));
  // Only the key and the exception are recorded. Switching collection on or off writes no line of
  // its own, and the calls before and after are dropped.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("kind":"key","key":"level","value":4)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("type":"std::runtime_error","message":"boom")"), std::string::npos) << lines[1];
}

TEST_F(DesktopFormsTest, CrashTestWritesItsLineThenAborts) {
  // Forked, so the child writes into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  Start();
  // The statement runs in a child process, so the abort does not end the test itself. The empty
  // pattern accepts any error output.
  EXPECT_DEATH(Bridge::CrashlyticsNative::CrashTest(), "");
  const Strings lines = Lines(Record("crash.jsonl"));
  // An abort does not flush open file streams, so finding the line here proves that it had reached
  // the file before the process ended.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("crash_test"), std::string::npos);
}

TEST_F(DesktopFormsTest, AttributionRecordsMaskSecretsAndConversionDataFollowsStart) {
  Configure({{"Desktop_ConversionData", R"({"af_status":"Non-organic","media_source":"ads"})"}});
  Start();
  auto receiver = std::make_shared<Engine::NativeReceiver>();
  Strings received;
  receiver->SetMethod(Bridge::AttributionNative::OnConversionDataSuccess,
                      [&](const std::string& data) { received.push_back(data); });
  // The name must equal the one given to InitSdk below, because the conversion data is addressed
  // to the receiver by that name.
  Engine::NativeMessageRouter::Main().Register("AppsFlyerProvider", receiver);
  Halvorn::Native::NativeProxyUtility::NativeProxyParent();  // with the pump that delivers messages
  Bridge::AttributionNative::InitSdk("dev-key-secret", "id-secret", "AppsFlyerProvider");
  Bridge::AttributionNative::StartSdk();
  EXPECT_TRUE(received.empty()) << "the data arrives a frame after the start";
  RunFrames(1);
  EXPECT_EQ(received, Strings{R"({"af_status":"Non-organic","media_source":"ads"})"});
  const std::string deviceId = Bridge::AttributionNative::GetDeviceId();
  EXPECT_EQ(deviceId.size(), 32u);
  // A second request must give the same id, not a newly made one.
  EXPECT_EQ(Bridge::AttributionNative::GetDeviceId(), deviceId);

  const auto text = Engine::ReadFileText(Record("attribution.jsonl"));
  ASSERT_TRUE(text);
  // Both the developer key and the app id contain the word "secret", so one search shows that
  // neither was written out.
  EXPECT_EQ(text->find("secret"), std::string::npos) << *text;
  // The raw string needs its own delimiter, because the text contains a closing bracket followed
  // by a quote mark, which would end a plain one early.
  EXPECT_NE(text->find(R"x("devKey":"(set)")x"), std::string::npos);
}

TEST_F(DesktopFormsTest, ConversionDataNoneSendsNothing) {
  // The word "none" turns the data off. Leaving the setting out does not, as the next test gets
  // default data that way.
  Configure({{"Desktop_ConversionData", "none"}});
  Start();
  auto receiver = std::make_shared<Engine::NativeReceiver>();
  int received = 0;
  receiver->SetMethod(Bridge::AttributionNative::OnConversionDataSuccess, [&](const std::string&) { ++received; });
  Engine::NativeMessageRouter::Main().Register("AppsFlyerProvider", receiver);
  Halvorn::Native::NativeProxyUtility::NativeProxyParent();  // with the pump that delivers messages
  Bridge::AttributionNative::InitSdk("k", "a", "AppsFlyerProvider");
  Bridge::AttributionNative::StartSdk();
  // One frame is enough for delivery in the test above, so two frames with nothing received show
  // that no message was sent.
  RunFrames(2);
  EXPECT_EQ(received, 0);
}

TEST_F(DesktopFormsTest, AttributionProviderGetsTheDefaultConversionDataAndItsReportsAreRecorded) {
  // Pins the wall clock to a fixed UTC moment before anything starts, so the run does not depend
  // on the current date.
  Engine::Time::SetWallClock(std::make_shared<Engine::FixedWallClock>(
      *Engine::DateTime::FromCalendar(2024, 5, 1, 9, 0, 0, 0, Engine::DateTimeKind::Utc)));
  Start();
  AppsFlyerProvider& provider = AppsFlyerProvider::CreateUnder(Engine::GameObject::Create("DEVID"));
  provider.Initialize("app-id", "dev-key");
  RunFrames(1);
  EXPECT_TRUE(provider.HasConversionData());
  // No conversion data is configured here, so the default data is what the provider turns into the
  // stored source "organic".
  EXPECT_EQ(Engine::Preferences::Store().GetString(AppsFlyerProvider::AdSourceKey), "organic");

  Bridge::AttributionNative::StartAdRevenueReporting();
  ConversionReporter::Create().UpdateConversionValue(0.05f);
  const auto text = Engine::ReadFileText(Record("attribution.jsonl"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(R"("call":"startAdRevenueReporting","arguments":[]})"), std::string::npos) << *text;
  // The value 0.05 is recorded as the whole number 5.
  EXPECT_NE(text->find(R"("call":"updateConversionValue","arguments":[5]})"), std::string::npos) << *text;
}

TEST_F(DesktopFormsTest, CountryComesFromTheLocaleAsAlpha3) {
  Start();
  auto locale = std::make_shared<Engine::NativeClass>("java.util.Locale");
  auto current = std::make_shared<Engine::NativeObject>("java.util.Locale");
  current->SetMethod("getCountry", [](const Engine::NativeArguments&) { return Engine::NativeResult("FR"); });
  // The lambda keeps its own shared pointer to the locale object, so the object lives as long as
  // the registered class can be asked.
  locale->SetMethod("getDefault", [current](const Engine::NativeArguments&) { return Engine::NativeResult(current); });
  Engine::NativeClasses::Register(locale);
  // The two-letter "FR" becomes "FRA" here, while the region call below returns the two letters
  // unchanged.
  EXPECT_EQ(Desktop::LocaleCountryAlpha3(), "FRA");
  EXPECT_EQ(DeviceRegionMechanism::GetDeviceLocalization(), "FR");
  EXPECT_FALSE(AndroidUtils::IsHmsOnly());
}

TEST_F(DesktopFormsTest, HeadlessScreenIsNoTablet) {
  Start();
  // After a reset the density is 0, which must count as no tablet instead of being divided by.
  Engine::Screen::Reset();
  EXPECT_EQ(Engine::Screen::Dpi(), 0.0f);
  EXPECT_FALSE(AnalyticsTracker::IsTablet());
  Engine::Screen::SetSize(1536, 2048);
  // The diagonal of 1536 by 2048 is 2560 pixels, and 2560/264 is about 9.7 inches, well above the
  // limit of seven.
  Engine::Screen::SetDpi(264);
  EXPECT_TRUE(AnalyticsTracker::IsTablet());
  // The screen's values are static, so they are put back to keep them from reaching later tests in
  // the same process.
  Engine::Screen::Reset();
}

TEST_F(DesktopFormsTest, IntentExtrasFromAFileAndAnUnparsableOneReported) {
  const std::filesystem::path extras = data_.Path() / "extras.json";
  std::ofstream(extras) << R"({"google.message_id": "m-7", "tarnwick.offer": "gems"})";
  Start(extras);
  const auto read = Bridge::CurrentActivityNative::GetIntentExtras();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 2u);

  std::ofstream(extras, std::ios::trunc) << "{\"google.message_id\": ";
  // Destroys the first publisher before the second is built. Start alone would build the new one
  // while the old one still existed.
  desktop_.reset();
  Start(extras);
  EXPECT_TRUE(Logged("The intent extras file '" + extras.string() + "' is not used"));
  // After the broken file there are no extras at all, and the two read by the first publisher must
  // not linger.
  EXPECT_FALSE(Bridge::CurrentActivityNative::GetIntentExtras());
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
