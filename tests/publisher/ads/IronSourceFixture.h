#pragma once
// The IronSource provider over the scripted SDK, with a real preference-store file in a fresh
// folder, frames and real time simulated (a quarter second a frame).

#include <algorithm>
#include <memory>
#include <string>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "publisher/ads/ironsource/IronSourceProvider.h"
#include "tests/publisher/ads/ProviderFixture.h"
#include "tests/support/ScriptedIronSourceSdk.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual::Testing {

class IronSourceTest : public ProviderTest {
 protected:
  IronSourceTest() {
    Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder_.Path()));
    provider_.SetSdk(sdk_);
    Watch(provider_);
    Stamp(provider_.InterstitialDisplayEvent, "ad display");
  }
  // The store file is closed before its folder goes.
  ~IronSourceTest() override { Engine::Preferences::Reset(); }

  // Started with the application key, its first frames run and their events forgotten.
  void Start(bool consent = false, bool autoInterstitialCaching = false) {
    provider_.SetConsent(consent);
    provider_.Initialize({"app-key"}, autoInterstitialCaching);
    RunFrames(3);
    events_.Clear();
  }
  long Calls(const std::string& call) const { return std::count(sdk_->calls.begin(), sdk_->calls.end(), call); }

  Halvorn::Testing::TempFolder folder_;
  std::shared_ptr<Halvorn::Testing::ScriptedIronSourceSdk> sdk_ =
      std::make_shared<Halvorn::Testing::ScriptedIronSourceSdk>();
  IronSourceProvider& provider_ =
      Engine::GameObject::Create(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
};

}  // namespace Tarnwick::HyperCasual::Testing
