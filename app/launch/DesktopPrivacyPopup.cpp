#include "app/launch/DesktopPrivacyPopup.h"

#include <memory>
#include <ostream>
#include <string>

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/privacy/views/PrivacyPolicyView.h"

namespace App {
namespace {

using Halvorn::Privacy::PrivacyPolicyView;

std::string Text(const Engine::NativeArguments& arguments, std::size_t index) {
  if (index >= arguments.size()) return {};
  const std::string* text = arguments[index].If<std::string>();
  return text ? *text : std::string();
}

// The consents the view answers Granted for, by name.
std::string GrantedConsents() {
  std::string names;
  for (const auto type : Halvorn::Privacy::SingleTypesOf(PrivacyPolicyView::kSupportedConsentTypes))
    names += (names.empty() ? "" : ", ") + Halvorn::Privacy::ConsentTypeText(type);
  return names;
}

}  // namespace

DesktopPrivacyPopup::DesktopPrivacyPopup(std::ostream& out, bool acceptConsent) {
  auto popup = std::make_shared<Engine::NativeClass>(PrivacyPolicyView::PopupClassName);
  popup->SetMethod(PrivacyPolicyView::ConfigureMethod,
                   [](const Engine::NativeArguments&) { return Engine::NativeResult(); });
  popup->SetMethod(PrivacyPolicyView::ShowMethod, [&out, acceptConsent](const Engine::NativeArguments& arguments) {
    out << "velmora: privacy popup \"" << Text(arguments, 0) << "\"\n"
        << "  " << Text(arguments, 1) << "\n"
        << "  [" << Text(arguments, 2) << "] " << Text(arguments, 5) << "\n"
        << "  [" << Text(arguments, 3) << "] " << Text(arguments, 6) << "\n"
        << "  accepting gives: " << GrantedConsents() << "\n"
        << "  [" << Text(arguments, 4) << "]\n";
    if (acceptConsent) {
      out << "velmora: privacy popup accepted (--accept-consent)\n" << std::flush;
      // As the platform does: the close message reaches the view in a later frame.
      Engine::NativeMessageRouter::Main().Post(PrivacyPolicyView::ProxyObjectName, "NativePopupClosed", "accepted");
    } else {
      out << "velmora: privacy popup stays open; start with --accept-consent to accept it\n" << std::flush;
    }
    return Engine::NativeResult();
  });
  Engine::NativeClasses::Register(std::move(popup));
}

DesktopPrivacyPopup::~DesktopPrivacyPopup() { Engine::NativeClasses::Unregister(PrivacyPolicyView::PopupClassName); }

}  // namespace App
