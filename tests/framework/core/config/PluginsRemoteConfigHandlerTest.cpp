/*
 * Runs Core's start-up with a fake plugins service and checks when a remote value patches the
 * configuration. Core creates the service from the type name in the packaged JSON. Once that
 * service reports that it is initialized, the handler reads the value stored under coreDiffKey and
 * applies it as a patch, and it does so again on NewConfigDownloaded. The tests steer the fake
 * through its static members, which have to be set before Start.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/config/ConfigToolsTypes.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/core/services/ServiceTypes.h"
#include "tests/support/ConfigToolsFixture.h"
#include "tests/support/RaiseEvent.h"

namespace Halvorn::Testing {
namespace {

class FakeRemoteValues : public Plugins::IConfig {
 public:
  std::string GetParameter(std::string_view key, std::string_view defaultValue) const override {
    ++reads;
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::string(defaultValue) : found->second;
  }
  std::map<std::string, std::string> values;
  // Counts lookups, so a test can tell a key that was not asked for from one that gave nothing. It
  // is mutable because GetParameter is const.
  mutable int reads = 0;
};

// A plugins service whose start the test finishes when it likes.
class FakePluginsService : public CoreService, public Plugins::IPluginsService {
 public:
  // Static because Core makes the instance itself, so a test has no object to prepare before the
  // start.
  static inline std::shared_ptr<FakeRemoteValues> remote;
  static inline bool startsReady = true;

  std::shared_ptr<Plugins::IConfig> Config() const override { return remote; }
  bool IsInitialized() const override { return ready_; }
  void FinishStart() {
    // Set before the event is raised, so a listener that asks IsInitialized gets true.
    ready_ = true;
    Raise(Initialized);
  }

 protected:
  void OnInitialize() override {
    // Otherwise initialization returns with ready_ still false, and the event waits until the test
    // calls FinishStart.
    if (startsReady) FinishStart();
  }
  void OnDeinitialize() override { ready_ = false; }

 private:
  bool ready_ = false;
};

// The tests call Core::Initialize themselves, so automatic start is off. A speed of 1 marks the
// unpatched configuration.
constexpr const char* kConfig = R"({
  "diagnostics":{"throwExceptions":false},
  "servicesFacade":{"initializeCoreAutomatically":false,
    "servicesConfig":{"pluginsServiceType":"Halvorn.Testing.FakePluginsService"}},
  "PluginsRemoteHandlerConfig":{"coreDiffKey":"DIFF"},
  "game":{"speed":1,"name":"base"}})";

// The real start-up with the handler it chooses by default and a plugins service of the test's.
class PluginsRemoteConfigHandlerTest : public ConfigToolsFixture {
 protected:
  void SetUp() override {
    ConfigToolsFixture::SetUp();
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    Config::RegisterConfigTypes();
    Config::RegisterConfigToolsTypes();
    // The name has to match pluginsServiceType in kConfig, and the registration has to follow the
    // reset of the registries above.
    Engine::Types::Register<FakePluginsService>("Halvorn.Testing.FakePluginsService")
        .Base<CoreService>()
        .Implements<Plugins::IPluginsService>()
        .Attribute(RequiredServicesAttribute{});
    FakePluginsService::remote = std::make_shared<FakeRemoteValues>();
    FakePluginsService::startsReady = true;
    Core::ResetForTests();
    source_->Add("Boot", [](Engine::Scene, std::string&) { return true; });
    scenes_.SetSceneSource(source_);
    scenes_.LoadScene("Boot");
    Package(kConfig);
  }
  void TearDown() override {
    // Core goes first, while remote is still set, because its plugins service hands that object
    // out through Config.
    Core::ResetForTests();
    Exceptions::ResetForTests();
    FakePluginsService::remote.reset();
    ConfigToolsFixture::TearDown();
  }

  // Expects the callback before Initialize returns. The optional tells a callback that did not
  // come from one that reported failure.
  void Start() {
    std::optional<bool> result;
    Core::Initialize([&](bool r) { result = r; });
    ASSERT_EQ(result, true);
    ASSERT_TRUE(Core::RemoteConfigHandler());
    ASSERT_TRUE(Core::Plugins());
  }
  static std::optional<std::string> Speed() { return ValueAt(*Core::Config(), "game/speed"); }

  std::shared_ptr<Engine::FunctionSceneSource> source_ = std::make_shared<Engine::FunctionSceneSource>();
  Engine::SceneManager scenes_;
};

TEST_F(PluginsRemoteConfigHandlerTest, PatchesOnceStartedAndOnEveryDownloadUntilStopped) {
  FakePluginsService::remote->values["DIFF"] = R"({"game":{"speed":2}})";
  Start();
  EXPECT_EQ(Speed(), "2");
  EXPECT_TRUE(std::filesystem::exists(Stored(ConfigTools::LastPatchFilename)));  // permanent

  // This patch leaves speed out, so the 1 below must come from undoing the first patch: speed goes
  // from 1 to 2 and back to 1.
  FakePluginsService::remote->values["DIFF"] = R"({"game":{"name":"new"}})";
  Testing::RaiseEvent(FakePluginsService::remote->NewConfigDownloaded);
  EXPECT_EQ(ValueAt(*Core::Config(), "game/name"), "new");
  EXPECT_EQ(Speed(), "1");  // the newer patch replaced the older

  std::optional<bool> stopped;
  Core::Deinitialize([&] { stopped = true; });
  ASSERT_TRUE(stopped);
  // A handler that still listened would look its key up again and raise this count.
  const int reads = FakePluginsService::remote->reads;
  Testing::RaiseEvent(FakePluginsService::remote->NewConfigDownloaded);
  EXPECT_EQ(FakePluginsService::remote->reads, reads);
}

TEST_F(PluginsRemoteConfigHandlerTest, WaitsForThePluginsServiceToStart) {
  FakePluginsService::startsReady = false;
  FakePluginsService::remote->values["DIFF"] = R"({"game":{"speed":3}})";
  // Start succeeds although the plugins service is not ready: Core does not wait for its event,
  // and speed stays 1 until FinishStart.
  Start();
  EXPECT_EQ(Speed(), "1");
  Core::GetService<FakePluginsService>()->FinishStart();
  EXPECT_EQ(Speed(), "3");
}

TEST_F(PluginsRemoteConfigHandlerTest, EmptyDiffKeyOrEmptyValueNeverPatches) {
  for (const char* key : {"", "DIFF"}) {
    SCOPED_TRACE(key);
    // Both turns share one test, so the previous Core is dropped before the changed configuration
    // is packaged.
    Core::ResetForTests();
    Relaunch();
    // Replaces six characters, the four letters and their quotes. With "DIFF" the text stays as it
    // was, with an empty key it becomes "".
    Package(std::string(kConfig).replace(std::string(kConfig).find("\"DIFF\""), 6, std::string("\"") + key + "\""));
    // A valid patch waits under the empty key, so a handler that looked that key up would set
    // speed to 4.
    FakePluginsService::remote->values = {{"", R"({"game":{"speed":4}})"}, {"DIFF", ""}};
    FakePluginsService::remote->reads = 0;
    Start();
    Testing::RaiseEvent(FakePluginsService::remote->NewConfigDownloaded);
    EXPECT_EQ(Speed(), "1");
    // With "DIFF" there is one read at the start and one for the download, 2 in all. An empty key
    // stops the handler before it reads.
    EXPECT_EQ(FakePluginsService::remote->reads, *key ? 2 : 0);
  }
}

}  // namespace
}  // namespace Halvorn::Testing
