#pragma once
// Which other applications are installed, as far as the publisher layer asks: the Facebook
// applications, for a segment parameter of the ads provider.

#include <string>

#include "engine/scene/Component.h"

namespace Tarnwick::HyperCasual {

class WhitelistMechanism final : public Engine::Component {
 public:
  // Makes this component the class's instance.
  void Initialize();
  // The component made instance last; null when none is, or it was destroyed.
  static WhitelistMechanism* Instance();

  // Whether any Facebook application is installed, asked in a fixed order.
  static bool IsFbInstalled();
  // Whether the current activity can launch the application with that package name; false on any
  // failure.
  static bool HasApp(const std::string& productName);

  static void ResetForTests();
};

}  // namespace Tarnwick::HyperCasual
