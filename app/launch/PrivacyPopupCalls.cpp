/*
 * Reads the texts out of the popup's show call, lists the granted consents by name and posts the
 * acceptance to the view. A short or mistyped argument list is no error here: each gap becomes an
 * empty text.
 */
#include "app/launch/PrivacyPopupCalls.h"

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

}  // namespace

PrivacyPopupTexts PrivacyPopupTexts::FromArguments(const Engine::NativeArguments& arguments) {
  return {Text(arguments, 0), Text(arguments, 1), Text(arguments, 2), Text(arguments, 3),
          Text(arguments, 4), Text(arguments, 5), Text(arguments, 6)};
}

std::string GrantedConsentNames() {
  std::string names;
  // The combined constant is split into its single types. The separator goes before each name but
  // the first, so an empty set gives an empty text.
  for (const auto type : Halvorn::Privacy::SingleTypesOf(PrivacyPolicyView::kSupportedConsentTypes))
    names += (names.empty() ? "" : ", ") + Halvorn::Privacy::ConsentTypeText(type);
  return names;
}

void SendPopupAccepted() {
  Engine::NativeMessageRouter::Main().Post(PrivacyPolicyView::ProxyObjectName, "NativePopupClosed", "accepted");
}

}  // namespace App
