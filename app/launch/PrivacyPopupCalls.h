#pragma once
// What the desktop forms of the terms-and-privacy popup share: the seven texts of its show call,
// the consents that accepting gives, and the close message that accepting sends.

#include <string>

#include "engine/native/NativeObject.h"

namespace App {

struct PrivacyPopupTexts {
  std::string title;
  std::string content;
  std::string termsLabel;
  std::string privacyLabel;
  std::string acceptLabel;
  std::string termsUrl;
  std::string privacyUrl;

  // In the show call's order; a missing argument, or one that is not a text, is empty.
  static PrivacyPopupTexts FromArguments(const Engine::NativeArguments& arguments);
};

// The consents the privacy-policy view answers Granted for, by name: "PrivacyPolicy, Analytics, ...".
std::string GrantedConsentNames();

// Accepts: the close message reaches the view in a later frame, as the platform sends it.
void SendPopupAccepted();

}  // namespace App
