#include "publisher/native/AudienceNetworkNative.h"

#include "engine/native/NativeClasses.h"

namespace Tarnwick::HyperCasual::Bridge {

void AudienceNetworkNative::SetDataProcessingOptions() {
  // The options are a list of texts; the bridge's empty bundle stands for the empty list.
  Engine::NativeClasses::CallStatic(ClassName, SetDataProcessingOptionsMethod, {Engine::NativeBundle{}, 0, 0});
}

}  // namespace Tarnwick::HyperCasual::Bridge
