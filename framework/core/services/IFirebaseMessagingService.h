#pragma once
// Push messages behind the framework: the device's push token once fetched, and the data of the
// notification that opened the application or arrived while it ran. The publisher layer
// implements it; the bodies here do nothing.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Native {

class IFirebaseMessagingService : public virtual ICoreService, public Engine::EventSource<IFirebaseMessagingService> {
 public:
  using Data = std::map<std::string, std::string>;

  // None until the token has been fetched.
  virtual std::optional<std::string> PushToken() const { return std::nullopt; }
  // Reads the notification that opened the application, when there is one.
  virtual void Fetch() {}
  // The data of the last notification; empty before the first.
  virtual Data GetData() const { return {}; }
  virtual bool HasData() const { return false; }
  virtual void ClearNotifications() {}

  Engine::Event<IFirebaseMessagingService, const std::string&> TokenReceived;
  Engine::Event<IFirebaseMessagingService> MessageReceived;
};

}  // namespace Halvorn::Native
