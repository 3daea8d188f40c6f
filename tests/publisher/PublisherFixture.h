#pragma once
// The publisher layer's test fixture: a headless scene world, a fresh logger that records, a
// preference store in memory (or the one a test installs), the layer's types, and every static
// state of the layer and of the native bridge reset before and after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/Device.h"
#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "engine/prefs/MemoryPreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "publisher/PublisherTypes.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/analytics/FirebaseManager.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/device/WhitelistMechanism.h"
#include "publisher/devid/DEVID.h"
#include "publisher/facebook/FacebookSdk.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/LogCapture.h"

namespace Tarnwick::HyperCasual::Testing {

inline void ResetPublisherState() {
  Engine::NativeClasses::Reset();
  Engine::NativeMessageRouter::Main().Clear();
  Halvorn::Native::NativeProxyUtility::ResetForTests();
  AndroidUtils::ResetForTests();
  DEVID::ResetForTests();
  ConversionReporter::ResetForTests();
  FacebookSdk::ResetForTests();
  MediationSdks::ResetForTests();
  FirebaseManager::ResetForTests();
  FirebaseRemoteConfig::ResetForTests();
  WhitelistMechanism::ResetForTests();
  Engine::Device::Reset();
}

class PublisherTest : public ::testing::Test {
 protected:
  PublisherTest() {
    ResetPublisherState();
    DEVID::SetConfiguration(PropertyListValues{});
    Engine::Preferences::SetStore(
        std::make_shared<Engine::PreferenceStore>(std::make_unique<Engine::MemoryPreferenceStorage>()));
    RegisterPublisherTypes();
  }
  ~PublisherTest() override {
    ResetPublisherState();
    Engine::Preferences::Reset();
  }

  // Runs frames; each delivers the native messages posted before it.
  void RunFrames(int frames = 1) { frames_.Run(frames); }

  bool Logged(const std::string& part) const {
    for (const auto& line : log_.Messages())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  Halvorn::Testing::LogCapture log_;
  Halvorn::Testing::HeadlessFrames frames_;
};

}  // namespace Tarnwick::HyperCasual::Testing
