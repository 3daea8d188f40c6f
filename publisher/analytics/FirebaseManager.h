#pragma once
// Holds the analytics app-instance identifier that native code sends back as the message
// AppInstanceIdReceived to the object "FirebaseManager". Main thread.

#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace Tarnwick::HyperCasual {

class FirebaseManager final : public Engine::Component {
 public:
  // None until native code has answered.
  static std::optional<std::string> AppInstanceId();

  // A component to receive the answer, made (through the native proxies) when none exists.
  static FirebaseManager& EnsureReceiver();

  void AppInstanceIdReceived(const std::string& value);
  void Awake() override;

  static void RegisterTypes();
  static void ResetForTests();
};

}  // namespace Tarnwick::HyperCasual
