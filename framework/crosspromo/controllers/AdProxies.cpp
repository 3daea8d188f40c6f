/*
 * Turns messages from the native banner and interstitial views into calls on the matching format
 * controller. Each receiver method passes its own name, the ad identifier and a small lambda to
 * one shared helper, which logs and then calls the controller if it still exists. The receivers
 * hold weak references, so they never keep a stopped controller alive. The registration at the end
 * ties the message names to the methods.
 */
#include "framework/crosspromo/controllers/AdProxies.h"

#include "engine/scene/SceneTypes.h"
#include "framework/crosspromo/controllers/AdEvents.h"
#include "framework/crosspromo/controllers/BannerController.h"
#include "framework/crosspromo/controllers/InterstitialController.h"

namespace Halvorn::CrossPromo {
namespace {

// Logs the message, then hands it to the controller when one is attached.
template <class TController, class Handle>
void Forward(const std::weak_ptr<TController>& controller, const char* message, const std::string& id, Handle handle) {
  // Logging comes before the controller check, so a message that is then dropped still leaves a
  // trace.
  LogManagedAdMessage(message, id);
  // The locked pointer keeps the controller alive until the handler returns. The handler runs
  // before Forward does, which is why the lambdas below may capture id by reference.
  if (const auto attached = controller.lock()) handle(*attached);
}

}  // namespace

void BannerCommunication::OnBannerShown(const std::string& id) {
  Forward(controller_, "OnBannerShown", id, [&](BannerController& c) { c.OnAdExecuted(id, true); });
}
// Failure has no controller method of its own: it takes the same path as a shown banner, with
// false as the success flag.
void BannerCommunication::OnBannerFailedToShow(const std::string& id) {
  Forward(controller_, "OnBannerFailedToShow", id, [&](BannerController& c) { c.OnAdExecuted(id, false); });
}
void BannerCommunication::OnBannerClicked(const std::string& id) {
  Forward(controller_, "OnBannerClicked", id, [&](BannerController& c) { c.OnAdClicked(id); });
}
void BannerCommunication::OnBannerOverriden(const std::string& id) {
  Forward(controller_, "OnBannerOverriden", id, [&](BannerController& c) { c.OnAdOverriden(id); });
}
// This is the message that takes the banner out of the controller's table; a replaced banner stays
// there until it arrives.
void BannerCommunication::OnBannerUnloaded(const std::string& id) {
  Forward(controller_, "OnBannerUnloaded", id, [&](BannerController& c) { c.OnBannerUnloaded(id); });
}

void InterstitialCommunication::OnAdShown(const std::string& id) {
  Forward(controller_, "OnAdShown", id, [&](InterstitialController& c) { c.OnAdExecuted(id, true); });
}
void InterstitialCommunication::OnAdFailedToShow(const std::string& id) {
  Forward(controller_, "OnAdFailedToShow", id, [&](InterstitialController& c) { c.OnAdExecuted(id, false); });
}
void InterstitialCommunication::OnAdClicked(const std::string& id) {
  Forward(controller_, "OnAdClicked", id, [&](InterstitialController& c) { c.OnAdClicked(id); });
}
void InterstitialCommunication::OnAdHidden(const std::string& id) {
  Forward(controller_, "OnAdHidden", id, [&](InterstitialController& c) { c.OnAdHidden(id); });
}

void RegisterAdProxyTypes() {
  // The quoted names are what native messages are matched against, so they must agree with the
  // sender to the letter, including the spelling "Overriden". Renaming a C++ method alone does not
  // change them.
  Engine::RegisterComponent<BannerCommunication>("Halvorn.CrossPromo.BannerCommunication")
      .Method("OnBannerShown", &BannerCommunication::OnBannerShown)
      .Method("OnBannerFailedToShow", &BannerCommunication::OnBannerFailedToShow)
      .Method("OnBannerClicked", &BannerCommunication::OnBannerClicked)
      .Method("OnBannerOverriden", &BannerCommunication::OnBannerOverriden)
      .Method("OnBannerUnloaded", &BannerCommunication::OnBannerUnloaded);
  Engine::RegisterComponent<InterstitialCommunication>("Halvorn.CrossPromo.InterstitialCommunication")
      .Method("OnAdShown", &InterstitialCommunication::OnAdShown)
      .Method("OnAdFailedToShow", &InterstitialCommunication::OnAdFailedToShow)
      .Method("OnAdClicked", &InterstitialCommunication::OnAdClicked)
      .Method("OnAdHidden", &InterstitialCommunication::OnAdHidden);
}

}  // namespace Halvorn::CrossPromo
