#pragma once
// The view for the privacy policy and the consents that come with accepting it: shows the
// platform's terms-and-privacy popup (the native class PopupClassName, two static calls) with the
// texts and addresses of the "core.default_pp_screen" section, waits for its close message on the
// proxy object ProxyObjectName, and answers Granted for every type it was shown for. The popup
// offers no refusal. One showing per view object; the consent service makes one per ask.
//
// Texts are tried as localization keys first; addresses follow the device language when the
// section lists a replacement for it. A popup class the native bridge does not know gives the
// error PopupMissingError instead of a wait that never ends.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "framework/core/threads/Task.h"
#include "framework/privacy/service/IConsentView.h"

namespace Halvorn::Privacy {

namespace Configuration {
class PrivacyPolicyViewConfigNode;
}

class PrivacyPolicyView final : public IConsentView {
 public:
  static constexpr const char* ProxyObjectName = "core_default_pp_tos_view";
  static constexpr const char* PopupClassName = "com.tarnwick.privacy.PrivacyPopup";
  static constexpr const char* ConfigureMethod = "ConfigureTosAndPrivacyPolicyPopup";
  static constexpr const char* ShowMethod = "ShowTosAndPrivacyPolicyPopup";
  static constexpr const char* BusyError = "Can't show multiple consent screens at once";
  static constexpr const char* PopupMissingError = "Privacy popup is not available.";
  static constexpr ConsentType kSupportedConsentTypes =
      ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling | ConsentType::Over16YearsOld;

  ~PrivacyPolicyView() override;

  ConsentType SupportedConsentTypes() const override { return kSupportedConsentTypes; }
  Task<ConsentViewResult> Show(ConsentStatuses consentsStatuses) override;

  struct Addresses {
    std::string termsOfService;
    std::string privacyPolicy;
  };
  // The section's addresses, or both of the first replacement for `languageCode` (exact match).
  static Addresses ChooseAddresses(const Configuration::PrivacyPolicyViewConfigNode& node,
                                   const std::string& languageCode);

 private:
  void OnPopupClosed();

  std::shared_ptr<TaskCompletionSource<bool>> taskCompletionSource_;
  Engine::ScopedConnection popupClosed_;
};

}  // namespace Halvorn::Privacy
