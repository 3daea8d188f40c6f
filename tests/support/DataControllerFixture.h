/*
 * Sets up one container configuration under the key "Local" and lets a test start a controller on
 * it, with the clock and the scene host in the test's hands. Stacks and options are changed
 * through config_ before Start. Store and Stored go around the controller: they open containers of
 * their own over the same store, to plant records before a start or to check what was saved after
 * it.
 */
#pragma once
// A scene host whose frame and application events the test raises itself, a settable real-time
// clock, and a fixture that runs one container controller over a real store file.

#include <memory>
#include <optional>
#include <string>

#include "framework/data/containers/DataContainerUtility.h"
#include "framework/data/controller/DataContainerController.h"
#include "tests/support/StoreFixture.h"

namespace Halvorn::Testing {

// Delayed calls and routines are accepted and dropped: their callbacks never run, and the handles
// returned are default ones. A test must not wait for work scheduled this way.
class FakeSceneHost : public Hostix::ISceneBehaviourHostService {
 public:
  bool IsInitialized() const override { return true; }
  void Initialize() override {}
  void Deinitialize() override {}
  Hostix::DelayedCallHandle InvokeAfterRealtime(Callback, float) override { return {}; }
  Hostix::DelayedCallHandle InvokeAfter(Callback, float) override { return {}; }
  void CancelInvokeAfter(const Hostix::DelayedCallHandle&) override {}
  Engine::RoutineHandle StartRoutine(Engine::Routine) override { return {}; }
  Engine::RoutineHandle StartRoutine(Engine::Routine, RoutineCallback) override { return {}; }
  void StopRoutine(const Engine::RoutineHandle&) override {}
};

class ControllerTest : public StoreTest {
 protected:
  using Config = Data::Configuration::DataContainerConfiguration;
  using Stack = Data::Configuration::DataContainerDefinition;

  ControllerTest() {
    // A default node already brings containers of its own; clearing them leaves config_ as the
    // only one.
    node_->dataContainers.clear();
    node_->dataContainers.push_back(config_);
    node_->internalDataContainer = nullptr;
    node_->defaultDataContainerKey = "Local";
    config_->key = "Local";
    config_->uniqueDataIdentifier = "0";
    config_->serializeOnThread = false;
    // The last entry of this history is the stack that Stored reads with, so older stacks go in
    // front of it.
    config_->dataContainerDefinitionHistory = {StringStack(Data::SerializationFormat::Binary)};
    properties_->Initialize(node_);
  }
  // The controller's callbacks read now_ and write started_, so it is destroyed while the whole
  // fixture is still alive.
  ~ControllerTest() override { controller_.reset(); }

  static Stack StringStack(Data::SerializationFormat format) {
    return {std::string(Data::Configuration::DataConfigNode::DefaultProviderTypeName),
            std::string(Data::Configuration::DataConfigNode::StringFormatterTypeName), format, true};
  }

  // A controller over the current configuration, started; its result in `started_`.
  Data::DataContainerController& Start() {
    // On a second Start the new controller is built before the assignment destroys the old one.
    // Where the old one must be gone first, reset controller_ beforehand. The earlier answer also
    // stays in started_ until the new callback runs.
    controller_ = std::make_unique<Data::DataContainerController>(config_, properties_, "");
    controller_->SetSceneHost(host_);
    // The clock reads now_ at each call, so assigning now_ moves time for a running controller.
    controller_->SetRealtimeClock([this] { return now_; });
    controller_->Initialize([this](bool ok) { started_ = ok; });
    return *controller_;
  }

  // A container of `stack` over the same store, initialized.
  Data::DataContainerPtr Container(const Stack& stack) {
    auto container = Data::DataContainerUtility::CreateForStack(*config_, stack, "");
    container->Initialize(false, [](bool) {});
    return container;
  }

  // What a later run would load for `key` from the current stack.
  template <class T>
  std::optional<T> Stored(const std::string& key) {
    // The map is inspected right after the load call, with no wait. A key that was not loaded
    // gives nullopt, and T has to be the type the value was saved with.
    Data::PropertyDataMap loaded;
    Container(config_->dataContainerDefinitionHistory.back())->TryLoadAll(loaded, nullptr);
    auto it = loaded.find(key);
    if (it == loaded.end()) return std::nullopt;
    return std::dynamic_pointer_cast<SmartProperty<T>>(it->second->Property())->Value();
  }

  // Writes with the given stack, which need not be the current one, so a test can plant a record
  // in an older format or with a chosen version.
  void Store(const Stack& stack, const std::string& key, std::int32_t value, std::uint32_t version = 0) {
    auto record = std::make_shared<Data::PropertyData>();
    record->SetKey(key);
    record->SetLoadingDataContainerKey("Local");
    record->SetVersion(version);
    record->SetProperty(std::make_shared<SmartProperty<std::int32_t>>(value));
    Container(stack)->SaveAll({{key, record}}, true, nullptr);
  }

  int Count(const std::string& message) const {
    int count = 0;
    // Only a message equal to the whole text counts, not one that merely contains it.
    for (const auto& m : log_.Messages()) count += m == message;
    return count;
  }

  std::shared_ptr<Data::Configuration::DataConfigNode> node_ = std::make_shared<Data::Configuration::DataConfigNode>();
  std::shared_ptr<Config> config_ = std::make_shared<Config>();
  std::shared_ptr<Data::Properties> properties_ = std::make_shared<Data::Properties>();
  std::shared_ptr<FakeSceneHost> host_ = std::make_shared<FakeSceneHost>();
  double now_ = 0;
  // Empty means that initialization has not answered yet, as distinct from false, which means it
  // failed.
  std::optional<bool> started_;
  std::unique_ptr<Data::DataContainerController> controller_;
};

}  // namespace Halvorn::Testing
