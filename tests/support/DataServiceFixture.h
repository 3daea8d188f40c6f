#pragma once
// The framework started headless through Core over a real store file: the packaged configuration
// (or a given one), the service types of the framework, and frames driven by the main loop.

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "framework/core/Core.h"
#include "framework/core/activity/ActivityTypes.h"
#include "framework/core/hostix/HostixTypes.h"
#include "framework/core/input/InputTypes.h"
#include "framework/core/json/Json.h"
#include "framework/core/loggerconfig/LoggerConfiguratorTypes.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/data/service/DataService.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/PackagedConfig.h"
#include "tests/support/StoreFixture.h"

namespace Halvorn::Testing {

// Records the container and property events of the data service in the order they come, as
// "<what> <key>".
class ServiceEvents : public EventRecorder {
 public:
  explicit ServiceEvents(Data::IDataService& service) {
    Record(service.WillSaveContainer, "will save");
    Record(service.SavingContainerSucceeded, "saved");
    Record(service.SavingContainerFailed, "save failed");
    Record(service.WillSaveProperty, "will save property");
    Record(service.SavingPropertySucceeded, "saved property");
    Record(service.SavingPropertyFailed, "property save failed");
    Record(service.DataSaveError, "error");
  }
};

class ServiceTest : public StoreTest {
 protected:
  ServiceTest() {
    Data::DataService::ResetForTests();
    // The data types name the service interfaces, so those come first, as in the program.
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    Hostix::RegisterHostixTypes();
    Input::RegisterInputTypes();
    RegisterActivityTypes();
    FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes();
    Data::RegisterDataTypes();
    Core::ResetForTests();
    Core::SetConfigLoader([this] { return Testing::ConfigFromJson(configText_); });
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    source->Add("Boot", [](Engine::Scene, std::string&) { return true; });
    frames_.Scenes().SetSceneSource(source);
    frames_.Scenes().LoadScene("Boot");
  }
  ~ServiceTest() override {
    Core::ResetForTests();
    Data::DataService::ResetForTests();
  }

  // Starts the framework and runs frames until it has answered.
  bool Start() {
    std::optional<bool> result;
    Core::Initialize([&](bool ok) { result = ok; });
    for (int i = 0; i < 20 && !result; ++i) frames_.Run();
    return result.value_or(false);
  }
  void Stop() {
    bool stopped = false;
    Core::Deinitialize([&] { stopped = true; });
    for (int i = 0; i < 20 && !stopped; ++i) frames_.Run();
  }
  // A later run of the program over the same folder: a fresh registry and a reopened store.
  void NewProcess() {
    Stop();
    Core::ResetForTests();
    Data::DataService::ResetForTests();
    Reopen();
    Core::SetConfigLoader([this] { return Testing::ConfigFromJson(configText_); });
  }
  static std::shared_ptr<Data::DataService> Service() {
    return std::dynamic_pointer_cast<Data::DataService>(Core::Data());
  }
  template <class F>
  static bool Answer(F&& call) {
    std::optional<bool> result;
    call([&](bool ok) { result = ok; });
    if (!DrainMainThreadQueueUntil([&] { return result.has_value(); })) {
      ADD_FAILURE() << "the data service never answered";
      return false;
    }
    return *result;
  }

  std::string configText_ = PackagedConfig();
  HeadlessFrames frames_{1.0 / 64.0};
};

}  // namespace Halvorn::Testing
