/*
 * Answers whether applications are installed by asking the current activity for launch intents,
 * and keeps a handle to the component made instance last. The package queries are static and never
 * touch that handle, so they also answer before Initialize has run.
 */
#include "publisher/device/WhitelistMechanism.h"

#include <array>

#include "engine/scene/Handle.h"
#include "publisher/native/CurrentActivityNative.h"

namespace Tarnwick::HyperCasual {
namespace {

Engine::Handle<WhitelistMechanism> instance;

constexpr std::array<const char*, 4> kFacebookPackages = {"com.facebook.orca", "com.facebook.mlite",
                                                          "com.facebook.lite", "com.facebook.katana"};

}  // namespace

void WhitelistMechanism::Initialize() { instance = this; }

WhitelistMechanism* WhitelistMechanism::Instance() { return instance.Get(); }

bool WhitelistMechanism::IsFbInstalled() {
  // The first hit ends the loop, so the packages after it are not asked for.
  for (const char* package : kFacebookPackages)
    if (HasApp(package)) return true;
  return false;
}

bool WhitelistMechanism::HasApp(const std::string& productName) {
  // The bridge turns every native failure into no intent.
  return Bridge::CurrentActivityNative::HasLaunchIntentForPackage(productName);
}

void WhitelistMechanism::ResetForTests() { instance = nullptr; }

}  // namespace Tarnwick::HyperCasual
