#pragma once
// Makes its object reachable from native code through the engine's native message router: while
// the object is active, a message "method M of the object named N" for the object's name reaches
// every component of the object whose registered type has a callable method M taking one text
// (or no) argument. Methods are looked up by name when the message arrives; the set of names is
// taken when the endpoint is enabled. Main thread only.

#include <memory>

#include "engine/native/NativeReceiver.h"
#include "engine/scene/Component.h"

namespace Halvorn::Native {

class NativeProxyEndpoint final : public Engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Deliver(const std::string& method, const std::string& argument) const;

  std::shared_ptr<Engine::NativeReceiver> receiver_;
  std::string registeredName_;
};

// Delivers the messages native threads posted to the router, once per frame.
class NativeMessagePump final : public Engine::Component {
 public:
  void Update() override;
};

}  // namespace Halvorn::Native
