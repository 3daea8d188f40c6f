// The data-service storage over a scripted data service: reads and writes checked first, waiting
// for the default local container (ended by its success or its failure, not by other containers)
// and the save's own answer.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/IDataService.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/privacy/data/DataServiceConsentStatusData.h"
#include "tests/framework/privacy/ConsentFixture.h"

namespace Halvorn::Testing {
namespace {

using Privacy::Data::DataServiceConsentStatusData;
using Severity = FilteredLogger::Severity;

// A data service whose containers load when the test says so.
class ScriptedDataService final : public AsyncCoreService, public Data::IDataService {
 public:
  std::string DefaultLocalContainerKey() const override { return localKey; }
  bool IsContainerInitialized(std::string_view key) const override { return initialized.count(std::string(key)) > 0; }
  std::shared_ptr<SmartProperty<int>> GetIntegerProperty(std::string_view key, int defaultValue,
                                                         const Data::ContainerKey&) override {
    // Indexing creates an empty slot for a new key, and the first request fills it. Later requests
    // for that key get the same shared property and their default value is ignored. The container
    // key is ignored too, so equal keys in two containers would share one property.
    auto& property = properties[std::string(key)];
    if (!property) property = std::make_shared<SmartProperty<int>>(defaultValue);
    return property;
  }
  void Save(const std::string& key, KeyCallback callback) override {
    // The callback runs inside this call with the current saveSucceeds, so a task waiting for the
    // save can be complete by the time Save returns.
    ++saves;
    if (callback) callback(key, saveSucceeds);
  }
  // The key is entered before the event goes out, so a handler that asks IsContainerInitialized
  // already gets true. A failed load enters nothing, which leaves the same key free to be reported
  // as loaded later.
  void Report(const std::string& key, bool loaded) {
    if (loaded) initialized.insert(key);
    Engine::EventSource<Data::IDataService>::Raise(
        loaded ? ContainerInitializationSucceeded : ContainerInitializationFailed, key);
  }

  std::string localKey = "Local";
  std::set<std::string> initialized;
  std::map<std::string, std::shared_ptr<SmartProperty<int>>> properties;
  int saves = 0;
  bool saveSucceeds = true;

 protected:
  void Initialize(std::function<void(bool)> callback) override { callback(true); }
  void Deinitialize(std::function<void()> callback) override { callback(); }
};

class DataServiceStatusDataTest : public ConsentTest {
 protected:
  // Runs before each test body, so the type name is registered and both config sections are
  // rewritten by the time the body calls StartRecording.
  DataServiceStatusDataTest() {
    Engine::Types::Register<ScriptedDataService>("Tests.ScriptedDataService")
        .Base<AsyncCoreService>()
        .Implements<Data::IDataService>()
        // Placed in the start order as the real data service is.
        .Attribute(RequiredServicesAttribute::Of<Hostix::ISceneBehaviourHostService>());
    // One key is changed in a parsed copy of the packaged section and the whole section is written
    // back, which keeps the other configured services as they were.
    const auto packaged = ConfigFromJson(configText_);
    auto services = packaged->GetPropertyTree("servicesFacade");
    services->GetPropertyTree("servicesConfig")->AddOrUpdateProperty("dataServiceType", "Tests.ScriptedDataService");
    SetSection("servicesFacade", Serialization::Json::Json::GetJsonFromPropertyTree(*services));
    SetSection("consent", R"({"consentTypeViewConfigurations": [
        {"consentType": 23, "consentViewTypeName": "Halvorn.Privacy.PrivacyPolicyView"}],
      "consentStatusDataTypeName": "Halvorn.Privacy.Data.DataServiceConsentStatusData"})");
  }
  // Dereferences the core's data service, so it is for use after StartRecording has succeeded. The
  // reference cast throws std::bad_cast if the configured type was not the one created.
  ScriptedDataService& Data() { return dynamic_cast<ScriptedDataService&>(*Core::Data()); }
  bool Logged(Severity severity, const std::string& text) const {
    for (const auto& line : log_.Messages(severity))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DataServiceStatusDataTest, WaitingEndsWithTheDefaultLocalContainerEitherWayAndNotWithAnother) {
  ASSERT_TRUE(StartRecording());
  DataServiceConsentStatusData storage;
  // Two waits are open at once, so the single report for "Local" below has to end both of them.
  Task<> first = storage.WaitForInitialization();
  Task<> second = storage.WaitForInitialization();
  Data().Report("Cloud", true);
  EXPECT_FALSE(first.IsCompleted()) << "another container ended the wait";
  // A failed load leaves "Local" out of the initialized set, so the waits can end only through the
  // failure event and not through a repeated check of the container.
  Data().Report("Local", false);
  EXPECT_TRUE(first.IsCompleted()) << "a container that failed to load holds every ask";
  EXPECT_TRUE(second.IsCompleted());

  // Now the key is in the initialized set, and a wait begun afterwards must be complete on return,
  // with no further event to end it.
  Data().Report("Local", true);
  EXPECT_TRUE(storage.WaitForInitialization().IsCompleted()) << "an initialized container is not waited for";
}

TEST_F(DataServiceStatusDataTest, StatusesAreIntegerPropertiesAndAValueThatIsNoStatusReadsUnknown) {
  ASSERT_TRUE(StartRecording());
  DataServiceConsentStatusData storage;
  EXPECT_EQ(storage.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
  storage.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Denied);
  // Pins the stored form: the key is "consent_status_" followed by the type's name, and Denied is
  // the integer 2. A change to either would lose statuses already saved.
  EXPECT_EQ(Data().properties.at("consent_status_Analytics")->Value(), 2);
  // Written straight into the property, past the storage, as a damaged or foreign value would be.
  // The read must give Unknown and not a ConsentStatus cast from 7.
  Data().properties.at("consent_status_Analytics")->SetValue(7);
  EXPECT_EQ(storage.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);

  // The service still calls back, but with false. The task must therefore complete with the result
  // false instead of staying open or failing.
  Data().saveSucceeds = false;
  Task<bool> saved = storage.SaveConsentStatuses();
  ASSERT_TRUE(saved.IsCompleted());
  EXPECT_FALSE(saved.Result());
  EXPECT_EQ(Data().saves, 1);
}

TEST_F(DataServiceStatusDataTest, WithoutADefaultLocalContainerReadsAreUnknownAndWritesAreDropped) {
  ASSERT_TRUE(StartRecording());
  // Cleared before the storage is built, so the storage meets the empty key whether it reads it on
  // construction or on use.
  Data().localKey.clear();
  DataServiceConsentStatusData storage;
  storage.SetConsentStatus(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
  EXPECT_EQ(storage.GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
  // The scripted service adds an entry for any property it is asked for, so an empty map shows
  // that neither the write nor the read got as far as the service.
  EXPECT_TRUE(Data().properties.empty());
  EXPECT_TRUE(
      Logged(Severity::Error,
             "DataServiceConsentStatusData requires 'DefaultLocalContainerKey' to be set. Setting/Getting status "
             "of consents will not work."));
}

}  // namespace
}  // namespace Halvorn::Testing
