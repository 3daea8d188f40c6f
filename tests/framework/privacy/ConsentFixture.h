#pragma once
// The framework started headless through Core over a real store file with the packaged
// configuration (sections replaceable per test), a recording privacy popup that the test closes,
// a scripted advertising identifier (refusing unless a test says otherwise) and a counting
// preference store over the real one.

#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/device/Device.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/core/json/Json.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "framework/core/services/IConsentService.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"
#include "framework/privacy/locale/SystemLocaleProvider.h"
#include "framework/privacy/service/ConsentService.h"
#include "framework/privacy/views/PrivacyPolicyView.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"
#include "tests/support/ScriptedNativeClass.h"

namespace Halvorn::Testing {

using Privacy::ConsentStatus;
using Privacy::ConsentType;
using Identifier = ScriptedAdvertisingIdentifier::Behaviour;

// Forwards to the real store and counts its saves.
class CountingStore final : public Engine::IPreferenceStore {
 public:
  explicit CountingStore(std::shared_ptr<Engine::IPreferenceStore> inner) : inner_(std::move(inner)) {}
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return inner_->GetString(key, defaultValue);
  }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
    return inner_->GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue) const override {
    return inner_->GetFloat(key, defaultValue);
  }
  void SetString(std::string_view key, std::string_view value) override { inner_->SetString(key, value); }
  void SetInt(std::string_view key, std::int32_t value) override { inner_->SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { inner_->SetFloat(key, value); }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void DeleteAll() override { inner_->DeleteAll(); }
  bool Save() override {
    ++saves;
    return failSaves ? false : inner_->Save();
  }
  const std::string& ReadOnlyReason() const override { return inner_->ReadOnlyReason(); }

  int saves = 0;
  bool failSaves = false;

 private:
  std::shared_ptr<Engine::IPreferenceStore> inner_;
};

// Each raised ConsentStatusChanged with the thread it was raised on.
struct StatusEvent {
  ConsentType type;
  ConsentStatus status;
  std::thread::id thread;
  friend bool operator==(const StatusEvent& a, const StatusEvent& b) {
    return a.type == b.type && a.status == b.status;
  }
};

class ConsentTest : public ServiceTest {
 protected:
  using Popup = ScriptedNativeClass;

  ConsentTest() {
    Localization::RegisterLocalizationTypes();
    Privacy::RegisterPrivacyTypes();
    Privacy::SystemLocaleProvider::ResetForTests();
    Core::SetConfigLoader([this] { return MakeConfig(); });
    popup_ = std::make_unique<Popup>(Privacy::PrivacyPolicyView::PopupClassName);
    popup_->Answer(Privacy::PrivacyPolicyView::ConfigureMethod);
    popup_->Answer(Privacy::PrivacyPolicyView::ShowMethod);
    SetIdentifier(Identifier::Refuse);
    CountSaves();
  }
  ~ConsentTest() override {
    Core::ResetForTests();
    Native::NativeProxyUtility::ResetForTests();
    Engine::NativeMessageRouter::Main().Clear();
    Privacy::SystemLocaleProvider::ResetForTests();
    Engine::Device::Reset();
  }

  void SetIdentifier(Identifier behaviour) {
    if (identifier_) identifier_->WaitForAnswers();
    identifier_ = std::make_shared<ScriptedAdvertisingIdentifier>(behaviour);
    Engine::Device::SetAdvertisingIdentifierSource(identifier_);
  }

  // Replaces (or, with an empty text, removes) a section of the packaged configuration.
  void SetSection(const std::string& name, std::string json) { sections_.emplace_back(name, std::move(json)); }

  // A later run over the same folder, its store counted again.
  void NewProcess() {
    if (identifier_) identifier_->WaitForAnswers();
    ServiceTest::NewProcess();
    Native::NativeProxyUtility::ResetForTests();
    Engine::NativeMessageRouter::Main().Clear();
    Core::SetConfigLoader([this] { return MakeConfig(); });
    CountSaves();
  }

  static std::shared_ptr<Privacy::IConsentService> Consent() { return Core::GetService<Privacy::IConsentService>(); }

  // Starts the framework and records the service's events from then on.
  bool StartRecording() {
    const bool started = Start();
    if (const auto consent = Consent()) {
      recording_ = consent->ConsentStatusChanged.Connect([this](ConsentType type, ConsentStatus status) {
        events_.push_back({type, status, std::this_thread::get_id()});
      });
    }
    return started;
  }

  // The native message the popup sends when the player accepts it, delivered in the next frame.
  void ClosePopup() {
    Engine::NativeMessageRouter::Main().Post(Privacy::PrivacyPolicyView::ProxyObjectName, "NativePopupClosed", "x");
    frames_.Run(2);
  }
  std::vector<std::string> PopupMethods() const {
    std::vector<std::string> methods;
    for (const auto& call : popup_->Calls()) methods.push_back(call.method);
    return methods;
  }
  // The arguments of the last "show" call.
  std::vector<std::string> ShownTexts() const {
    for (const auto& call : popup_->Calls() | std::views::reverse)
      if (call.method == Privacy::PrivacyPolicyView::ShowMethod) return call.arguments;
    return {};
  }

  static std::string Key(ConsentType type) {
    return Privacy::Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(type);
  }

  // Runs frames until `task` has finished; false when it never does within `frames`.
  template <class T>
  bool Settle(const Task<T>& task, int frames = 40) {
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) frames_.Run(1);
    return task.IsCompleted();
  }

  LogCapture log_;
  std::unique_ptr<Popup> popup_;
  std::shared_ptr<ScriptedAdvertisingIdentifier> identifier_;
  std::shared_ptr<CountingStore> counting_;
  std::vector<StatusEvent> events_;
  Engine::ScopedConnection recording_;

 private:
  void CountSaves() {
    counting_ = std::make_shared<CountingStore>(store_);
    Engine::Preferences::SetStore(counting_);
  }
  std::shared_ptr<Config::Config> MakeConfig() { return ConfigFromJson(configText_, sections_); }

  ConfigSections sections_;
};

}  // namespace Halvorn::Testing
