#pragma once
// The consent service: one status per single consent type, kept by the configured storage (the
// advertising identifier by the platform's source), asked through the configured views and
// announced on every change. Started by the framework, it reads the "consent" section, makes the
// status controller and the view list, and starts the automatic ask without waiting for it.
//
// Asks run one after another: an ask starts once the one before it has finished, so that each
// compares its answers with statuses that the previous ask has already applied and only one
// popup is shown at a time. Applying answers raises ConsentStatusChanged once per changed type and
// starts one save. A failure inside an ask (a view type that is no view, a view that throws) is
// logged and ends the ask with an error result. Main thread only.
//
// Without a "consent" section it runs with no storage and no views: statuses read Unknown, writes
// are dropped with a warning, asks for anything but None fail as unsupported.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/services/CoreService.h"
#include "framework/core/services/IConsentService.h"
#include "framework/privacy/config/ConsentConfigNode.h"
#include "framework/privacy/data/ConsentStatusController.h"
#include "framework/privacy/service/IConsentView.h"

namespace Halvorn::Privacy {

class ConsentService final : public CoreService, public IConsentService {
 public:
  static constexpr const char* InvalidViewTypeError = "Configuration error. Invalid consent type for view.";
  // The order in which views are shown (not value order: Over16YearsOld before the identifier).
  static constexpr ConsentType ConsentPriority[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                    ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                    ConsentType::AdvertisingIdentifier};

  struct ConsentViewInfo {
    const Engine::TypeInfo* consentViewType = nullptr;
    ConsentType consentType = ConsentType::None;
    // A new view object of the type; throws when the type is no consent view.
    std::shared_ptr<IConsentView> CreateInstance() const;
  };

  ConsentService() = default;
  ~ConsentService() override;

  static void RegisterTypes();

  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
  Task<ConsentViewResult> OpenConsentManagementAsync() override;

  // Every single type with its present status.
  std::map<ConsentType, ConsentStatus> GetConsentStatuses();
  // The single types of the mask with their present statuses, in ascending order.
  ConsentStatuses GetConsentStatuses(ConsentType mask);

  ConsentType SupportedConsentTypes() const { return supportedConsentTypes_; }
  const std::vector<ConsentViewInfo>& ConsentViewsInfo() const { return consentViewsInfo_; }
  // The automatic ask started at initialization; finished when there was nothing to ask.
  const Task<>& AutomaticAsk() const { return automaticAsk_; }

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  using Previous = std::map<ConsentType, ConsentStatus>;

  void CreateViewsInfos(bool hasViewList);
  static int GetPriorityIndex(ConsentType mask);
  // Runs `ask` once every ask started before it has finished; keeps it until it ends.
  Task<ConsentViewResult> Enqueue(std::function<Task<ConsentViewResult>()> ask);
  Task<ConsentViewResult> RunAsk(Task<ConsentViewResult> previous, std::function<Task<ConsentViewResult>()> ask);
  Task<ConsentViewResult> Ask(ConsentType consentType);
  Task<ConsentViewResult> OpenManagement();
  Task<ConsentViewResult> ShowView(const ConsentViewInfo& info, ConsentType requested);
  void ApplyConsentStatusChange(const Previous& previous, const ConsentStatuses& answers);
  Task<> AskForConsentAutomatically(ConsentType automaticMask, bool hasAutomaticMask);

  std::shared_ptr<Configuration::ConsentConfigNode> configNode_;
  std::unique_ptr<Data::ConsentStatusController> consentStatusController_;
  Engine::ScopedConnection controllerChanged_;
  std::vector<ConsentViewInfo> consentViewsInfo_;
  ConsentType supportedConsentTypes_ = ConsentType::None;
  std::optional<ConsentViewInfo> consentConfigurationView_;
  // The flows below use the members above, so they are destroyed first.
  std::optional<Task<ConsentViewResult>> lastAsk_;
  std::vector<Task<bool>> saves_;
  Task<> automaticAsk_ = Task<>::Completed();
};

}  // namespace Halvorn::Privacy
