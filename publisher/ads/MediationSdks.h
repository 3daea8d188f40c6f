#pragma once
// The mediation SDKs this platform has, for the ads providers that are not handed one: on a phone
// the bindings of the real SDKs, on the desktop the house-ad forms the desktop publisher sets
// while it lives, in tests scripted ones. None set: the provider has no SDK. Main thread.

#include <memory>

#include "publisher/ads/ironsource/IronSourceSdk.h"
#include "publisher/ads/mopub/MoPubSdk.h"

namespace Tarnwick::HyperCasual {

class MediationSdks {
 public:
  static void SetMoPub(std::shared_ptr<MoPub::IMoPubSdk> sdk) { MoPubSlot() = std::move(sdk); }
  static std::shared_ptr<MoPub::IMoPubSdk> MoPubSdk() { return MoPubSlot(); }
  static void SetIronSource(std::shared_ptr<IronSource::IIronSourceSdk> sdk) { IronSourceSlot() = std::move(sdk); }
  static std::shared_ptr<IronSource::IIronSourceSdk> IronSourceSdk() { return IronSourceSlot(); }

  static void ResetForTests() {
    MoPubSlot().reset();
    IronSourceSlot().reset();
  }

 private:
  static std::shared_ptr<MoPub::IMoPubSdk>& MoPubSlot() {
    static std::shared_ptr<MoPub::IMoPubSdk> sdk;
    return sdk;
  }
  static std::shared_ptr<IronSource::IIronSourceSdk>& IronSourceSlot() {
    static std::shared_ptr<IronSource::IIronSourceSdk> sdk;
    return sdk;
  }
};

}  // namespace Tarnwick::HyperCasual
