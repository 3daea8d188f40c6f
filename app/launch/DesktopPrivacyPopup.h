#pragma once
// The console's form of the platform's terms-and-privacy popup, for runs without a window (the
// window shows WindowPrivacyPopup), registered as the native class the privacy-policy view calls.
// It prints its seven texts and the consents that accepting gives, then accepts (sending the
// close message the view waits for) only when the run was started with --accept-consent, saying
// so; otherwise it stays open. Closing it in any other way grants nothing.

#include <iosfwd>

namespace App {

// Registers the popup under its class name, writing to `out`; unregisters it when the returned
// guard goes.
class DesktopPrivacyPopup {
 public:
  DesktopPrivacyPopup(std::ostream& out, bool acceptConsent);
  ~DesktopPrivacyPopup();
  DesktopPrivacyPopup(const DesktopPrivacyPopup&) = delete;
  DesktopPrivacyPopup& operator=(const DesktopPrivacyPopup&) = delete;
};

}  // namespace App
