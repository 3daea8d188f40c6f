#pragma once
// What the layer keeps for the whole process, shared by the facade's sources.

#include <optional>

#include "engine/scene/Handle.h"
#include "publisher/config/PropertyListText.h"

namespace Tarnwick::HyperCasual {

class DEVID;

struct DEVIDState {
  bool configurationLoaded = false;
  std::optional<PropertyListValues> configuration;
  bool wasDestroyed = false;
  bool initializationComplete = false;
  Engine::Handle<DEVID> instance;

  static DEVIDState& Current();
};

}  // namespace Tarnwick::HyperCasual
