#pragma once
// In-app messages behind the framework: the custom data of the last message shown, and switches
// for data collection and for holding messages back. The publisher layer implements it; the bodies
// here do nothing.

#include <map>
#include <string>

#include "engine/core/Event.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Native {

class IFirebaseInAppMessagingService : public virtual ICoreService,
                                       public Engine::EventSource<IFirebaseInAppMessagingService> {
 public:
  using Data = std::map<std::string, std::string>;

  virtual void SetAutomaticDataCollectionEnabled(bool /*value*/) {}
  virtual void SetMessagesSuppressed(bool /*value*/) {}
  virtual void TriggerEvent(const std::string& /*triggerEventName*/) {}
  // The custom data of the last message; empty before the first.
  virtual Data GetData() const { return {}; }
  virtual bool HasData() const { return false; }

  // A message arrived; after a click on it for MessageReceivedAfterClicked.
  Engine::Event<IFirebaseInAppMessagingService> MessageReceived;
  Engine::Event<IFirebaseInAppMessagingService> MessageReceivedAfterClicked;
};

}  // namespace Halvorn::Native
