#pragma once
// Device queries of the publisher layer: whether the device has only Huawei's mobile services
// (the Firebase bridges are then silent), which store the build belongs to, and event parameters
// as a native bundle. Main thread.

#include "engine/native/NativeValue.h"
#include "publisher/analytics/EventParameters.h"

namespace Tarnwick::HyperCasual {

class AndroidUtils {
 public:
  enum class Storefront { GooglePlayStore = 0, HuaweiAppGallery = 1 };

  // Asked of the native utilities once per process, OR the packaged "FORCE_HMS" ("true" in any
  // case). A native failure is logged and counts as false.
  static bool IsHmsOnly();
  // HuaweiAppGallery when the application identifier ends with ".huawei" (that case exactly).
  static Storefront GetCurrentStorefront();
  // Each value by its exact type (text, bool, 32- and 64-bit integer, float, double); nulls and
  // values of other types are left out.
  static Engine::NativeBundle CreateAndroidBundleFromDictionary(const EventParameters& dictionary);

  static void ResetForTests();
};

}  // namespace Tarnwick::HyperCasual
