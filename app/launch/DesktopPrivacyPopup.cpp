/*
 * Prints the privacy popup on the console and, when consent was given at launch, answers it from
 * within the show call itself. The constructor registers a native class under the name the view
 * calls, and the destructor takes that name out again, so the object must live as long as the
 * popup may be shown.
 */
#include "app/launch/DesktopPrivacyPopup.h"

#include <memory>
#include <ostream>

#include "app/launch/PrivacyPopupCalls.h"
#include "engine/native/NativeClasses.h"
#include "framework/privacy/views/PrivacyPolicyView.h"

namespace App {

using Halvorn::Privacy::PrivacyPolicyView;

DesktopPrivacyPopup::DesktopPrivacyPopup(std::ostream& out, bool acceptConsent) {
  auto popup = std::make_shared<Engine::NativeClass>(PrivacyPolicyView::PopupClassName);
  popup->SetMethod(PrivacyPolicyView::ConfigureMethod,
                   [](const Engine::NativeArguments&) { return Engine::NativeResult(); });
  // The stream is held by reference and must outlive the registration; the consent flag is copied.
  popup->SetMethod(PrivacyPolicyView::ShowMethod, [&out, acceptConsent](const Engine::NativeArguments& arguments) {
    const PrivacyPopupTexts texts = PrivacyPopupTexts::FromArguments(arguments);
    out << "velmora: privacy popup \"" << texts.title << "\"\n"
        << "  " << texts.content << "\n"
        << "  [" << texts.termsLabel << "] " << texts.termsUrl << "\n"
        << "  [" << texts.privacyLabel << "] " << texts.privacyUrl << "\n"
        << "  accepting gives: " << GrantedConsentNames() << "\n"
        << "  [" << texts.acceptLabel << "]\n";
    if (acceptConsent) {
      // Flushed before the message goes out, so this line stands ahead of whatever accepting sets
      // off.
      out << "velmora: privacy popup accepted (--accept-consent)\n" << std::flush;
      SendPopupAccepted();
    } else {
      out << "velmora: privacy popup stays open; start with --accept-consent to accept it\n" << std::flush;
    }
    return Engine::NativeResult();
  });
  Engine::NativeClasses::Register(std::move(popup));
}

DesktopPrivacyPopup::~DesktopPrivacyPopup() { Engine::NativeClasses::Unregister(PrivacyPolicyView::PopupClassName); }

}  // namespace App
