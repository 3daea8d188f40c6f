#pragma once
// The window's form of the platform's terms-and-privacy popup, registered as the native class the
// privacy-policy view calls: a modal dialog drawn above the game with the title, the text, the
// consents that accepting gives, a link button for each of the two addresses (opened in the
// browser through Application::OpenUrl) and the accept button. Only the accept button (or
// --accept-consent, which accepts without showing it) sends the close message the view waits for;
// closing the window or pressing Escape grants nothing. While it is shown with pausing asked for,
// game time stands still (time scale 0) and runs again at its former scale once accepted.

#include <iosfwd>
#include <memory>

namespace App {

// Registers the popup under its class name, reporting to `out`; unregisters it, and removes a
// dialog still shown, when the guard goes.
class WindowPrivacyPopup {
 public:
  WindowPrivacyPopup(std::ostream& out, bool acceptConsent);
  ~WindowPrivacyPopup();
  WindowPrivacyPopup(const WindowPrivacyPopup&) = delete;
  WindowPrivacyPopup& operator=(const WindowPrivacyPopup&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace App
