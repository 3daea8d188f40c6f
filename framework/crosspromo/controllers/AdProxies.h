#pragma once
// The receivers of the native banner and interstitial views' reports, on the proxy objects
// "core_CrossPromo_banners" and "core_CrossPromo_Interstitials". Each message is logged
// ("[CP] Managed - OnBannerShown `<id>`") and handed to the controller the receiver points at; a
// receiver whose controller is detached drops it. Main thread, as proxy messages arrive.

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace Halvorn::CrossPromo {

class BannerController;
class InterstitialController;

class BannerCommunication final : public Engine::Component {
 public:
  void SetController(std::weak_ptr<BannerController> controller) { controller_ = std::move(controller); }

  void OnBannerShown(const std::string& id);
  void OnBannerFailedToShow(const std::string& id);
  void OnBannerClicked(const std::string& id);
  void OnBannerOverriden(const std::string& id);
  void OnBannerUnloaded(const std::string& id);

 private:
  std::weak_ptr<BannerController> controller_;
};

class InterstitialCommunication final : public Engine::Component {
 public:
  void SetController(std::weak_ptr<InterstitialController> controller) { controller_ = std::move(controller); }

  void OnAdShown(const std::string& id);
  void OnAdFailedToShow(const std::string& id);
  void OnAdClicked(const std::string& id);
  void OnAdHidden(const std::string& id);

 private:
  std::weak_ptr<InterstitialController> controller_;
};

// Registers both with the type registry, their methods callable by native messages.
void RegisterAdProxyTypes();

}  // namespace Halvorn::CrossPromo
