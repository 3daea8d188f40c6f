#pragma once
// The whole framework as the publisher layer and the game meet it: started headless through
// Core::Initialize from the packaged configuration over a real store file, with every framework
// service the program registers. Only what lies outside the program is scripted: the privacy
// popup's native class, the advertising identifier, the device facts and the cross-promotion
// waterfall source (the backend). Each table row of the contract suites walks one operation
// against these real services.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/IDeviceInfo.h"
#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/waterfall/IWaterfallsSource.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/locale/SystemLocaleProvider.h"
#include "framework/privacy/views/PrivacyPolicyView.h"
#include "tests/framework/crosspromo/ScriptedWaterfallsSource.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"
#include "tests/support/ScriptedNativeClass.h"

namespace Tarnwick::HyperCasual::Testing {

using Severity = Halvorn::FilteredLogger::Severity;

// Public throughout, so that the rows of a table, which take the fixture, can walk with it.
class FrameworkContractTest : public Halvorn::Testing::ServiceTest {
 public:
  using ServiceTest::Answer;
  using ServiceTest::frames_;
  using ServiceTest::Start;
  using ServiceTest::Stop;
  using ServiceTest::store_;
  using ScriptedWaterfallsSource = Halvorn::Testing::ScriptedWaterfallsSource;

  FrameworkContractTest() {
    Halvorn::Localization::RegisterLocalizationTypes();
    Halvorn::Assets::RegisterAssetsTypes();
    Halvorn::Privacy::RegisterPrivacyTypes();
    Halvorn::CrossPromo::RegisterCrossPromoTypes();
    Engine::Types::Register<ScriptedWaterfallsSource>(ScriptedWaterfallsSource::TypeName)
        .Implements<Halvorn::CrossPromo::IWaterfallsSource>();
    ScriptedWaterfallsSource::Reset();
    Halvorn::Privacy::SystemLocaleProvider::ResetForTests();
    Engine::DeviceFacts facts;
    facts.systemLanguage = Engine::SystemLanguage::English;
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
    identifier_ = std::make_shared<Halvorn::Testing::ScriptedAdvertisingIdentifier>(
        Halvorn::Testing::ScriptedAdvertisingIdentifier::Behaviour::Refuse);
    Engine::Device::SetAdvertisingIdentifierSource(identifier_);
    popup_.Answer(Halvorn::Privacy::PrivacyPolicyView::ConfigureMethod);
    popup_.Answer(Halvorn::Privacy::PrivacyPolicyView::ShowMethod);
    SetSection("CrossPromo", std::string(R"({"waterfallsSource":")") + ScriptedWaterfallsSource::TypeName + "\"}");
    UseSections();
  }
  ~FrameworkContractTest() override {
    Stop();
    Core::ResetForTests();
    ScriptedWaterfallsSource::Reset();
    Halvorn::Native::NativeProxyUtility::ResetForTests();
    Engine::NativeMessageRouter::Main().Clear();
    Halvorn::Privacy::SystemLocaleProvider::ResetForTests();
    identifier_->WaitForAnswers();
    Engine::Device::Reset();
    Halvorn::Exceptions::ResetForTests();
  }

  // Replaces (or, with an empty text, removes) a section of the packaged configuration.
  void SetSection(const std::string& name, std::string json) {
    std::erase_if(sections_, [&](const auto& section) { return section.first == name; });
    sections_.emplace_back(name, std::move(json));
  }

  // A later run of the program over the same data folder.
  void NewProcess() {
    identifier_->WaitForAnswers();
    ServiceTest::NewProcess();
    ScriptedWaterfallsSource::Reset();
    Halvorn::Native::NativeProxyUtility::ResetForTests();
    Engine::NativeMessageRouter::Main().Clear();
    UseSections();
  }

  // The player accepts the privacy popup; its native message arrives in the next frame.
  void ClosePrivacyPopup() {
    Engine::NativeMessageRouter::Main().Post(Halvorn::Privacy::PrivacyPolicyView::ProxyObjectName, "NativePopupClosed",
                                             "x");
    frames_.Run(2);
  }
  std::size_t PopupShows() const {
    const auto calls = popup_.Calls();
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
      return call.method == Halvorn::Privacy::PrivacyPolicyView::ShowMethod;
    }));
  }

  // Runs frames until `done` holds; the bound only keeps a broken build from hanging. Downloads
  // finish on worker threads, hence the pause between frames.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  // Whether a line of that severity holding `text` was logged since the last Clear.
  bool Logged(Severity severity, const std::string& text) const {
    const auto lines = log_.Messages(severity);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  int Count(Severity severity, const std::string& text) const {
    const auto lines = log_.Messages(severity);
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }

  Halvorn::Testing::LogCapture log_;
  Halvorn::Testing::ScriptedNativeClass popup_{Halvorn::Privacy::PrivacyPolicyView::PopupClassName};
  std::shared_ptr<Halvorn::Testing::ScriptedAdvertisingIdentifier> identifier_;

 private:
  void UseSections() {
    Core::SetConfigLoader([this] { return Halvorn::Testing::ConfigFromJson(configText_, sections_); });
  }

  Halvorn::Testing::ConfigSections sections_;
};

// One row of a contract table: the operation as callers use it, and what they rely on seeing.
template <class Fixture>
struct ContractRow {
  std::string operation;
  std::function<void(Fixture&)> walk;
};

template <class Fixture>
std::string CaseName(const ContractRow<Fixture>& row) {
  return row.operation;
}
template <class Fixture>
void PrintTo(const ContractRow<Fixture>& row, std::ostream* os) {
  *os << row.operation;
}

}  // namespace Tarnwick::HyperCasual::Testing
