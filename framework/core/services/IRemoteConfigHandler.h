#pragma once
// Fetches remote configuration patches during the start-up; the start can wait for its first
// download. Chosen by type name from the services-facade section.

#include <functional>

namespace Halvorn::Initialization {

class IRemoteConfigHandler {
 public:
  virtual ~IRemoteConfigHandler() = default;
  // Calls back (when a callback is given) once the remote configuration has been handled.
  virtual void Initialize(std::function<void()> configDownloadedCallback) = 0;
  virtual void Deinitialize(std::function<void()> callback) = 0;
};

}  // namespace Halvorn::Initialization
